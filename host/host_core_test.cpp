// The real-time hosts' core on a wall clock of the test's own: it moves
// only when the host sleeps or the test says the program computed, and the
// host's events come at the wall times the test gives them.
#include "host/host_core.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/host_test_support.h"

namespace host {
namespace {

constexpr pc::Nanos ms = 1'000'000;
constexpr int64_t kStart = 7'000 * ms;  // the wall clock when the host starts
const pc::ScanCode kA{0x1E, false}, kLeft{0x4B, true}, kSpace{0x39, false}, kEsc{0x01, false},
    kKeypad6{0x4D, false};

class FakeHost : public RealTimeHost {
public:
    int64_t wall = kStart;
    std::vector<pc::Nanos> slept;
    std::vector<int64_t> sounds;  // the wall time of each speaker change taken
    bool pictures_fail = false;
    int pictures = 0;

    using RealTimeHost::button;
    using RealTimeHost::end_recording;
    using RealTimeHost::let_go_buttons;
    using RealTimeHost::let_go_keys_and_buttons;
    using RealTimeHost::move;
    using RealTimeHost::pad_button;
    using RealTimeHost::pad_gone;
    using RealTimeHost::pad_stick;
    using RealTimeHost::press;
    using RealTimeHost::quit;
    using RealTimeHost::release;
    using RealTimeHost::take_picture;

    void start(pc::Machine& m) { start_clock(m); }
    // At wall time `t` the host's events bring what `what` hands the core.
    void at(int64_t t, std::function<void()> what) { events_.push_back({t, std::move(what)}); }
    // The program computes for `time` on the wall clock, polled every
    // millisecond.
    void compute(pc::Machine& m, pc::Nanos time) {
        for (pc::Nanos done = 0; done < time; done += ms) {
            wall += ms;
            poll(m);
        }
    }
    pc::Nanos total_sleep(size_t from = 0) const {
        return std::accumulate(slept.begin() + long(from), slept.end(), pc::Nanos(0));
    }

protected:
    int64_t wall_ns() override { return wall; }
    void take_events(pc::Machine&, bool) override {
        while (!events_.empty() && events_.front().first <= wall) {
            std::function<void()> what = std::move(events_.front().second);
            events_.erase(events_.begin());
            what();
        }
    }
    // An event ends the sleep when it comes.
    void sleep(pc::Nanos time) override {
        if (slept.size() > 100'000) throw std::runtime_error("a wait that never ends");
        slept.push_back(time);
        int64_t until = wall + int64_t(time);
        if (!events_.empty() && events_.front().first < until) until = std::max(wall, events_.front().first);
        wall = until;
    }
    void take_sound(pc::Machine& m) override {
        for (const pc::SpeakerChange& c : m.speaker().take_changes()) sounds.push_back(sound_time(c.time));
    }
    void save_picture(pc::Machine&, ScriptEvent& shot) override {
        shot.file = pictures_fail ? "" : "picture" + std::to_string(++pictures) + ".png";
    }

private:
    std::vector<std::pair<int64_t, std::function<void()>>> events_;  // in time order
};

class RealTime : public ::testing::Test {
protected:
    pc::Machine m;
    FakeHost h;
    testing::TempDir dir;
    RecordingWriter recording;

    void SetUp() override {
        m.set_host(&h);
        std::string error;
        ASSERT_TRUE(recording.open(dir.file("rec.txt"), {"test_program", pc::Speed::period, true, std::nullopt}, error));
        h.record_to(&recording, dir.file("rec.txt"));
        h.start(m);
    }
    void TearDown() override { m.set_host(nullptr); }

