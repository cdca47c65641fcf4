// A game played in a real window (on a virtual X display, driven with
// xdotool as a player's keyboard and mouse would drive it) and recorded,
// then replayed headless: the replay ends in the same game state, with the
// same pictures and the same sound, in both builds; a recording cut short
// by a kill replays up to its cut.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/headless/script.h"
#include "host/host_test_support.h"
#include "host/png.h"
#include "host/virtual_display_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace host::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string game_state_program(const std::string& build) {
    return std::string(KL_BINARY_DIR) + "/tools/replay/game_state_" + build;
}

// The state file's fields by name (the map's rows under their numbers).
std::map<std::string, std::string> fields(const std::string& file) {
    std::map<std::string, std::string> f;
    std::istringstream in(read_file(file));
    int row = 0;
    for (std::string line; std::getline(in, line);) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) f["row " + std::to_string(row++)] = line;
        else f[line.substr(0, colon)] = line.substr(colon + 1 + (colon + 1 < line.size()));
    }
    return f;
}

// What world_info says of the world at its start.
std::map<std::string, std::string> world_start(int world) {
    TempDir dir;
    const std::string out = dir.file("info.txt");
    shell(std::string(KL_BINARY_DIR) + "/tools/world_info/world_info " + std::to_string(world) + " > " + out);
    return fields(out);
}

// A player at a virtual display: each step runs at its second after the
// game's window came up, through xdotool.
class Player {
public:
    explicit Player(std::string display) : display_(std::move(display)), start_(Clock::now()) {}
    // Waits for the window (its title is the program's) and gives it the
    // keyboard; the game's clock started about then.
    void find_window(const std::string& title) {
        EXPECT_EQ(shell("DISPLAY=" + display_ + " timeout 30 xdotool search --sync --name " + title +
                        " windowfocus %1 > /dev/null 2>&1"),
                  0)
            << "no window " << title;
        start_ = Clock::now();
    }
    void at(double seconds, const std::string& xdotool_args) {
        std::this_thread::sleep_until(start_ + std::chrono::microseconds(int64_t(seconds * 1e6)));
        EXPECT_EQ(shell("DISPLAY=" + display_ + " xdotool " + xdotool_args + " > /dev/null 2>&1"), 0)
            << "xdotool " << xdotool_args;
    }
    void sleep_until(double seconds) {
        std::this_thread::sleep_until(start_ + std::chrono::microseconds(int64_t(seconds * 1e6)));
    }

private:
    std::string display_;
    Clock::time_point start_;
};

// Up to the first view of world 1 with the mouse: Space while the title
// types (the question comes when it is typed, about 8 s on), M at the
// question (more than once: one that comes while the title still types is
// taken by the title), Space at the selection. The view is there by about
// 12.5 s after the window came up.
void enter_world_1(Player& p) {
    p.find_window("game_state_");
    p.at(0.5, "key space");
    for (double t : {8.5, 9.2, 9.9}) p.at(t, "key m");
    p.at(11.0, "key space");
}

