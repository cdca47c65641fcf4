// A game of play_ega in the window, played with a game controller, and
// its headless replay. The window runs in this process on SDL's dummy
// video driver (no display needed), so that the test can plug in SDL's
// virtual controller: the keyboard skips the title, chooses the mouse and
// starts world 1; then a controller plugged in during play moves the
// pointer with its stick onto a waiting stone (where the game's own
// routine says the cell under the pointer is that stone) and activates it
// with A. The recording of that game, which holds only keys and mouse
// motion, replays headless in game_state_ega (no controller there) to the
// same game state.
//
// It needs of world 1 a waiting stone that a path joins to the obelisk and
// that some turn of the view from the start brings under the pointer's
// range: the player turns the view in look mode (B, the stick) until one
// is there.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "flow/data_files.h"
#include "flow/flow_state.h"
#include "flow/game_main.h"
#include "flow/game_state.h"
#include "host/host_test_support.h"
#include "host/recording.h"
#include "host/run.h"
#include "host/run_on.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/virtual_pad_test_support.h"
#include "play/play_bot.h"
#include "replay_game.h"

namespace {

namespace fs = std::filesystem;
using namespace host::testing;
using Clock = std::chrono::steady_clock;

void push_key(SDL_Scancode key) {
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        SDL_PushEvent(&e);
    }
}

bool in_play() {
    return world.world_number == 1 && flow.game_result == GameResult::playing && platform.pointer_mode == 1 &&
           render.pointer_drawn == 1;
}

std::optional<uint16_t> waiting_stone() {
    for (int i = 0; i < world.stone_count; ++i)
        if (world.stone_table[i].stone_picture == stone_start_picture()) return world.stone_table[i].cell;
    return std::nullopt;
}

// The player: it looks at the game each time the host takes its events
// (in every wait, and every few milliseconds while the game computes) and
// acts by the wall clock, as a person at the window would.
class PadPlayer : public host::SdlHost {
public:
    using SdlHost::SdlHost;

    bool stone_activated = false;
    bool pad_plugged_in = false;
    int pointer_x_at_start = -1, pointer_y_at_start = -1;
    std::string failure;  // why it gave up

protected:
    void take_events(pc::Machine& m, bool computing) override {
        act(m);
        SdlHost::take_events(m, computing);
    }

private:
    enum class Step { title, question, selection, playing, aiming, pressing, done };

    double seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
    void next(Step s) {
        step_ = s;
        since_ = seconds();
    }
    void give_up(const std::string& why) {
        failure = why;
        finish_game();
    }
    void finish_game() {
        if (pad_) pad_->stick(0, 0);
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        next(Step::done);
    }

    void act(pc::Machine& m) {
        const double t = seconds();
        if (step_ != Step::done && t > 60) return give_up("no stone activated in a minute");
        // What the player has planned goes first, each thing at its time.
        while (!plan_.empty() && plan_.front().first <= t) {
            std::function<void()> what = std::move(plan_.front().second);
            plan_.pop_front();
            what();
        }
        if (!plan_.empty()) return;
        const double in_step = t - since_;
        switch (step_) {
        case Step::title:  // the title types itself for about 8 s
            if (in_step > 0.5 && !title_skipped_) push_key(SDL_SCANCODE_SPACE), title_skipped_ = true;
            if (in_step > 8.5) next(Step::question);
            return;
        case Step::question:  // M, until the game has reset the mouse driver
            if (m.mouse().active()) return next(Step::selection);
            if (in_step - last_key_ > 0.7) push_key(SDL_SCANCODE_M), last_key_ = in_step;
            return;
        case Step::selection:
            if (in_play()) {
                pointer_x_at_start = platform.pointer_x;
                pointer_y_at_start = platform.pointer_y;
                return next(Step::playing);
            }
            if (in_step > 1 && !started_) push_key(SDL_SCANCODE_SPACE), started_ = true;
            return;
        case Step::playing:  // a while into the game, the controller comes
            if (in_step < 0.5) return;
            pad_.emplace();
            if (!pad_->plugged_in()) return give_up(std::string("no virtual controller: ") + SDL_GetError());
            pad_plugged_in = true;
            return next(Step::aiming);
        case Step::aiming: return aim();
        case Step::pressing: return press();
        case Step::done: return;
        }
    }

    // The stick leans towards the place of the stone, the less the nearer.
    void aim() {
        if (seconds() - since_ < 0.3 || !in_play()) return;  // SDL finds the controller
        const std::optional<uint16_t> stone = waiting_stone();
        if (!stone) return give_up("no waiting stone in world 1");
        const std::optional<play_test::PointerPlace> place = play_test::pointer_place_of(*stone);
        if (!place) return turn();
        const int dx = place->x - platform.pointer_x, dy = place->y - platform.pointer_y;
        if (dx == 0 && dy == 0) {
            pad_->stick(0, 0);
            target_ = *stone;
            return next(Step::pressing);
        }
        auto lean = [](int error) {
            if (error == 0) return 0;
            // The stick's speed grows with the square of its lean past the
            // dead zone: as the square root of the distance here, the
            // pointer's speed grows as the distance, 5 pixels a second per
            // pixel across.
            const double part = std::sqrt(std::min(1.0, std::abs(error) / 40.0));
            const int tilt =
                host::kStickDeadZone + 200 + int(part * (host::kStickFullTilt - host::kStickDeadZone));
            return error < 0 ? -tilt : tilt;
        };
        pad_->stick(lean(dx), lean(dy));
    }

