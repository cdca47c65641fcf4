// The data files when the disk fails: what start-up says of a file that is
// wrong, saves that the host cannot complete, and the player's saved copy
// of G.BIN in the user's folder. The game runs in the headless host; the
// virtual drive's host calls fail where a test says.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "flow/data_files.h"
#include "flow/flow_state.h"
#include "flow/game_main.h"
#include "flow/run_test_support.h"
#include "flow/world_loop.h"
#include "host/run.h"
#include "pc/host_files.h"
#include "world/world_map.h"

namespace {

using namespace flow_test;

// What the drive said on the terminal during the last run.
std::vector<std::string> drive_lines;
// The host call made to fail during the next run: the next `times` calls
// of `call` on a host file named `file`.
struct Fault {
    pc::HostCall call;
    std::string file;
    int error;
    int times;
};
std::vector<Fault> faults;
bool data_read_only = false;
// Sees every host call first, where a test changes the host meanwhile.
std::function<void(pc::HostCall, const fs::path&)> on_host_call;

// Sets up the drive as the test asks; first thing in every run.
void set_up_drive() {
    pc::DosDrive& dos = pc::Machine::current().dos();
    drive_lines.clear();
    dos.set_reporter([](const std::string& line) { drive_lines.push_back(line); });
    dos.set_data_read_only(data_read_only);
    dos.set_host_hook([](pc::HostCall call, const fs::path& p) {
        if (on_host_call) on_host_call(call, p);
        for (Fault& f : faults)
            if (f.times > 0 && f.call == call && p.filename() == f.file) {
                --f.times;
                return f.error;
            }
        return 0;
    });
    DosWatch::install();
}

int said(const std::string& part) {
    return int(std::count_if(drive_lines.begin(), drive_lines.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

std::string all_said() {
    std::string s;
    for (const std::string& l : drive_lines) s += l + "\n";
    return s;
}

struct DataFilesTest : ::testing::Test {
    void SetUp() override {
        faults.clear();
        data_read_only = false;
        on_host_call = nullptr;
    }
    void TearDown() override { on_host_call = nullptr; }
};

// --- start-up ----------------------------------------------------------------

TEST_F(DataFilesTest, StartUpSaysWhatIsWrongWithTheFileAndEndsWithCodeOne) {
    struct Case {
        const char* file;
        std::function<void(const fs::path& data)> spoil;
        std::vector<Fault> host;
        const char* said;  // after "the data file "
    } cases[] = {
        {"C.BIN", [](const fs::path& d) { fs::remove(d / "C.BIN"), fs::create_directory(d / "C.BIN"); }, {},
         "C.BIN is a folder, not a file"},
        {"G.BIN", [](const fs::path& d) { fs::remove(d / "G.BIN"); }, {}, "G.BIN is missing"},
        {"A.BIN", nullptr, {{pc::HostCall::open, "A.BIN", EACCES, 1}}, "A.BIN cannot be opened (access denied)"},
        {"J.BIN", nullptr, {{pc::HostCall::read, "J.BIN", EIO, 1}}, "J.BIN cannot be read (read fault)"},
        {"F.BIN", [](const fs::path& d) { fs::resize_file(d / "F.BIN", 5ull << 30); }, {},
         "F.BIN is far too large (4 294 967 295 bytes or more)"},
        // The largest length DOS can give: the file may be no larger, so
        // it is not said to be 4 GiB.
        {"G.BIN", [](const fs::path& d) { fs::resize_file(d / "G.BIN", 0xFFFFFFFFull); }, {},
         "G.BIN is far too large (4 294 967 295 bytes or more)"},
        {"D.BIN", [](const fs::path& d) { fs::resize_file(d / "D.BIN", 100); }, {},
         "D.BIN is too short (100 of 1444 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::path data = make_data_folder("start_up");
        if (c.spoil) c.spoil(data);
        faults = c.host;
        RunResult r = run([] {
            set_up_drive();
            VideoWatch::install();
            game_main();
        }, "wait 20\n", data);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_FALSE(VideoWatch::mode_set());
        const std::string& out = DosWatch::error_output;
        EXPECT_NE(out.find(std::string("Kestralunde cannot start: the data file ") + c.said + " in the data folder "),
                  std::string::npos)
            << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        // The host's own line, where the host failed, names the host file
        // and the system's reason.
        if (!c.host.empty()) {
            EXPECT_EQ(said((data / c.file).string() + ": " + std::strerror(c.host[0].error)), 1) << all_said();
        } else {
            EXPECT_TRUE(drive_lines.empty()) << all_said();
        }
        fs::remove_all(data);
    }
}

// --- saving ------------------------------------------------------------------

// World 7 solved on the drive this test sets up.
void solve_seven() {
    set_up_drive();
    solve_world_seven();
}

bool disk_error_shown(const pc::Machine& m) {
    return text_at(m, false, 8, 5, 24) == "A DISK ERROR HAS OCCURED" &&
           text_at(m, false, 10, 10, 20) == "PRESS SPACE TO RETRY";
}

constexpr const char* to_error = "wait 1\nkey Return\nwait 0.5\n";
constexpr const char* retry = "key Space\nwait 0.5\n";

TEST_F(DataFilesTest, ASaveTheHostCannotCompleteShowsTheRetryScreenAndKeepsTheOldBestWorld) {
    struct Case {
        const char* what;
        bool read_only;  // the save goes to the user's copy
        Fault fault;
    } cases[] = {
        {"disk full in place", false, {pc::HostCall::write, "G.BIN", ENOSPC, 1}},
        {"sync fails in place", false, {pc::HostCall::sync, "G.BIN", EIO, 1}},
        {"disk full in the copy", true, {pc::HostCall::write, "G.BIN", ENOSPC, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path data = make_data_folder("save", 7);
        data_read_only = c.read_only;
        const fs::path file = (c.read_only ? data / "overlay" : data) / "G.BIN";
        // A host that keeps failing: the screen stays, one line a try.
        faults = {c.fault};
        faults[0].times = 1000;
        RunResult r = run(solve_seven, std::string(to_error) + retry + retry, data);
        EXPECT_TRUE(disk_error_shown(*r.machine));
        EXPECT_NE(flow.game_result, routine_done);
        EXPECT_EQ(stored_best_world(data), 7) << "the old best world";
        EXPECT_EQ(said("cannot write " + file.string() + ": " + std::strerror(c.fault.error)), 3) << all_said();
        EXPECT_EQ(drive_lines.size(), 3u) << all_said();

        // It fails once: Space saves.
        faults = {c.fault};
        r = run(solve_seven, std::string(to_error) + retry, data);
        EXPECT_EQ(flow.game_result, routine_done) << all_said();
        EXPECT_EQ(flow.best_world, 8);
        EXPECT_EQ(stored_best_world(data), 8) << "the new best world";
        EXPECT_EQ(drive_lines.size(), 1u) << all_said();
        fs::remove_all(data);
    }
}

// --- two games at once ---------------------------------------------------------

// The other game: a process of its own, on the same folders, solving world
// `other_solves` (its best world that one) and saving the next.
fs::path shared_data;
uint16_t other_solves = 0, this_solves = 0;
void other_game() {
    set_up_drive();
    take_over_machine();
    world.world_number = other_solves;
    flow.best_world = other_solves;
    flow.game_result = GameResult::solved;
    finish_game();
    flow.game_result = routine_done;
    for (;;) pc::hlt();
}

// This game: starts (reading the best world stored then), lets the other
// game run to its save in a second process, then solves world
// `this_solves` (its best world that one) and saves.
void this_game_while_another_saves() {
    set_up_drive();
    take_over_machine();
    std::fflush(nullptr);
    const pid_t other = fork();
    if (other == 0) {
        RunResult r = run(other_game, "wait 1\nkey Return\nwait 1\n", shared_data);
        std::_Exit(flow.game_result == routine_done ? 0 : 1);
    }
    int status = -1;
    waitpid(other, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the other game did not save");
    world.world_number = this_solves;
    flow.best_world = this_solves;
    flow.game_result = GameResult::solved;
    finish_game();
    flow.game_result = routine_done;
    for (;;) pc::hlt();
}

TEST_F(DataFilesTest, TwoGamesAtOnceNeverLowerTheStoredBestWorld) {
    struct Case {
        const char* what;
        bool read_only;         // both save in the user's copy
        uint16_t other_solves;  // and so stores the next
        uint16_t this_solves;
        uint16_t stored;        // after this game's save
    } cases[] = {
        {"in place, the other higher", false, 49, 1, 50},
        {"in the copy, the other higher", true, 49, 1, 50},
        {"in place, this one higher", false, 1, 7, 8},
        {"in the copy, this one higher", true, 1, 7, 8},
        {"the same world", true, 7, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shared_data = make_data_folder("two_games", 1);
        data_read_only = c.read_only;
        other_solves = c.other_solves;
        this_solves = c.this_solves;
        RunResult r = run(this_game_while_another_saves, "wait 1\nkey Return\nwait 1\n", shared_data);
        EXPECT_EQ(flow.game_result, routine_done) << all_said();
        EXPECT_EQ(stored_best_world(shared_data), c.stored);
        EXPECT_EQ(flow.best_world, c.stored) << "this game's best world is the stored one";
        if (c.read_only) {
            EXPECT_EQ(read_bytes(shared_data / "G.BIN")[40960], 1) << "the data folder is never written";
        }
    }
}

TEST_F(DataFilesTest, AUserFolderThatCannotBeMadeIsNamedOnEachFailedSave) {
    fs::path data = make_data_folder("no_folder", 7);
    fs::remove_all(data / "overlay");
    write_bytes(data / "overlay", {1});  // a file where the folder should be
    data_read_only = true;
    RunResult r = run(solve_seven, std::string(to_error) + retry + retry, data);
    EXPECT_TRUE(disk_error_shown(*r.machine));
    EXPECT_EQ(said("cannot make the folder " + (data / "overlay").string() + " (" + std::strerror(ENOTDIR) + ")"), 3)
        << all_said();
    EXPECT_EQ(drive_lines.size(), 3u) << "one line a failure";
    EXPECT_EQ(read_bytes(data / "G.BIN")[40960], 7);

    // The player makes room while the retry screen waits; Space saves.
    int tries = 0;
    on_host_call = [&](pc::HostCall call, const fs::path& p) {
        if (call == pc::HostCall::make_folder && ++tries == 2) fs::remove(p);
    };
    r = run(solve_seven, std::string(to_error) + retry, data);
    EXPECT_EQ(flow.game_result, routine_done) << all_said();
    EXPECT_EQ(stored_best_world(data), 8);
    EXPECT_EQ(read_bytes(data / "G.BIN")[40960], 7) << "the data folder is never written";
}

// --- the player's saved copy --------------------------------------------------

// Starts the game and reads land bitmap 1 (world 10's) into `bitmap`.
std::vector<uint8_t> bitmap;
void start_and_read_bitmap() {
    set_up_drive();
    take_over_machine();
    bitmap.assign(land_bitmap_size, 0);
    read_land_bitmap(1, bitmap.data());
    for (;;) pc::hlt();
}

// A copy cut short, whatever its list says (the word the game wrote, or
// "all": the copy stands on its own), is named and left, and the game
// starts from the data folder's G.BIN.
TEST_F(DataFilesTest, ADamagedSavedCopyDoesNotLockThePlayerOut) {
    for (const char* list : {"", "all\n"}) {
        SCOPED_TRACE(list);
        fs::path data = make_data_folder("damaged", 3);
        data_read_only = true;
        run(solve_seven, "wait 1\nkey Return\nwait 1\n", data);  // a key ends the solved screen
        ASSERT_EQ(stored_best_world(data), 8);
        fs::resize_file(data / "overlay" / "G.BIN", 30000);
        if (*list) write_bytes(data / "overlay" / "G.BIN.written", std::vector<uint8_t>(list, list + 4));

        RunResult r = run(start_and_read_bitmap, "wait 1\n", data);
        EXPECT_FALSE(r.exited) << DosWatch::error_output;
        EXPECT_EQ(flow.best_world, 3) << "the data folder's G.BIN";
        EXPECT_EQ(drive_lines.size(), 1u) << all_said();
        EXPECT_EQ(said("the saved copy " + (data / "overlay" / "G.BIN").string() +
                       " is damaged (cut short: 30000 of 40962 bytes); using " + (data / "G.BIN").string() +
                       " instead"),
                  1)
            << all_said();
        EXPECT_EQ(fs::file_size(data / "overlay" / "G.BIN"), 30000u) << "kept for the player to look at";
    }
}

TEST_F(DataFilesTest, NewLandPicturesComeThroughTheSavedCopyWithTheBestWorldKept) {
    fs::path data = make_data_folder("newer", 7);
    data_read_only = true;
    run(solve_seven, "wait 1\nkey Return\nwait 1\n", data);  // a key ends the solved screen
    ASSERT_EQ(stored_best_world(data), 8);
    // A newer game's G.BIN: new land pictures, best world 1.
    std::vector<uint8_t> g(40962);
    for (size_t i = 0; i < 40960; ++i) g[i] = uint8_t(i * 13 + 5);
    g[40960] = 1;
    write_bytes(data / "G.BIN", g);

    run(start_and_read_bitmap, "wait 1\n", data);
    EXPECT_EQ(flow.best_world, 8);
    EXPECT_EQ(bitmap, std::vector<uint8_t>(g.begin() + 2048, g.begin() + 4096));
    EXPECT_TRUE(drive_lines.empty()) << all_said();
}

// --- replays ------------------------------------------------------------------

// A recording starts from the best world it names, in a scratch copy of
// G.BIN; but a G.BIN cut short is not padded out to a copy that plays
// (world 5 all sea): the game meets it as it does in a plain run, and
// refuses it in the same words.
TEST_F(DataFilesTest, AReplayOnAProgressFileCutShortIsRefusedAsAPlainScriptIs) {
    fs::path data = make_data_folder("replay_cut", 5);
    fs::resize_file(data / progress_file.name, 100);
    const std::vector<uint8_t> cut = read_bytes(data / progress_file.name);
    const host::Program program{"play_cga", game_main, nullptr, nullptr,
                                {progress_file.name, progress_offset}};
    const char* scripts[2] = {
        "wait 1\nkey Space\nwait 1\n",
        "program play_cga\nspeed period\nmouse present\nbest 5\nat 1\ndown Space\nat 1.05\n"};
    std::string said[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(scripts[i]);
        const fs::path script = data.parent_path() / (data.filename().string() + ".txt");
        std::ofstream(script) << scripts[i];
        std::vector<std::string> args = {"play_cga", "--headless", script.string(), "--data", data.string()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        reset_game_state();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(host::run(int(argv.size()), argv.data(), program), 1);
        said[i] = ::testing::internal::GetCapturedStderr();
    }
    EXPECT_NE(said[0].find("the data file G.BIN is too short (100 of 40962 bytes)"), std::string::npos)
        << said[0];
    EXPECT_EQ(said[1], said[0]);
    EXPECT_EQ(read_bytes(data / progress_file.name), cut);
}

}  // namespace