struct Session {
    TempDir dir;
    std::string data, pictures, recording, output;
    std::vector<std::string> env;
    explicit Session(const std::string& display) {
        // The game's own data, in a folder of the test's (a save would go
        // there), and the player's folders inside it too.
        fs::create_directories(dir.path / "data");
        for (const auto& entry : fs::directory_iterator(KL_DATA_DIR))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), dir.path / "data" / entry.path().filename());
        data = dir.file("data");
        pictures = dir.file("pictures");
        fs::create_directories(dir.path / "config");
        dir.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"" + pictures + "\"\n");
        recording = dir.file("rec.txt");
        output = dir.file("window_output.txt");
        env = {"DISPLAY=" + display, "XDG_CONFIG_HOME=" + dir.file("config"), "XDG_DATA_HOME=" + dir.file("xdg"),
               "SDL_AUDIODRIVER=no-such-driver",
               // The system's display libraries keep allocations to the end
               // that are not the program's (as in the demonstration's test).
               "ASAN_OPTIONS=detect_leaks=0"};
    }
    // The pictures Ctrl+F5 saved, by name.
    std::vector<std::string> saved_pictures() const {
        std::vector<std::string> names;
        if (fs::is_directory(pictures))
            for (const auto& entry : fs::directory_iterator(pictures)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Runs the recording headless in its own folder (where its shots go) and
// returns the exit code.
int replay(const std::string& build, const Session& s, const std::string& state, const std::vector<std::string>& more = {}) {
    fs::create_directories(s.dir.path / "replay");
    std::vector<std::string> argv = {game_state_program(build), state, "--headless", s.recording, "--data", s.data};
    argv.insert(argv.end(), more.begin(), more.end());
    pid_t pid = spawn(argv, {}, s.dir.file("replay_output.txt"), -1, s.dir.file("replay"));
    return wait_for(pid, 60000ms);
}

void expect_same_files(const std::string& a, const std::string& b) {
    ASSERT_TRUE(fs::exists(a)) << a;
    ASSERT_TRUE(fs::exists(b)) << b;
    EXPECT_TRUE(read_file(a) == read_file(b)) << a << " and " << b << " differ";
}

bool have_the_tools() {
    for (const char* tool : {"Xvfb", "xdotool"})
        if (find_program(tool).empty()) return false;
    return true;
}

class WindowReplay : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (have_the_tools()) return;
        if (std::getenv("CI")) FAIL() << "Xvfb or xdotool is missing (CI installs the xvfb and xdotool packages)";
        GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian packages xvfb, xdotool); the game in a real "
                        "window is not tested";
    }
};

