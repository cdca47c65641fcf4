// The window host's handling of input, in-process on SDL's dummy video
// driver: events are pushed into SDL's queue and the host's wait takes
// them, as it takes a real window's.
#include "host/sdl/sdl_host.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "host/headless/headless_host.h"
#include "host/host_test_support.h"
#include "host/png.h"
#include "host/recording.h"
#include "host/sdl/virtual_pad_test_support.h"
#include "host/virtual_display_test_support.h"

namespace host {
namespace {

constexpr pc::Nanos ms = 1'000'000;
using testing::read_file;
using testing::ScopedEnv;
const pc::ScanCode kLeft{0x4B, true}, kReturn{0x1C, false}, kA{0x1E, false}, kF10{0x44, false};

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
    ScopedEnv pads{"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"};  // the dummy window has no focus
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

// While the program computes the PC clock stands, whatever the wall clock
// does, and the input that comes meanwhile waits for the next wait.
TEST_F(WindowInput, TheClockMovesOnlyInWaitsAndInputGoesInOnlyThere) {
    h.wait(m, m.now() + 20 * ms);
    const pc::Nanos end = m.now();
    push_key(SDL_SCANCODE_A, true);
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        h.poll(m);
    }
    EXPECT_EQ(m.now(), end) << "the clock moved while the program computed";
    EXPECT_FALSE(m.keyboard().held(kA)) << "input went in while the program computed";
    h.wait(m, end + 500 * ms);
    EXPECT_TRUE(m.keyboard().held(kA));
    EXPECT_GT(m.now(), end);
    EXPECT_LT(m.now(), end + 500 * ms) << "the input ends the wait";
}

// A replay gives an input in the first wait that reaches its time: the
// window gives it after the end of the wait before, even where the PC
// clock is ahead of the wall clock (a deadline close enough is not slept
// for).
TEST_F(WindowInput, InputGoesInAfterTheEndOfTheWaitBefore) {
    for (int i = 0; i < 3; ++i) {
        h.wait(m, m.now() + 1 * ms);  // ahead of the wall clock, at once
        const pc::Nanos end = m.now();
        push_key(SDL_SCANCODE_A, i % 2 == 0);
        h.wait(m, end + 500 * ms);
        EXPECT_EQ(m.keyboard().held(kA), i % 2 == 0);
        EXPECT_GT(m.now(), end) << "given at the end of the wait before";
    }
}

TEST_F(WindowInput, MotionAloneEndsNoWaitAndComesInAtItsEnd) {
    use_mouse();
    const pc::Nanos from = m.now();
    push_motion(3, 1);
    push_motion(4, -2);
    h.wait(m, from + 40 * ms);
    EXPECT_EQ(m.now(), from + 40 * ms);
    EXPECT_EQ(motion(), Motion(7, -1));
    // A button after motion: the motion goes in first.
    push_motion(2, 2);
    push_button(SDL_BUTTON_LEFT, true);
    take_events();
    pc::Regs r;
    r.ax = 5, r.bx = 0;  // presses of the left button, and where
    m.mouse().int33(r);
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(motion(), Motion(2, 2));
}

// A controller plugged in while the game runs: each button holds its key
// while it is held; one the game has no use for ends no wait; unplugged
// with a button held, the key goes up.
TEST_F(WindowInput, AControllerPluggedInDuringTheGameHoldsEachButtonsKey) {
    testing::VirtualPad pad;
    ASSERT_TRUE(pad.plugged_in()) << SDL_GetError();
    take_events();  // SDL finds it
    const struct {
        SDL_GameControllerButton button;
        pc::ScanCode key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, {0x39, false}},              // Space
        {SDL_CONTROLLER_BUTTON_B, {0x1C, false}},              // Return
        {SDL_CONTROLLER_BUTTON_X, {0x3B, false}},              // F1
        {SDL_CONTROLLER_BUTTON_Y, {0x3C, false}},              // F2
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {0x2C, false}},   // Z
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {0x2D, false}},  // X
        {SDL_CONTROLLER_BUTTON_BACK, {0x44, false}},           // F10
        {SDL_CONTROLLER_BUTTON_START, {0x01, false}},          // Esc
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {0x48, true}},         // the grey arrows
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {0x50, true}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {0x4B, true}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {0x4D, true}},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, {0x32, false}},      // M
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, {0x25, false}},     // K
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        pad.button(c.button, true);
        take_events();
        EXPECT_TRUE(m.keyboard().held(c.key));
        pad.button(c.button, false);
        take_events();
        EXPECT_FALSE(m.keyboard().held(c.key));
    }
    const pc::Nanos from = m.now();
    pad.button(SDL_CONTROLLER_BUTTON_GUIDE, true);
    take_events();
    EXPECT_EQ(m.now(), from + 30 * ms) << "the middle button is nothing to the game";

    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    take_events();
    ASSERT_TRUE(m.keyboard().held(cases[0].key));
    pad.unplug();
    take_events();
    EXPECT_FALSE(m.keyboard().held(cases[0].key));
}

