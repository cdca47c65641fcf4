/*
 * Holds recordings to their promise that what is written parses back to the same inputs at the
 * same times. The first tests take times and single inputs through parse_script; the next write
 * files with RecordingWriter and load them again, one of them cut off by a file size limit. The
 * last two lay small progress files in temporary folders and read the word back through a
 * DosDrive, first directly and then from the scratch copy that ReplayProgress makes.
 */
#include "host/recording.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstring>

#include "host/host_test_support.h"
#include "host/scancodes.h"

namespace host {
namespace {

using namespace host::testing;
using Kind = ScriptEvent::Kind;
constexpr pc::Nanos ms = 1'000'000;

// The one event a line of script gives (time and line aside).
ScriptEvent parsed_event(const std::string& line) {
    ScriptParse p = parse_script(line + "\n");
    EXPECT_TRUE(p.ok()) << line << ": " << p.error;
    EXPECT_EQ(p.script.events.size(), 1u) << line;
    // EXPECT_EQ above does not stop the function, so an empty list falls back to a default event
    // instead of being indexed.
    ScriptEvent e = p.script.events.empty() ? ScriptEvent{} : p.script.events[0];
    // The event is compared whole with one that came from no script, so the parser's line number
    // must not count.
    e.line = 0;
    return e;
}

TEST(Recording, SecondsAreWrittenShortAndReadBackExactly) {
    // Worked through for 20 ms: the remainder 20000000 has eight digits, is padded to 020000000
    // and loses its trailing zeros, giving 0.02. Without the padding it would read as 0.2.
    const std::pair<pc::Nanos, const char*> cases[] = {
        {0, "0"},
        {1, "0.000000001"},
        {12'500'000'000, "12.5"},
        {3 * pc::kSecond, "3"},
        {1'437'021'514, "1.437021514"},
        {kMaxScriptTime, "604800"},
        {20 * ms, "0.02"},
    };
    for (auto [t, text] : cases) {
        EXPECT_EQ(seconds_text(t), text);
        ScriptParse p = parse_script(std::string("at ") + seconds_text(t) + "\n");
        ASSERT_TRUE(p.ok()) << text << ": " << p.error;
        EXPECT_EQ(p.script.end, t) << text;
    }
}

// Whatever the machine is given, its line reads back as the same input.
TEST(Recording, EveryInputsLineReadsBackAsThatInput) {
    std::vector<ScriptEvent> inputs;
    for (int sc = 0; sc < 512; ++sc) {
        std::optional<pc::ScanCode> key = pc_key_of_scancode(sc);
        // Host scancodes without a PC key never reach the machine as keys, so there is no line to
        // check for them.
        if (!key) continue;
        for (Kind kind : {Kind::key_down, Kind::key_up}) {
            ScriptEvent e;
            e.kind = kind;
            e.key = *key;
            inputs.push_back(e);
        }
    }
    // Keeps the round trip from passing on a nearly empty list: each mapped scancode adds two
    // inputs, so more than 100 must be mapped.
    ASSERT_GT(inputs.size(), 200u);
    // The last pair is the full range of int; the lowest is written as a subtraction because
    // 2147483648 alone does not fit an int.
    for (auto [dx, dy] : {std::pair{0, 0}, {3, -1}, {-32768, 32767}, {-2147483647 - 1, 2147483647}}) {
        ScriptEvent e;
        e.kind = Kind::mouse_move;
        e.dx = dx;
        e.dy = dy;
        inputs.push_back(e);
    }
    for (Kind kind : {Kind::mouse_down, Kind::mouse_up})
        for (int button : {0, 1}) {
            ScriptEvent e;
            e.kind = kind;
            e.button = button;
            inputs.push_back(e);
        }
    ScriptEvent shot;
    shot.kind = Kind::shot;
    shot.file = "pictures/play_ega_0003.png";
    inputs.push_back(shot);
    for (auto failure : {pc::DosDrive::Failure::open, pc::DosDrive::Failure::read, pc::DosDrive::Failure::write}) {
        ScriptEvent fail;
        fail.kind = Kind::fail;
        fail.file = "G.BIN";
        fail.failure = failure;
        inputs.push_back(fail);
    }
    for (const ScriptEvent& e : inputs) EXPECT_EQ(parsed_event(command_text(e)), e) << command_text(e);
    // The lines themselves, for a few.
    EXPECT_EQ(command_text(inputs[0]), "down " + name_of_pc_key(inputs[0].key));
    ScriptEvent keypad;
    keypad.kind = Kind::key_up;
    // Only the second field tells these keys apart: 0x4B is Keypad 4 with false and Left with
    // true, so the written name has to carry it.
    keypad.key = {0x4B, false};
    EXPECT_EQ(command_text(keypad), "up Keypad 4");
    ScriptEvent grey = keypad;
    grey.key = {0x4B, true};
    EXPECT_EQ(command_text(grey), "up Left");
}

ScriptEvent key(Kind kind, const char* name) {
    ScriptEvent e;
    e.kind = kind;
    // The name must be one that pc_key_of_name knows, since the result is used without a check.
    e.key = *pc_key_of_name(name);
    return e;
}

ScriptEvent move(int dx, int dy) {
    ScriptEvent e;
    e.kind = Kind::mouse_move;
    e.dx = dx;
    e.dy = dy;
    return e;
}

TEST(Recording, AHeaderThenEachInputUnderItsTimeAndTheEnd) {
    TempDir dir;
    const std::string file = dir.file("rec.txt");
    RecordingWriter w;
    std::string error;
    ASSERT_TRUE(w.open(file, {"play_cga", pc::Speed::fast, false, 17}, error)) << error;
    w.record(1'250 * ms, key(Kind::key_down, "Space"));
    w.record(1'300 * ms, key(Kind::key_up, "Space"));
    // Same time as the input before, so the expected text has no second "at" line between the two.
    w.record(1'300 * ms, move(-4, 9));
    w.record(2'000'000'001, key(Kind::key_down, "Keypad 4"));
    w.end(9 * pc::kSecond);
    ASSERT_TRUE(w.close(error)) << error;
    EXPECT_EQ(read_file(file),
              "# A recording of play_cga: play_cga --headless FILE plays it again.\n"
              "program play_cga\n"
              "speed fast\n"
              "mouse absent\n"
              "best 17\n"
              "at 1.25\n"
              "down Space\n"
              "at 1.3\n"
              "up Space\n"
              "mouse move -4 9\n"
              "at 2.000000001\n"
              "down Keypad 4\n"
              "at 9\n");

    ScriptParse p = load_script(file);
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.script.header.program, "play_cga");
    EXPECT_EQ(p.script.header.speed, pc::Speed::fast);
    EXPECT_FALSE(p.script.header.mouse);
    EXPECT_EQ(p.script.header.best, 17);
    ASSERT_EQ(p.script.events.size(), 4u);
    EXPECT_EQ(p.script.events[3].time, 2'000'000'001u);
    // The end comes from the closing "at 9", well past the last input at 2.000000001.
    EXPECT_EQ(p.script.end, 9 * pc::kSecond);
}

TEST(Recording, WithoutAProgressRecordTheHeaderSaysNoBestWorld) {
    TempDir dir;
    RecordingWriter w;
    std::string error;
    ASSERT_TRUE(w.open(dir.file("rec.txt"), {"pc_demo", pc::Speed::period, true, std::nullopt}, error));
    w.end(0);  // a run that ended where it began
    ASSERT_TRUE(w.close(error));
    ScriptParse p = load_script(dir.file("rec.txt"));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.script.header.best_line, 0);
    EXPECT_EQ(p.script.header.mouse_line, 4);
    EXPECT_EQ(p.script.end, 0u);
}

TEST(Recording, AFileThatCannotBeWrittenSaysWhy) {
    RecordingWriter w;
    std::string error;
    RecordingHeader header;
    header.program = "play_ega";
    EXPECT_FALSE(w.open("/nonexistent/folder/rec.txt", header, error));
    EXPECT_EQ(error, std::strerror(ENOENT));
    // The writer can be used again because the first attempt failed before any write, leaving
    // failed_ at 0.
    EXPECT_FALSE(w.open("/dev/full", header, error));  // opens, but takes no header
    EXPECT_EQ(error, std::strerror(ENOSPC));
    EXPECT_FALSE(w.is_open());
}

// A disk that fills up part way: the file keeps every whole line before
// the one that did not fit, and nothing after it, so that it replays the
// game up to there.
TEST(Recording, AWriteThatFailsPartWayLeavesWholeLinesOnly) {
    TempDir dir;
    const std::string file = dir.file("rec.txt");
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    struct sigaction ignore {}, saved{};
    ignore.sa_handler = SIG_IGN;
    // A write past the size limit raises SIGXFSZ, which by default ends the process; ignored, it
    // lets write fail with EFBIG.
    sigaction(SIGXFSZ, &ignore, &saved);
    RecordingWriter w;
    std::string error;
    // Only the soft limit is lowered. Keeping the hard one is what allows the old limit to be put
    // back below.
    const rlimit small{300, old.rlim_max};
    ASSERT_TRUE(w.open(file, {"play_ega", pc::Speed::period, true, 1}, error)) << error;
    setrlimit(RLIMIT_FSIZE, &small);
    // The header takes 119 bytes and each early record 31, so five records reach 274. The sixth
    // would end at 305: its first 26 bytes fit, the next write fails, and the file is cut back to
    // 274.
    for (int i = 1; i <= 40; ++i) w.record(pc::Nanos(i) * 123'456'789, move(i, -i));
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &saved, nullptr);
    // The limit is lifted by now and this line would fit; it stays out because failed_ stops every
    // later write.
    w.end(100 * pc::kSecond);
    EXPECT_FALSE(w.close(error));
    EXPECT_EQ(error, std::strerror(EFBIG));

    const std::string text = read_file(file);
    EXPECT_LE(text.size(), 300u);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    ScriptParse p = parse_script(text);
    ASSERT_TRUE(p.ok()) << p.error;
    // Each input kept whole with its time, the first ones in order, and
    // neither the rest nor the end.
    ASSERT_GT(p.script.events.size(), 3u);
    ASSERT_LT(p.script.events.size(), 40u);
    for (size_t i = 0; i < p.script.events.size(); ++i) {
        const int n = int(i) + 1;
        EXPECT_EQ(p.script.events[i].time, pc::Nanos(n) * 123'456'789);
        EXPECT_EQ(p.script.events[i].dx, n);
        EXPECT_EQ(p.script.events[i].dy, -n);
    }
    // With no closing line in the file, the last "at" kept is that of the last input.
    EXPECT_EQ(p.script.end, p.script.events.back().time);
}

// --- the progress word -----------------------------------------------------

constexpr ProgressWord kWord{"G.BIN", 6};

std::string progress_file(uint16_t best) {
    std::string bytes = "ABCDEF  GH";
    // Low byte first, as read_progress_word puts it together: 0x1234 is stored as 0x34 at offset 6
    // and 0x12 at 7, over the two spaces.
    bytes[6] = char(best & 0xFF);
    bytes[7] = char(best >> 8);
    return bytes;
}

TEST(Recording, TheProgressWordIsReadAsTheProgramWouldReadIt) {
    TempDir dir;
    std::filesystem::create_directory(dir.path / "data");
    std::filesystem::create_directory(dir.path / "copies");
    dir.write("data/g.bin", progress_file(0x1234));
    pc::DosDrive drive(nullptr);
    drive.set_folder(dir.path / "data", dir.path / "copies");
    EXPECT_EQ(read_progress_word(drive, kWord), 0x1234);
    // The saved copy first: the word that is the copy's own.
    dir.write("copies/G.BIN", progress_file(77));
    // Offset and length of the bytes that are the copy's own, in the form ReplayProgress::prepare
    // writes; here the two bytes of the word at 6.
    dir.write("copies/G.BIN.written", "6 2\n");
    EXPECT_EQ(read_progress_word(drive, kWord), 77);
    // No such file, a file too short, a program without a record.
    EXPECT_EQ(read_progress_word(drive, {"X.BIN", 6}), std::nullopt);
    // The file has ten bytes, so a read at offset 9 yields one byte instead of two and counts as
    // no word.
    EXPECT_EQ(read_progress_word(drive, {"G.BIN", 9}), std::nullopt);
    EXPECT_EQ(read_progress_word(drive, {}), std::nullopt);
}

TEST(Recording, AReplayStartsFromItsBestWorldAndLeavesTheDataFolderAsItWas) {
    TempDir dir;
    dir.write("G.BIN", progress_file(3));
    std::filesystem::path scratch;
    {
        ReplayProgress replay;
        std::string error;
        // The two bytes differ, so a word stored in the wrong order would read back as 0x0509.
        ASSERT_TRUE(replay.prepare(dir.path, kWord, 0x0905, error)) << error;
        // A copy of the path, needed after the block has destroyed the object that owns the
        // folder.
        scratch = replay.folder();
        ASSERT_FALSE(scratch.empty());
        pc::DosDrive drive(nullptr);
        drive.set_folder(dir.path, replay.folder());
        drive.set_data_read_only(true);
        EXPECT_EQ(read_progress_word(drive, kWord), 0x0905);
        // The replay's save goes to the scratch copy; the rest of the file
        // is the data folder's.
        pc::Regs r;
        r.ax = 0x3D02;
        r.data = const_cast<char*>("G.BIN");
        drive.int21(r);
        ASSERT_FALSE(r.carry);
        const uint16_t handle = r.ax;
        r = {};
        // Function 0x4200 seeks from the start of the file; the cleared CX is the high half of the
        // offset.
        r.ax = 0x4200, r.bx = handle, r.dx = 6;
        drive.int21(r);
        uint8_t word[2] = {10, 0};
        r = {};
        r.ax = 0x4000, r.bx = handle, r.cx = 2, r.data = word;
        drive.int21(r);
        ASSERT_FALSE(r.carry);
        r = {};
        r.ax = 0x3E00, r.bx = handle;
        drive.int21(r);
        EXPECT_EQ(read_progress_word(drive, kWord), 10);
        EXPECT_EQ(read_file(dir.file("G.BIN")), progress_file(3));
    }
    EXPECT_FALSE(std::filesystem::exists(scratch)) << "the scratch folder goes with the replay";

    // A data folder without the file, or with one too short to hold the
    // word: nothing to prepare, and the program meets the file as it is.
    TempDir empty;
    ReplayProgress none;
    std::string error;
    EXPECT_TRUE(none.prepare(empty.path, kWord, 5, error));
    EXPECT_TRUE(none.folder().empty());
    // Seven bytes are left, enough for the word's low byte at 6 but not for its high byte at 7.
    empty.write("G.BIN", progress_file(3).substr(0, kWord.offset + 1));
    ReplayProgress cut;
    EXPECT_TRUE(cut.prepare(empty.path, kWord, 5, error));
    EXPECT_TRUE(cut.folder().empty());
}

}  // namespace
}  // namespace host
