// The window host's handling of input, in-process on SDL's dummy video
// driver: events are pushed into SDL's queue and the host's wait takes
// them, as it takes a real window's.
#include "host/sdl/sdl_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace host {
namespace {

constexpr pc::Nanos ms = 1'000'000;
const pc::ScanCode kLeft{0x4B, true}, kReturn{0x1C, false}, kA{0x1E, false}, kF10{0x44, false};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

void push_key(SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

void push_button(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void push_motion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    SDL_PushEvent(&e);
}

void push_window(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = Uint8(what);
    SDL_PushEvent(&e);
}

class WindowInput : public ::testing::Test {
protected:
    ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv sound{"SDL_AUDIODRIVER", "no-such-driver"};
    pc::Machine m;
    SdlHost h{"test_program"};
    std::string warnings;

    void SetUp() override {
        m.make_current();
        std::string error;
        ::testing::internal::CaptureStderr();
        bool opened = h.open(error);
        warnings = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(opened) << error;
        m.set_host(&h);
        h.start(m);
    }
    void TearDown() override { m.set_host(nullptr); }

    // Lets the host take what is queued (it returns at the first input).
    void take_events() { h.wait(m, m.now() + 30 * ms); }
    // Lets a frame pass, at which the host looks whether to capture the pointer.
    void next_frame() {
        uint64_t f = m.frames();
        while (m.frames() == f) h.wait(m, m.now() + 20 * ms);
    }
    void use_mouse() {
        pc::Regs r;
        r.ax = 0;
        m.mouse().int33(r);
        next_frame();
    }
    uint16_t buttons() {
        pc::Regs r;
        r.ax = 3;
        m.mouse().int33(r);
        return r.bx;
    }
    using Motion = std::pair<int, int>;
    Motion motion() {
        pc::Regs r;
        r.ax = 0x0B;
        m.mouse().int33(r);
        return {int16_t(r.cx), int16_t(r.dx)};  // mickeys since the last call
    }
};

TEST_F(WindowInput, WithoutASoundDeviceOneLineOfWarning) {
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
    EXPECT_EQ(warnings.rfind("test_program: no sound device", 0), 0u) << warnings;
    EXPECT_NE(warnings.find("running silent"), std::string::npos) << warnings;
}

TEST_F(WindowInput, KeysReachTheMachineByPositionOnceWhateverSdlRepeats) {
    push_key(SDL_SCANCODE_LEFT, true);
    push_key(SDL_SCANCODE_LEFT, true, KMOD_NONE, true);
    take_events();
    EXPECT_TRUE(m.keyboard().held(kLeft));
    push_key(SDL_SCANCODE_LEFT, false);
    push_key(SDL_SCANCODE_LEFT, true, KMOD_NONE, true);  // a late repeat after the release
    take_events();
    EXPECT_FALSE(m.keyboard().held(kLeft));
}

TEST_F(WindowInput, HotkeysNeverReachTheGame) {
    push_key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    push_key(SDL_SCANCODE_F10, true, KMOD_LCTRL);
    push_key(SDL_SCANCODE_A, true);  // something the game does see, so that the wait ends
    take_events();
    EXPECT_TRUE(m.keyboard().held(kA));
    EXPECT_FALSE(m.keyboard().held(kReturn));
    EXPECT_FALSE(m.keyboard().held(kF10));
}

TEST_F(WindowInput, LosingTheFocusReleasesKeysAndButtons) {
    use_mouse();
    push_key(SDL_SCANCODE_A, true);
    push_button(SDL_BUTTON_LEFT, true);
    take_events();
    ASSERT_TRUE(m.keyboard().held(kA));
    ASSERT_EQ(buttons(), 1);
    push_window(SDL_WINDOWEVENT_FOCUS_LOST);
    take_events();
    EXPECT_FALSE(m.keyboard().held(kA));
    EXPECT_EQ(buttons(), 0);
    // The releases that come later, outside, change nothing.
    push_key(SDL_SCANCODE_A, false);
    push_button(SDL_BUTTON_LEFT, false);
    take_events();
    EXPECT_FALSE(m.keyboard().held(kA));
}

TEST_F(WindowInput, CtrlF10LetsThePointerGoWithTheButtonsItHeldAndAClickTakesItBack) {
    use_mouse();
    push_button(SDL_BUTTON_RIGHT, true);
    take_events();
    ASSERT_EQ(buttons(), 2);
    push_key(SDL_SCANCODE_F10, true, KMOD_LCTRL);
    take_events();
    EXPECT_EQ(buttons(), 0);
    push_motion(5, 5);  // not the game's while released
    take_events();
    EXPECT_EQ(motion(), Motion(0, 0));
    push_button(SDL_BUTTON_LEFT, true);  // takes the pointer back, and is not a click
    take_events();
    EXPECT_EQ(buttons(), 0);
    push_motion(7, -3);  // (capturing drops the motion queued before it)
    take_events();
    EXPECT_EQ(motion(), Motion(7, -3));
}

TEST_F(WindowInput, MotionIsTheGamesOnlyOnceItUsesTheMouse) {
    next_frame();
    push_motion(10, 4);
    take_events();
    EXPECT_EQ(motion(), Motion(0, 0));
    use_mouse();
    push_motion(10, 4);
    take_events();
    EXPECT_EQ(motion(), Motion(10, 4));
}

// Closing the window ends the program with code 0 at its next wait, after
// one more turn (as a script's end does, so that a replay ends the same).
void expect_closing_ends_at_the_next_wait(pc::Machine& m, SdlHost& h) {
    const pc::Nanos before = m.now();
    h.wait(m, m.now() + 30 * ms);
    EXPECT_GT(m.now(), before);
    EXPECT_LT(m.now(), before + 30 * ms) << "the close ends the wait";
    try {
        h.wait(m, m.now() + 30 * ms);
        ADD_FAILURE() << "the program goes on";
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.code, 0);
    }
}

TEST_F(WindowInput, AQuitEventEndsTheProgramWithCode0AfterOneMoreTurn) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    expect_closing_ends_at_the_next_wait(m, h);
}

TEST_F(WindowInput, ClosingTheWindowEndsTheProgramWithCode0AfterOneMoreTurn) {
    push_window(SDL_WINDOWEVENT_CLOSE);
    expect_closing_ends_at_the_next_wait(m, h);
}

}  // namespace
}  // namespace host