// Its stick: the arrow keys while the game has no mouse, then the mouse,
// down as far as the time allows at full tilt, and still once it rests.
TEST_F(WindowInput, AControllersStickIsTheArrowKeysUntilTheGameUsesTheMouse) {
    testing::VirtualPad pad;
    ASSERT_TRUE(pad.plugged_in()) << SDL_GetError();
    take_events();
    const pc::ScanCode grey_right{0x4D, true};
    pad.stick(20000, 0);
    take_events();
    EXPECT_TRUE(m.keyboard().held(grey_right));
    pad.stick(0, 0);
    take_events();
    EXPECT_FALSE(m.keyboard().held(grey_right));

    use_mouse();
    const pc::Nanos from = m.now();
    pad.stick(0, 32000);
    for (int i = 0; i < 10; ++i) h.wait(m, m.now() + 20 * ms);
    const Motion moved = motion();
    EXPECT_EQ(moved.first, 0);
    EXPECT_GT(moved.second, 0);
    EXPECT_LE(moved.second, int(400 * (m.now() - from) / pc::kSecond) + 1) << "400 mickeys a second at most";
    pad.stick(0, 0);
    for (int i = 0; i < 3; ++i) h.wait(m, m.now() + 20 * ms);
    motion();
    for (int i = 0; i < 5; ++i) h.wait(m, m.now() + 20 * ms);
    EXPECT_EQ(motion(), Motion(0, 0));
    EXPECT_FALSE(m.keyboard().held(grey_right));
}

}  // namespace
}  // namespace host