    // No waiting stone under the pointer's range: look mode (B), the stick
    // to the right for a moment, and back (B).
    void turn() {
        if (++turns_ > 12) return give_up("no turn of the view brings a stone under the pointer");
        pad_->stick(0, 0);
        tap(SDL_CONTROLLER_BUTTON_B, 0);
        later(0.4, [this] { pad_->stick(24000, 0); });
        later(0.65, [this] { pad_->stick(0, 0); });
        tap(SDL_CONTROLLER_BUTTON_B, 0.9);
        later(1.3, [this] { since_ = seconds(); });
    }

    // With the stick at rest, once the cell under the pointer is the
    // stone's: A.
    void press() {
        const double in_step = seconds() - since_;
        if (in_step < 0.3) return;
        if (cell_of(cell_under_pointer()) != target_) {  // it drifted
            pressed_ = false;
            return next(Step::aiming);
        }
        if (!pressed_) {
            tap(SDL_CONTROLLER_BUTTON_A, 0);
            pressed_ = true;
            return;
        }
        if (play.stones_activated > 0) {
            stone_activated = true;
            if (in_step > 2) finish_game();  // the stone's picture changes meanwhile
        } else if (in_step > 3) {
            give_up("A on the stone activated nothing");
        }
    }

    void later(double s, std::function<void()> what) { plan_.emplace_back(seconds() + s, std::move(what)); }
    // A button held `after` seconds from now, for a few of the game's ticks.
    void tap(SDL_GameControllerButton b, double after) {
        later(after, [this, b] { pad_->button(b, true); });
        later(after + 0.15, [this, b] { pad_->button(b, false); });
    }

    Clock::time_point start_ = Clock::now();
    Step step_ = Step::title;
    double since_ = 0, last_key_ = -1;
    bool title_skipped_ = false, started_ = false, pressed_ = false;
    int turns_ = 0;
    uint16_t target_ = 0;
    std::optional<VirtualPad> pad_;
    std::deque<std::pair<double, std::function<void()>>> plan_;  // in time order
};

// The state file's fields by name.
std::map<std::string, std::string> fields(const std::string& text) {
    std::map<std::string, std::string> f;
    std::istringstream in(text);
    int row = 0;
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            f["row " + std::to_string(row++)] = line;
        else
            f[line.substr(0, colon)] = line.substr(colon + 1 + (colon + 1 < line.size()));
    }
    return f;
}

TEST(PadReplay, AStoneActivatedWithAControllerInTheWindowReplaysHeadlessToTheSameGame) {
    ScopedEnv env({{"SDL_VIDEODRIVER", "dummy"},
                   {"SDL_AUDIODRIVER", "no-such-driver"},
                   {"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"}});  // the dummy window has no focus
    TempDir dir;
    fs::create_directories(dir.path / "data");
    for (const auto& entry : fs::directory_iterator(KL_DATA_DIR))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), dir.path / "data" / entry.path().filename());
    const std::string recording_file = dir.file("rec.txt");

    reset_game_state();
    pc::MachineOptions mo;
    mo.data_folder = dir.path / "data";
    mo.overlay_folder = dir.path / "saved";
    pc::Machine m(mo);
    const host::Program program{
        "play_ega", game_main, nullptr, "play_ega", {progress_file.name, progress_offset}};
    host::Options options;
    options.record = recording_file;
    host::RecordingWriter recording;
    ASSERT_TRUE(host::open_recording(recording, options, program, mo, m.dos()));
    PadPlayer h("play_ega");
    std::string error;
    ::testing::internal::CaptureStderr();
    const bool opened = h.open(error);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(said.find("controller"), std::string::npos) << said;
    h.record_to(&recording, recording_file);
    m.make_current();
    ASSERT_EQ(host::run_on(m, h, game_main, "play_ega"), 0);
    ASSERT_TRUE(h.failure.empty()) << h.failure;
    ASSERT_TRUE(h.pad_plugged_in);
    EXPECT_TRUE(h.stone_activated);
    EXPECT_EQ(play.stones_activated, 1);
    EXPECT_TRUE(platform.pointer_x != h.pointer_x_at_start || platform.pointer_y != h.pointer_y_at_start)
        << "the stick never moved the pointer";
    const std::string window_state = game_state_text();

    // Only keys and motion: the stick's motion, A as Space.
    const std::string text = read_file(recording_file);
    EXPECT_NE(text.find("\nmouse move "), std::string::npos) << text;
    const size_t space = text.rfind("\ndown Space\n");
    ASSERT_NE(space, std::string::npos) << text;
    EXPECT_LT(text.find("\nmouse move "), space) << "the pointer moved before A";

    const std::string replay_state = dir.file("state_replay.txt");
    ASSERT_EQ(shell(std::string(KL_BINARY_DIR) + "/tools/replay/game_state_ega '" + replay_state +
                    "' --headless '" + recording_file + "' --data '" + dir.file("data") + "' > '" +
                    dir.file("replay.txt") + "' 2>&1"),
              0)
        << read_file(dir.file("replay.txt"));
    const auto window = fields(window_state), headless = fields(read_file(replay_state));
    ASSERT_FALSE(window.empty());
    for (const auto& [name, value] : window) EXPECT_EQ(headless.at(name), value) << name;
    EXPECT_EQ(headless.size(), window.size());
}

}  // namespace