    // What the recording holds after its header, once the run has ended.
    std::string recorded() {
        h.end_recording(m);
        const std::string text = testing::read_file(dir.file("rec.txt"));
        const size_t at = text.find("\nat ");
        return at == std::string::npos ? "" : text.substr(at + 1);
    }
    uint16_t buttons() {
        pc::Regs r;
        r.ax = 3;
        m.mouse().int33(r);
        return r.bx;
    }
    // The program resets the mouse driver: it uses the mouse from now on.
    void use_mouse() {
        pc::Regs r;
        r.ax = 0;
        m.mouse().int33(r);
    }
    // The mickeys the driver counted since the last call (function 0Bh).
    Mickeys motion() {
        pc::Regs r;
        r.ax = 0x0B;
        m.mouse().int33(r);
        return {int16_t(r.cx), int16_t(r.dx)};
    }
};

TEST_F(RealTime, TheClockMovesOnlyInWaitsAsTheWallClockDoes) {
    h.wait(m, 30 * ms);
    EXPECT_EQ(m.now(), 30 * ms);
    EXPECT_EQ(h.wall, kStart + 30 * ms);
    EXPECT_EQ(h.slept, std::vector<pc::Nanos>{30 * ms});

    // The program computes for 25 ms; a key comes 10 ms in.
    h.at(kStart + 40 * ms, [&] { h.press(kA); });
    h.compute(m, 25 * ms);
    EXPECT_EQ(m.now(), 30 * ms) << "the clock moved while the program computed";
    EXPECT_FALSE(m.keyboard().held(kA)) << "input went in while the program computed";
    // The next wait gives it at once, at the wall clock's time.
    h.wait(m, 500 * ms);
    EXPECT_TRUE(m.keyboard().held(kA));
    EXPECT_EQ(m.now(), 55 * ms);
    EXPECT_EQ(h.slept.size(), 1u);

    // A deadline within kMaxAhead is not slept for: the clock runs that
    // little ahead of the wall clock. Input after it goes in after the end
    // of that wait, never in it (where a replay would not give it).
    h.wait(m, m.now() + 1 * ms);
    EXPECT_EQ(m.now(), 56 * ms);
    EXPECT_EQ(h.slept.size(), 1u);
    h.release(kA);
    h.wait(m, m.now() + 500 * ms);
    EXPECT_FALSE(m.keyboard().held(kA));
    EXPECT_EQ(m.now(), 56 * ms + 1);

    // A long wait sleeps kMaxSleep at most at a time, to the wall clock's
    // reaching its deadline; the wall clock stands 1 ms + 1 ns behind.
    h.wait(m, m.now() + 250 * ms);
    EXPECT_EQ(m.now(), 306 * ms + 1);
    EXPECT_EQ(std::vector<pc::Nanos>(h.slept.begin() + 1, h.slept.end()),
              (std::vector<pc::Nanos>{100 * ms, 100 * ms, 51 * ms + 1}));
    EXPECT_EQ(h.wall, kStart + 306 * ms + 1);

    // Input that comes first ends the wait where the wall clock is then.
    h.at(h.wall + 30 * ms, [&] { h.press(kLeft); });
    h.wait(m, m.now() + 1000 * ms);
    EXPECT_TRUE(m.keyboard().held(kLeft));
    EXPECT_EQ(m.now(), 336 * ms + 1);
}

// A wall clock that ran ahead of the PC clock (the program computed, a
// debugger stopped it, the machine was suspended) is caught up with as far
// as kMaxCatchUp, by waits that pass without sleeping; from there PC time
// goes on from where it stood, and the sound keeps step with the wall clock.
TEST(RealTimeCatchUp, AWallClockFarAheadIsCaughtUpWithAsFarAsTheLimit) {
    const struct {
        pc::Nanos stall;
        pc::Nanos caught_up;
    } cases[] = {
        {60 * ms, 60 * ms},
        {RealTimeHost::kMaxCatchUp, RealTimeHost::kMaxCatchUp},
        {5 * pc::kSecond, RealTimeHost::kMaxCatchUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stall);
        pc::Machine m;
        FakeHost h;
        m.set_host(&h);
        h.start(m);
        h.wait(m, 20 * ms);
        h.wall += int64_t(c.stall);
        const size_t sleeps = h.slept.size();
        h.wait(m, m.now() + pc::kSecond);
        EXPECT_EQ(m.now(), 1020 * ms);
        EXPECT_EQ(h.total_sleep(sleeps), pc::kSecond - c.caught_up);
        // A tone started now sounds now.
        m.out8(0x61, 3);
        const int64_t made = h.wall;
        h.wait(m, m.now() + 1 * ms);
        ASSERT_EQ(h.sounds.size(), 1u);
        EXPECT_EQ(h.sounds[0], made);
        m.set_host(nullptr);
    }
}

TEST_F(RealTime, LosingTheKeyboardLetsGoOfTheKeysAndButtonsHeldOnce) {
    h.at(kStart + 15 * ms, [&] {
        h.press(kA);
        h.press(kLeft);
        h.button(0, true);
    });
    h.wait(m, 100 * ms);
    ASSERT_TRUE(m.keyboard().held(kA));
    ASSERT_TRUE(m.keyboard().held(kLeft));
    ASSERT_EQ(buttons(), 1);
    h.at(kStart + 40 * ms, [&] { h.let_go_keys_and_buttons(); });
    h.wait(m, 100 * ms);
    EXPECT_FALSE(m.keyboard().held(kA));
    EXPECT_FALSE(m.keyboard().held(kLeft));
    EXPECT_EQ(buttons(), 0);
    // The releases that come later, from outside, are nothing: the wait is
    // not ended by them.
    h.at(kStart + 60 * ms, [&] {
        h.release(kA);
        h.button(0, false);
    });
    h.wait(m, 100 * ms);
    EXPECT_EQ(m.now(), 100 * ms);
    // The next press is the game's; the pointer's going lets go of the
    // buttons alone.
    h.at(kStart + 120 * ms, [&] {
        h.press(kA);
        h.button(1, true);
    });
    h.wait(m, 200 * ms);
    h.at(kStart + 130 * ms, [&] { h.let_go_buttons(); });
    h.wait(m, 200 * ms);
    EXPECT_TRUE(m.keyboard().held(kA));
    EXPECT_EQ(buttons(), 0);
    EXPECT_EQ(recorded(),
              "at 0.015\ndown A\ndown Left\nmouse down left\n"
              "at 0.04\nup A\nup Left\nmouse up left\n"
              "at 0.12\ndown A\nmouse down right\n"
              "at 0.13\nmouse up right\n"
              "at 0.13\n");
}

// Motion alone ends no wait: it adds up and is given at the end of one, at
// most every kMotionGap; a key or button after it takes it along, first.
TEST_F(RealTime, MotionAddsUpAndGoesInAtTheEndOfAWait) {
    h.at(kStart + 5 * ms, [&] {
        h.move(3, 1);
        h.move(4, -2);
    });
    h.wait(m, 40 * ms);
    EXPECT_EQ(m.now(), 40 * ms);
    h.move(1, 1);
    h.wait(m, 45 * ms);  // within kMotionGap of the last
    h.wait(m, 50 * ms);
    h.move(2, 2);
    h.button(0, true);
    h.wait(m, 100 * ms);
    EXPECT_EQ(m.now(), 50 * ms + 1);
    EXPECT_EQ(recorded(),
              "at 0.04\nmouse move 7 -1\n"
              "at 0.05\nmouse move 1 1\n"
              "at 0.050000001\nmouse move 2 2\nmouse down left\n"
              "at 0.050000001\n");
}

// Ctrl+F5: the picture is taken at the PC time it is given and recorded
// under its name; one that could not be saved is not in the recording.
TEST_F(RealTime, APictureIsTakenWhenGivenAndRecordedByItsName) {
    h.at(kStart + 10 * ms, [&] { h.take_picture(); });
    h.wait(m, 100 * ms);
    EXPECT_EQ(h.pictures, 1);
    h.pictures_fail = true;
    h.at(kStart + 20 * ms, [&] { h.take_picture(); });
    h.wait(m, 100 * ms);
    EXPECT_EQ(m.now(), 20 * ms) << "the picture ends the wait all the same";
    EXPECT_EQ(recorded(), "at 0.01\nshot picture1.png\nat 0.02\n");
}

// The player ends the recording while the game goes on (the page's stop
// button): its last line is the time it was ended, and what comes after
// is the game's alone, whenever the run ends.
TEST_F(RealTime, ARecordingEndedWhileTheGameGoesOnTakesNoMore) {
    h.at(kStart + 10 * ms, [&] { h.press(kA); });
    h.wait(m, 100 * ms);
    h.wait(m, 30 * ms);
    h.end_recording(m);
    h.at(kStart + 50 * ms, [&] { h.release(kA); });
    h.wait(m, 100 * ms);
    EXPECT_EQ(m.now(), 50 * ms);
    EXPECT_FALSE(m.keyboard().held(kA)) << "the game is given the input";
    EXPECT_EQ(recorded(), "at 0.01\ndown A\nat 0.03\n");
}

// Closing the window: the program has one more turn, its next wait ends
// it; a program that computes on instead is ended by a poll after
// kQuitGrace.
TEST_F(RealTime, AfterAQuitTheProgramHasOneMoreTurn) {
    h.at(kStart + 20 * ms, [&] { h.quit(); });
    h.wait(m, 100 * ms);
    EXPECT_EQ(m.now(), 20 * ms) << "the quit ends the wait";
    try {
        h.wait(m, m.now() + 10 * ms);
        ADD_FAILURE() << "the program went on";
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.code, 0);
    }