TEST_P(WindowReplay, AGamePlayedInTheWindowReplaysHeadlessToTheSameEnd) {
    const std::string build = GetParam();
    TempDir logs;
    VirtualDisplay x(logs.file("xvfb.log"));
    ASSERT_FALSE(x.display().empty()) << read_file(logs.file("xvfb.log"));
    Session s(x.display());
    pid_t game = spawn({game_state_program(build), s.dir.file("state_window.txt"), "--record", s.recording,
                        "--wav", s.dir.file("window.wav"), "--data", s.data},
                       s.env, s.output);
    Player p(x.display());
    enter_world_1(p);
    // Pointer mode: the pointer goes right and down.
    for (int i = 0; i < 5; ++i) p.at(13.5 + 0.05 * i, "mousemove_relative -- 6 4");
    // Look mode (Return, a mode toggle): the mouse turns the view.
    p.at(14.5, "key Return");
    for (int i = 0; i < 6; ++i) p.at(14.9 + 0.04 * i, "mousemove_relative -- -9 0");
    p.at(15.7, "key Return");
    // A journey: the pointer onto the land nearer by, a click.
    p.at(16.2, "mousemove_relative -- 0 40");
    p.at(16.7, "click 1");
    // The map (F2), its picture, back; the view's picture; the window
    // closed.
    p.at(18.5, "key F2");
    p.at(19.7, "key ctrl+F5");
    p.at(20.3, "key space");
    p.at(21.5, "key ctrl+F5");
    p.sleep_until(22.1);
    kill(game, SIGTERM);  // SDL makes it the window's close
    ASSERT_EQ(wait_for(game, 20000ms), 0) << read_file(s.output);

    // The recording holds the inputs given and replays.
    host::ScriptParse rec = host::load_script(s.recording);
    ASSERT_TRUE(rec.ok()) << rec.error_line << ": " << rec.error;
    EXPECT_EQ(rec.script.header.program, "play_" + build);
    const std::string text = read_file(s.recording);
    for (const char* line : {"\ndown Return\n", "\nup Return\n", "\ndown F2\n", "\nmouse down left\n",
                             "\nmouse up left\n", "\ndown Left Ctrl\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
    EXPECT_NE(text.find("\nmouse move "), std::string::npos) << text;
    const std::vector<std::string> pictures = s.saved_pictures();
    ASSERT_EQ(pictures.size(), 2u) << read_file(s.output);
    for (const std::string& name : pictures) EXPECT_NE(text.find("\nshot " + name + "\n"), std::string::npos) << name;

    ASSERT_EQ(replay(build, s, s.dir.file("state_replay.txt"), {"--wav", s.dir.file("replay.wav"), "--record",
                                                                s.dir.file("again.txt")}),
              0)
        << read_file(s.dir.file("replay_output.txt"));
    // The same end, field by field.
    const auto window = fields(s.dir.file("state_window.txt")), headless = fields(s.dir.file("state_replay.txt"));
    ASSERT_FALSE(window.empty());
    for (const auto& [name, value] : window) EXPECT_EQ(headless.at(name), value) << name;
    EXPECT_EQ(headless.size(), window.size());
    // The same pictures, the same sound, the same recording.
    for (const std::string& name : pictures) expect_same_files(s.dir.file("replay/" + name), s.pictures + "/" + name);
    expect_same_files(s.dir.file("replay.wav"), s.dir.file("window.wav"));
    expect_same_files(s.dir.file("again.txt"), s.recording);

    // It was the game asked for: world 1, still playing, after a journey
    // and a turn.
    const auto start = world_start(1);
    EXPECT_EQ(window.at("world"), "1");
    EXPECT_EQ(window.at("game_result"), "0");
    std::istringstream cell(start.at("player_cell"));
    int row = 0, column = 0;
    cell >> row >> column;
    EXPECT_TRUE(std::stoi(window.at("player_x")) >> 8 != column || std::stoi(window.at("player_y")) >> 8 != row)
        << "no journey: the player stands at " << row << " " << column;
    EXPECT_NE(window.at("view_heading"), start.at("view_heading")) << "the view never turned";
    EXPECT_FALSE(read_file(s.pictures + "/" + pictures[0]) == read_file(s.pictures + "/" + pictures[1]))
        << "the map and the view look alike";
}

TEST_P(WindowReplay, ARecordingCutShortByAKillReplaysUpToItsCut) {
    const std::string build = GetParam();
    TempDir logs;
    VirtualDisplay x(logs.file("xvfb.log"));
    ASSERT_FALSE(x.display().empty()) << read_file(logs.file("xvfb.log"));
    Session s(x.display());
    pid_t game = spawn({game_state_program(build), s.dir.file("state_window.txt"), "--record", s.recording,
                        "--data", s.data},
                       s.env, s.output);
    Player p(x.display());
    enter_world_1(p);
    for (int i = 0; i < 4; ++i) p.at(13.5 + 0.05 * i, "mousemove_relative -- -7 3");
    p.at(14.1, "key F3");  // turn about
    p.at(15.1, "key ctrl+F5");
    p.at(15.4, "keydown Left");  // held when the game is killed
    p.sleep_until(15.8);
    kill(game, SIGKILL);
    wait_for(game, 5000ms);

    const std::string text = read_file(s.recording);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the last line is whole";
    EXPECT_NE(text.find("\ndown Left\n"), std::string::npos) << text;
    const std::vector<std::string> pictures = s.saved_pictures();
    ASSERT_EQ(pictures.size(), 1u) << read_file(s.output);
    ASSERT_EQ(replay(build, s, s.dir.file("state_replay.txt")), 0) << read_file(s.dir.file("replay_output.txt"));
    // The replay went as far as the cut: the picture taken on the way is
    // the window's, and the game was still on when it ended.
    expect_same_files(s.dir.file("replay/" + pictures[0]), s.pictures + "/" + pictures[0]);
    EXPECT_EQ(fields(s.dir.file("state_replay.txt")).at("game_result"), "0");
    EXPECT_EQ(fields(s.dir.file("state_replay.txt")).at("world"), "1");
}

INSTANTIATE_TEST_SUITE_P(Builds, WindowReplay, ::testing::Values("cga", "ega"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
