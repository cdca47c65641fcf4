#include "host/sound_capture.h"

#include <gtest/gtest.h>

#include "host/host_test_support.h"

namespace host {
namespace {

using namespace host::testing;
constexpr pc::Nanos ms = 1'000'000;

// A capture is the same sound however often it is fed: every frame (the
// headless host) or only when the speaker changes, seconds apart (the
// window host), across the one-second pieces it renders in.
TEST(SoundCapture, TheSameSoundWhetherFedEveryFrameOrSecondsApart) {
    TempDir dir;
    const std::vector<pc::SpeakerChange> changes = {
        {200 * ms, true, 2712}, {300 * ms, false, 2712}, {3200 * ms, true, 1800}, {3400 * ms, false, 1800}};
    const pc::Nanos end = 3500 * ms;
    std::string error;

    SoundCapture often;
    ASSERT_TRUE(often.open(dir.file("often.wav"), error)) << error;
    size_t next = 0;
    for (pc::Nanos t = 0; t <= end; t += pc::kSecond / 60) {
        std::vector<pc::SpeakerChange> due;
        while (next < changes.size() && changes[next].time <= t) due.push_back(changes[next++]);
        often.feed(due, t);
    }
    often.feed({}, end);
    ASSERT_TRUE(often.close(error)) << error;

    SoundCapture seldom;
    ASSERT_TRUE(seldom.open(dir.file("seldom.wav"), error)) << error;
    seldom.feed({changes[0], changes[1]}, 300 * ms);
    seldom.feed({changes[2], changes[3]}, end);
    ASSERT_TRUE(seldom.close(error)) << error;

    std::vector<int16_t> s = wav_samples(dir.file("seldom.wav"));
    EXPECT_EQ(s.size(), 3 * 48000u + 24000u);
    EXPECT_NE(s[48000 * 32 / 10 + 480], 0);  // the second tone is there
    EXPECT_EQ(read_file(dir.file("often.wav")), read_file(dir.file("seldom.wav")));
}

}  // namespace
}  // namespace host