    FakeHost computing;
    computing.start(m);
    computing.quit();
    computing.compute(m, RealTimeHost::kQuitGrace);
    EXPECT_THROW(computing.compute(m, 5 * ms), pc::ProgramExit);
}

// A controller's button holds its key. Two of the controllers' things
// that hold one key (the d-pad's left and the stick leaning left, without
// the mouse) let it go when the last of them does. The recording holds
// the keys, not the controller.
TEST_F(RealTime, AControllersButtonsHoldTheirKeysAndTheRecordingHoldsOnlyThose) {
    h.at(kStart + 10 * ms, [&] {
        h.pad_button(m, PadButton::a, true);
        h.pad_button(m, PadButton::start, true);
    });
    h.wait(m, 100 * ms);
    EXPECT_TRUE(m.keyboard().held(kSpace));
    EXPECT_TRUE(m.keyboard().held(kEsc));
    h.at(kStart + 20 * ms, [&] { h.pad_button(m, PadButton::a, false); });
    h.wait(m, 100 * ms);
    EXPECT_FALSE(m.keyboard().held(kSpace));
    EXPECT_TRUE(m.keyboard().held(kEsc));

    h.at(kStart + 30 * ms, [&] {
        h.pad_button(m, PadButton::left, true);
        h.pad_stick(m, -20000, 0);
    });
    h.wait(m, 100 * ms);
    h.at(kStart + 40 * ms, [&] { h.pad_button(m, PadButton::left, false); });
    h.wait(m, 50 * ms);
    EXPECT_TRUE(m.keyboard().held(kLeft)) << "the stick still holds it";
    h.at(kStart + 60 * ms, [&] { h.pad_stick(m, -3000, 0); });
    h.wait(m, 100 * ms);
    EXPECT_FALSE(m.keyboard().held(kLeft));
    EXPECT_EQ(recorded(),
              "at 0.01\ndown Space\ndown Escape\n"
              "at 0.02\nup Space\n"
              "at 0.03\ndown Left\n"
              "at 0.06\nup Left\n"
              "at 0.06\n");
}

// Without the mouse the stick holds the arrow key it leans most towards,
// one at a time; once the program takes up the mouse the key goes up at
// its next wait and the stick moves the mouse.
TEST_F(RealTime, WithoutTheMouseTheStickHoldsArrowKeysUntilTheProgramTakesUpTheMouse) {
    const struct {
        int x, y;
    } tilts[] = {{20000, 0}, {32000, 0}, {0, -20000}, {0, 0}, {32000, 0}};
    for (size_t i = 0; i < std::size(tilts); ++i) {
        h.at(kStart + int64_t(10 * (i + 1)) * ms, [&, i] { h.pad_stick(m, tilts[i].x, tilts[i].y); });
        h.wait(m, 100 * ms);
    }
    EXPECT_TRUE(m.keyboard().held(kKeypad6));
    use_mouse();
    h.wait(m, m.now() + 20 * ms);
    EXPECT_FALSE(m.keyboard().held(kKeypad6));
    EXPECT_EQ(recorded(),
              "at 0.01\ndown Right\n"
              "at 0.02\nup Right\ndown Keypad 6\n"
              "at 0.03\nup Keypad 6\ndown Up\n"
              "at 0.04\nup Up\n"
              "at 0.05\ndown Keypad 6\n"
              "at 0.050000001\nup Keypad 6\n"
              "at 0.050000001\n");
}

// With the mouse the stick's motion goes in as the mouse's does: at the
// end of a wait, every kMotionGap at most, whole mickeys (400 a second at
// full tilt), its fractions carried over from wait to wait.
TEST_F(RealTime, TheStickMovesTheMouseAtTheMotionCadenceInWholeMickeys) {
    use_mouse();
    h.wait(m, 20 * ms);
    h.pad_stick(m, 32000, 0);
    for (int i = 0; i < 10; ++i) h.wait(m, m.now() + 10 * ms);  // 4 mickeys each
    EXPECT_EQ(motion(), (Mickeys{40, 0}));
    // A sixteenth of that speed, in waits of 1 ms: a quarter of a mickey
    // every 10 ms, one mickey after 40 ms, and nothing given between.
    h.pad_stick(m, 0, -14000);
    for (int i = 0; i < 40; ++i) h.wait(m, m.now() + 1 * ms);
    EXPECT_EQ(motion(), (Mickeys{0, -1}));
    // Unplugged: the stick rests, and its buttons' keys go up.
    h.pad_stick(m, 0, -32000);
    h.pad_button(m, PadButton::a, true);
    h.wait(m, m.now() + 5 * ms);
    ASSERT_TRUE(m.keyboard().held(kSpace));
    h.pad_gone();
    for (int i = 0; i < 5; ++i) h.wait(m, m.now() + 10 * ms);
    EXPECT_FALSE(m.keyboard().held(kSpace));
    EXPECT_EQ(motion(), (Mickeys{0, 0}));
    EXPECT_EQ(recorded(),
              "at 0.03\nmouse move 4 0\nat 0.04\nmouse move 4 0\nat 0.05\nmouse move 4 0\n"
              "at 0.06\nmouse move 4 0\nat 0.07\nmouse move 4 0\nat 0.08\nmouse move 4 0\n"
              "at 0.09\nmouse move 4 0\nat 0.1\nmouse move 4 0\nat 0.11\nmouse move 4 0\n"
              "at 0.12\nmouse move 4 0\n"
              "at 0.16\nmouse move 0 -1\n"
              "at 0.160000001\ndown Space\n"  // the button ends its wait at once
              "at 0.160000002\nup Space\n"
              "at 0.200000002\n");
}

// Losing the keyboard lets go of what the controllers hold, as of the
// keys: their keys go up and the stick rests.
TEST_F(RealTime, LosingTheKeyboardLetsGoOfTheControllersToo) {
    use_mouse();
    h.wait(m, 20 * ms);
    h.pad_stick(m, 32000, 0);
    h.wait(m, 30 * ms);
    h.pad_button(m, PadButton::b, true);
    h.wait(m, 100 * ms);
    EXPECT_EQ(motion(), (Mickeys{4, 0}));
    h.let_go_keys_and_buttons();
    for (int i = 0; i < 5; ++i) h.wait(m, m.now() + 10 * ms);
    EXPECT_EQ(motion(), (Mickeys{0, 0}));
    EXPECT_FALSE(m.keyboard().held(pc::ScanCode{0x1C, false}));
    // The button's release, later, is nothing.
    h.pad_button(m, PadButton::b, false);
    h.wait(m, m.now() + 10 * ms);
    EXPECT_EQ(recorded(),
              "at 0.03\nmouse move 4 0\n"
              "at 0.030000001\ndown Return\n"
              "at 0.030000002\nup Return\n"
              "at 0.080000002\n");
}

}  // namespace
}  // namespace host