// The leak checker of a sanitizer build: the system's D-Bus library, which
// SDL's X11 video driver loads in the test below, keeps an allocation to
// the end that is not ours (the tests that start a window in a process of
// its own turn the checker off there).
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace host {
namespace {

// A controller plugged in before the game starts is the game's too.
TEST(WindowController, OnePluggedInBeforeTheStartWorks) {
    ScopedEnv env({{"SDL_VIDEODRIVER", "dummy"},
                   {"SDL_AUDIODRIVER", "no-such-driver"},
                   {"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"}});
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    testing::VirtualPad pad;
    ASSERT_TRUE(pad.plugged_in()) << SDL_GetError();
    pc::Machine m;
    {
        SdlHost h("test_program");
        std::string error;
        ::testing::internal::CaptureStderr();
        const bool opened = h.open(error);
        ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(opened) << error;
        m.make_current();
        m.set_host(&h);
        h.start(m);
        h.wait(m, m.now() + 20 * ms);  // SDL tells of it
        pad.button(SDL_CONTROLLER_BUTTON_START, true);
        h.wait(m, m.now() + 500 * ms);
        EXPECT_TRUE(m.keyboard().held(pc::ScanCode{0x01, false}));
        m.set_host(nullptr);
        pad.unplug();
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// On X11 the host sleeps on the display's connection, which a controller
// never wakes: while one is there it looks every few milliseconds, so that
// a button goes in at once rather than at SDL's next pump for its own
// sake, 100 ms on.
TEST(WindowController, OnX11AButtonGoesInWithinAFewMilliseconds) {
    testing::TempDir dir;
    if (testing::find_program("Xvfb").empty()) {
        if (std::getenv("CI")) FAIL() << "Xvfb is missing (CI installs the xvfb package)";
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    }
    testing::VirtualDisplay x(dir.file("xvfb.log"));
    ASSERT_FALSE(x.display().empty()) << read_file(dir.file("xvfb.log"));
    ScopedEnv env({{"DISPLAY", x.display().c_str()},
                   {"SDL_VIDEODRIVER", "x11"},
                   {"SDL_AUDIODRIVER", "no-such-driver"},
                   {"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"},
                   {"XDG_CONFIG_HOME", dir.file("config").c_str()}});
    pc::Machine m;
    SdlHost h("test_program");
    std::string error;
    ::testing::internal::CaptureStderr();
    const bool opened = h.open(error);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(opened) << error;
    m.make_current();
    m.set_host(&h);
    h.start(m);
    testing::VirtualPad pad;
    ASSERT_TRUE(pad.plugged_in()) << SDL_GetError();
    for (int i = 0; i < 10; ++i) h.wait(m, m.now() + 20 * ms);  // SDL finds it
    const pc::ScanCode space{0x39, false};
    for (int i = 0; i < 3; ++i) {
        const pc::Nanos from = m.now();
        pad.button(SDL_CONTROLLER_BUTTON_A, i % 2 == 0);
        h.wait(m, from + 500 * ms);
        EXPECT_EQ(m.keyboard().held(space), i % 2 == 0);
        EXPECT_LT(m.now(), from + 60 * ms);
    }
    m.set_host(nullptr);
}

TEST_F(WindowInput, CtrlF5SavesThePictureShownUnderANewNameAndTheGameNeverSeesIt) {
    testing::TempDir dir;
    h.set_pictures_folder(dir.path / "pictures");
    for (int i = 1; i <= 2; ++i) {
        ::testing::internal::CaptureStderr();
        push_key(SDL_SCANCODE_F5, true, KMOD_LCTRL);
        push_key(SDL_SCANCODE_F5, false, KMOD_LCTRL);
        take_events();
        std::string said = ::testing::internal::GetCapturedStderr();
        const std::string file = dir.file("pictures/test_program_000" + std::to_string(i) + ".png");
        EXPECT_EQ(said, "test_program: saved the picture as " + file + "\n");
        std::vector<uint32_t> pixels;
        int w = 0, height = 0;
        ASSERT_TRUE(read_png(file, pixels, w, height)) << file;
        EXPECT_EQ(w, pc::kScreenWidth);
        EXPECT_EQ(height, pc::kScreenHeight);
    }
    EXPECT_FALSE(m.keyboard().held(pc::ScanCode{0x3F, false}));
    EXPECT_EQ(m.keyboard().queued() + m.keyboard().byte_waiting(), 0u);
    // A folder that cannot be made: one line, and the game goes on.
    dir.write("file", "x");
    h.set_pictures_folder(dir.path / "file");
    ::testing::internal::CaptureStderr();
    push_key(SDL_SCANCODE_F5, true, KMOD_LCTRL);
    take_events();
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("test_program: cannot save the picture: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // A disk that fills up (here a limit on the size of files): one line
    // naming the picture and the system's reason, and nothing left of it.
    // (The line goes through a pipe, which the limit does not touch.)
    push_key(SDL_SCANCODE_F5, false, KMOD_LCTRL);
    take_events();
    h.set_pictures_folder(dir.path / "full");
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    struct sigaction ignore {}, saved{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &saved);
    const rlimit small{100, before.rlim_max};
    int line[2];
    ASSERT_EQ(pipe(line), 0);
    std::fflush(stderr);
    const int terminal = dup(2);
    dup2(line[1], 2);
    setrlimit(RLIMIT_FSIZE, &small);
    push_key(SDL_SCANCODE_F5, true, KMOD_LCTRL);
    take_events();
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &saved, nullptr);
    std::cerr.flush();
    dup2(terminal, 2);
    close(terminal);
    close(line[1]);
    said.clear();
    char buffer[512];
    for (ssize_t n; (n = read(line[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
    close(line[0]);
    EXPECT_EQ(said, "test_program: cannot save the picture: cannot write " +
                        dir.file("full/test_program_0001.png") + ": " + std::strerror(EFBIG) + "\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path / "full"));
}

// --- a window's game and its replay ------------------------------------------

// A small program that waits in every way the machine knows (hlt, the
// retrace poll, the drawing time of a frame), computes now and then for a
// while in real time, and notes what it sees of its input at each turn.
struct Observer {
    std::vector<std::string> log;
    std::function<void(int pass)> computing;  // called while it computes
    void note(pc::Machine& m) {
        pc::Regs r;
        r.ax = 3;
        pc::interrupt(0x33, r);
        const uint8_t* bda = m.memory() + 0x400;
        log.push_back(std::to_string(m.now()) + " key " + std::to_string(pc::in8(0x60)) + " buffer " +
                      std::to_string(bda[0x1C]) + " mouse " + std::to_string(r.cx) + "," + std::to_string(r.dx) +
                      " buttons " + std::to_string(r.bx));
    }
    void run(pc::Machine& m) {
        pc::Regs r;
        r.ax = 0;
        pc::interrupt(0x33, r);  // it uses the mouse
        for (int pass = 0;; ++pass) {
            pc::hlt();
            note(m);
            if (pass % 9 == 4) {
                for (int i = 0; i < 3; ++i) {
                    for (int j = 0; j < 5000; ++j) pc::in8(0x61);
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    if (computing) computing(pass);
                }
                note(m);
            }
            if (pass % 5 == 1) {
                while (pc::in8(0x3DA) & 8) {}
                while (!(pc::in8(0x3DA) & 8)) {}
                note(m);
            }
            pc::frame_drawn();
        }
    }
};

Observer* observer = nullptr;
pc::Machine* observed = nullptr;
void observed_program() { observer->run(*observed); }

// The window host with a player: `at_frame` is called at each frame.
class PlayedWindow : public SdlHost {
public:
    using SdlHost::SdlHost;
    std::function<void(uint64_t frame)> at_frame;
    void frame(pc::Machine& m) override {
        SdlHost::frame(m);
        if (at_frame) at_frame(m.frames());
    }
};

template <class H>
int run_observed(pc::Machine& m, H& h, Observer& o) {
    observer = &o;
    observed = &m;
    m.make_current();
    m.set_host(&h);
    int code = -1;
    try {
        h.start(m);
        observed_program();
    } catch (const pc::ProgramExit& e) {
        code = e.code;
    }
    h.finish(m);
    m.set_host(nullptr);
    return code;
}

TEST(WindowRecording, AGameInTheWindowReplaysHeadlessTurnForTurn) {
    ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv sound{"SDL_AUDIODRIVER", "no-such-driver"};
    testing::TempDir dir;
    const std::string file = dir.file("rec.txt");
    Observer window_log;
    pc::Machine m;
    {
        PlayedWindow h("test_program");
        std::string error;
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(h.open(error)) << error;
        h.set_pictures_folder(dir.path / "pictures");
        RecordingWriter recording;
        ASSERT_TRUE(recording.open(file, {"test_program", pc::Speed::period, true, std::nullopt}, error));
        h.record_to(&recording, file);
        h.at_frame = [](uint64_t frame) {
            switch (frame) {
            case 6: push_key(SDL_SCANCODE_A, true); break;
            case 9: push_key(SDL_SCANCODE_A, false); break;
            case 11: push_motion(5, 3); break;
            case 14: push_button(SDL_BUTTON_LEFT, true); break;
            case 15: push_motion(1, 1), push_button(SDL_BUTTON_LEFT, false); break;
            case 19: push_key(SDL_SCANCODE_LEFT, true); break;   // held through the repeats,
            case 110: push_window(SDL_WINDOWEVENT_FOCUS_LOST); break;  // let go by the focus's loss
            case 115: push_window(SDL_WINDOWEVENT_FOCUS_GAINED); break;
            case 120: push_key(SDL_SCANCODE_F5, true, KMOD_LCTRL); break;
            case 150: push_window(SDL_WINDOWEVENT_CLOSE); break;
            }
        };
        // Some while it computes (a pass is about two and a half frames).
        window_log.computing = [](int pass) {
            if (pass == 13) push_key(SDL_SCANCODE_KP_4, true);
            if (pass == 22) push_key(SDL_SCANCODE_KP_4, false);
            if (pass == 31) push_key(SDL_SCANCODE_SPACE, true);
        };
        EXPECT_EQ(run_observed(m, h, window_log), 0);
        ::testing::internal::GetCapturedStderr();
    }
    const pc::Nanos window_end = m.now();

    ScriptParse replay = load_script(file);
    ASSERT_TRUE(replay.ok()) << replay.error_line << ": " << replay.error;
    // Every kind of input the window gave is there.
    const std::string text = read_file(file);
    for (const char* line : {"\ndown A\n", "\nup A\n", "\nmouse move 5 3\n", "\nmouse down left\n",
                             "\nmouse up left\n", "\ndown Left\n", "\nup Left\n", "\nshot test_program_0001.png\n",
                             "\ndown Keypad 4\n", "\nup Keypad 4\n", "\ndown Space\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    EXPECT_NE(text.find("\nmouse move 1 1\nmouse up left\n"), std::string::npos) << "motion goes before the button";

    Observer replay_log;
    pc::Machine r;
    HeadlessHost h(std::move(replay.script));
    RecordingWriter again;
    std::string error;
    ASSERT_TRUE(again.open(dir.file("again.txt"), {"test_program", pc::Speed::period, true, std::nullopt}, error));
    h.record_to(&again, dir.file("again.txt"));
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    EXPECT_EQ(run_observed(r, h, replay_log), 0);
    std::filesystem::current_path(cwd);

    EXPECT_GT(window_log.log.size(), 60u);
    EXPECT_EQ(replay_log.log, window_log.log);
    EXPECT_EQ(r.now(), window_end);
    EXPECT_EQ(read_file(dir.file("again.txt")), text) << "the recording of the replay is the recording";
    EXPECT_EQ(read_file(dir.file("test_program_0001.png")), read_file(dir.file("pictures/test_program_0001.png")));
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

// --- the sound's loudness -------------------------------------------------------

struct SoundHeard {
    std::vector<float> card;   // what the window gave the sound card
    std::vector<int16_t> wav;  // what --wav wrote
};

// Half a second of a 440 Hz tone in the window at `volume`, heard through
// SDL's disk driver, which writes what the window gives the sound card to
// a file as it would be played.
SoundHeard play_a_tone(int volume, const testing::TempDir& dir) {
    const std::string card = dir.file("card" + std::to_string(volume) + ".raw");
    const std::string wav = dir.file("capture" + std::to_string(volume) + ".wav");
    ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv sound{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file{"SDL_DISKAUDIOFILE", card.c_str()};
    {
        pc::Machine m;
        SdlHost h("test_program");
        h.set_volume(volume);
        std::string error;
        EXPECT_TRUE(h.capture_sound(wav, error)) << error;
        ::testing::internal::CaptureStderr();
        const bool opened = h.open(error);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(opened) << error;
        EXPECT_EQ(said, "") << "the disk driver is a sound device";
        m.make_current();
        m.set_host(&h);
        h.start(m);
        const uint16_t divisor = 2712;  // 439.96 Hz
        pc::out8(0x43, 0xB6);
        pc::out8(0x42, divisor & 0xFF);
        pc::out8(0x42, divisor >> 8);
        pc::out8(0x61, pc::in8(0x61) | 3);
        while (m.now() < 500 * ms) h.wait(m, m.now() + 20 * ms);  // as the machine waits, a tick at a time
        h.finish(m);
        m.set_host(nullptr);
    }
    SoundHeard heard;
    const std::string bytes = read_file(card);
    heard.card.resize(bytes.size() / sizeof(float));
    std::memcpy(heard.card.data(), bytes.data(), heard.card.size() * sizeof(float));
    heard.wav = testing::wav_samples(wav);
    return heard;
}

template <class T>
double peak(const std::vector<T>& s) {
    double p = 0;
    for (T v : s) p = std::max(p, std::abs(double(v)));
    return p;
}

TEST(WindowSound, TheVolumeScalesWhatTheCardPlaysAndTheWavKeepsTheGamesOwn) {
    testing::TempDir dir;
    const SoundHeard full = play_a_tone(100, dir), half = play_a_tone(50, dir), none = play_a_tone(0, dir);
    // A tone at full loudness: the synth's level.
    ASSERT_GT(full.card.size(), 4800u) << "a tenth of a second at least";
    EXPECT_NEAR(peak(full.card), ToneSynth::kLevel, 0.02);
    // 50 of 100: a quarter of the amplitude.
    ASSERT_GT(half.card.size(), 4800u);
    EXPECT_NEAR(peak(half.card) / peak(full.card), 0.25, 0.01);
    // 0: silence, with the card still playing it.
    ASSERT_GT(none.card.size(), 4800u) << "the sound device stays open";
    EXPECT_EQ(peak(none.card), 0.0);
    // The capture is the game's own sound whatever the volume.
    ASSERT_GT(full.wav.size(), 20000u);
    EXPECT_NEAR(peak(full.wav) / 32767, ToneSynth::kLevel, 0.02);
    EXPECT_EQ(half.wav, full.wav);
    EXPECT_EQ(none.wav, full.wav);
}

}  // namespace
TEST(WindowTitle, NamesTheGameAndItsBuild) {
    EXPECT_EQ(window_title("play_ega"), "Kestralunde (EGA)");
    EXPECT_EQ(window_title("play_cga"), "Kestralunde (CGA)");
    EXPECT_EQ(window_title("pc_demo"), "Kestralunde: pc_demo");
}

}  // namespace host
