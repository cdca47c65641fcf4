#include "host/wav.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "host/host_test_support.h"

namespace host {
namespace {

using namespace host::testing;

// The file read as another program would read it while it is written.
TEST(Wav, TheHeaderIsTrueAfterEveryPiece) {
    TempDir dir;
    const std::string file = dir.file("a.wav");
    WavWriter w;
    std::string error;
    ASSERT_TRUE(w.open(file, 48000, error)) << error;
    EXPECT_EQ(read_file(file).size(), 44u);
    int rate = 0;
    EXPECT_TRUE(wav_samples(file, &rate).empty());
    EXPECT_EQ(rate, 48000);
    std::vector<int16_t> expect;
    for (size_t n : {1u, 480u, 0u, 48000u, 7u}) {
        std::vector<float> piece(n);
        for (size_t i = 0; i < n; ++i) {
            piece[i] = float((expect.size() + i) % 7) / 8.f - 0.375f;
            expect.push_back(int16_t(std::lround(piece[i] * 32767.f)));
        }
        w.write(piece);
        EXPECT_EQ(wav_samples(file), expect) << "after " << expect.size() << " samples";
    }
    ASSERT_TRUE(w.close(error)) << error;
    EXPECT_EQ(wav_samples(file), expect);
}

TEST(Wav, SoundPastWhatTheFileCanHoldIsKeptUpToThereAndSaid) {
    TempDir dir;
    const std::string file = dir.file("full.wav");
    WavWriter w(10);  // five samples at most
    std::string error;
    ASSERT_TRUE(w.open(file, 48000, error)) << error;
    w.write(std::vector<float>(3, 0.5f));
    w.write(std::vector<float>(3, -0.5f));
    w.write(std::vector<float>(3, 0.25f));
    EXPECT_EQ(wav_samples(file), (std::vector<int16_t>{16384, 16384, 16384, -16384, -16384}));
    EXPECT_FALSE(w.close(error));
    EXPECT_NE(error.find("the most a WAV file holds"), std::string::npos) << error;
}

TEST(Wav, AWriteThatFailsIsSaidWithTheSystemsReason) {
    WavWriter w;
    std::string error;
    ASSERT_TRUE(w.open("/dev/full", 48000, error)) << error;
    w.write(std::vector<float>(100, 0.5f));
    EXPECT_FALSE(w.close(error));
    EXPECT_EQ(error, std::strerror(ENOSPC));
}

// The demonstration beeps at each key; the run is ended by a signal in
// the middle of a long run of beeps, seconds after the first.
TEST(Wav, ACaptureCutShortHoldsTheSoundUpToTheCut) {
    for (int signal : {SIGKILL, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        const std::string wav = dir.file("cut.wav");
        // Then Space held for a week of PC time: the demonstration beeps at
        // every repeat, so that the capture makes sound for many seconds
        // (silence it writes in no time) and is still running at the cut.
        const std::string script = dir.write("s.txt", "wait 0.5\nkey Space\nwait 0.5\ndown Space\nwait 600000\n");
        pid_t pid = fork();
        if (pid == 0) {
            execl(demo_program().c_str(), demo_program().c_str(), "--headless", script.c_str(), "--wav", wav.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Until the file holds the beep and some seconds after it.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The samples the header counts (it is rewritten after the samples
        // of each piece).
        auto counted = [&] {
            std::ifstream in(wav, std::ios::binary);
            uint8_t b[44] = {};
            in.read(reinterpret_cast<char*>(b), 44);
            return in ? uint32_t(b[40] | b[41] << 8 | b[42] << 16 | uint32_t(b[43]) << 24) / 2 : 0u;
        };
        while (counted() < 48000 * 3 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended by itself, " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        // What the header counts is all there (the piece written last may
        // not be counted yet).
        std::vector<int16_t> s = wav_samples(wav, nullptr, false);
        ASSERT_GE(s.size(), 48000u * 3) << read_file(wav).size() << " bytes";
        size_t first = std::find_if(s.begin(), s.end(), [](int16_t v) { return v != 0; }) - s.begin();
        EXPECT_NEAR(double(first) / 48000, 0.5, 0.001) << "the beep is there";
    }
}

}  // namespace
}  // namespace host
