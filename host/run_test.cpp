/*
 * Runs small programs through host::run() inside the test process and checks what a caller can see
 * of it: the exit code, the lines on the terminal, the files written, and what the program itself
 * found on the virtual PC. A typical test writes a script into a TempDir, passes run_main or
 * run_program an argument list and a game main, and compares the results. A GameMain takes and
 * returns nothing, so the mains below report through globals such as key_bytes, mouse_seen,
 * progress_seen and options_seen. These outlive a run, so a test that reads one should clear it
 * first. The last test starts no program: it holds the README's table against option_table.
 */
#include "host/run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "host/host_test_support.h"
#include "host/png.h"
#include "host/settings.h"
#include "pc/machine.h"

namespace host {
namespace {

using namespace host::testing;

// The loop has no end of its own. When the script is over, pc::ProgramExit comes out of hlt(), and
// run_on turns it into the exit code.
void halt_forever() {
    for (;;) pc::hlt();
}

// AX 0x4C07 is function 4Ch in AH and the exit code 7 in AL. Several tests below use this main as
// a tripwire: had the program been started, the code would be 7, so a 2 shows that the run was
// refused first.
void exit_with_7() {
    pc::Regs r;
    r.ax = 0x4C07;
    pc::interrupt(0x21, r);
}

// With interrupts off nothing can wake a halted processor, so the machine raises an error instead
// of waiting for ever. run_on catches it as a std::exception, neither a ProgramExit nor a
// HostError, and makes it code 1.
void halt_with_interrupts_off() {
    pc::cli();
    pc::hlt();
}

TEST(Run, BadOptionsEndWithCode2AndOneLine) {
    TempDir dir;
    std::string script = dir.write("s.txt", "wait 1\n");
    // These are faults of different stages: an unknown name, a missing value, a folder or script
    // that does not exist, a value given to an option that takes none, a word that is no option,
    // and an output file that cannot be created. They must all look alike to the caller.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--headless"},
        {"--data", (dir.path / "missing").string(), "--headless", script},
        {"--wav"},
        {"--no-mouse=yes"},
        {"stray"},
        {"--headless", dir.file("no_such_script.txt")},
        {"--headless", script, "--wav", (dir.path / "missing" / "x.wav").string()},
    };
    for (const auto& args : cases) {
        ::testing::internal::CaptureStderr();
        int code = run_main(args, &halt_forever);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << args[0];
        // Counting line ends catches both a silent failure (0) and a fault reported twice (2).
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // rfind with position 0 can match only at the very start, so this asks whether the line
        // begins with the program's name.
        EXPECT_EQ(err.rfind("test_program: ", 0), 0u) << err;
    }
}

TEST(Run, HelpListsTheOptions) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run_main({"--help"}, &halt_forever), 0);
    std::string out = ::testing::internal::GetCapturedStdout();
    // An option is looked for together with the name of its value, so renaming a value in
    // option_table fails here too.
    for (const char* option : {"--headless SCRIPT", "--data DIR", "--no-mouse", "--wav FILE", "--help"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
    // Last, where to read more: a program of the build tree names the
    // source's guide (an installed one its own, programs/install_test.sh).
    ASSERT_FALSE(out.empty());
    // The text ends with a line end, so the search starts one character before it and finds the
    // end of the line above. For "a\nb\n" (size 4) it starts at 2, finds 1, and substr(2) gives
    // "b\n".
    const std::string last = out.substr(out.rfind('\n', out.size() - 2) + 1);
    EXPECT_EQ(last, "See also: man 6 kestralunde, and the player's guide " KL_SOURCE_DIR "/docs/guide.md\n");
}

TEST(Run, ABadScriptLineIsReportedWithItsNumberBeforeTheProgramRuns) {
    TempDir dir;
    // The first two lines are good and the third names a button that is not accepted, so the
    // reported number must be 3.
    std::string script = dir.write("s.txt", "wait 1\nkey Space\nmouse click middle\n");
    ::testing::internal::CaptureStderr();
    // The whole script is checked before the main is called. A fault found only when its line came
    // due would be too late here, since this program ends at once with 7.
    int code = run_main({"--headless", script}, &exit_with_7);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("s.txt:3: "), std::string::npos) << err;
}

TEST(Run, AFaultOfTheProgramEndsTheRunWithCode1AndItsReason) {
    TempDir dir;
    std::string script = dir.write("s.txt", "wait 2\n");
    ::testing::internal::CaptureStderr();
    // The script would go on for two seconds and then end with 0. The fault comes first, and its
    // code 1 stands, because run_on lets finish() replace only a 0.
    int code = run_main({"--headless", script}, &halt_with_interrupts_off);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("hlt"), std::string::npos) << err;
}

TEST(Run, BadScriptsEndWithCode2AndOneClearLine) {
    TempDir dir;
    // The cases strain the reader as well as the message. /dev/zero never ends, so reading has to
    // stop at a limit. 700000 seconds is more than the 604800 of a week. The word of 1 MiB must be
    // cut short to fit the line. In fail.txt the first line is accepted and the second refused, so
    // G.BIN has to be in the default data folder.
    const struct {
        std::string script;
        std::string said;  // a part of the line
    } cases[] = {
        {dir.path.string(), "is a folder, not a script"},
        {"/dev/zero", "longer than 64 MiB"},
        {dir.write("control.txt", "wait 1\nkey \x1B]0;title\x07\n"), "control.txt:2: a control character (0x1B)"},
        {dir.write("week.txt", "wait 1\nwait 700000\n"), "week.txt:2: the script would run past a week"},
        {dir.write("word.txt", "wait 1\n" + std::string(1 << 20, 'w') + "\n"), "word.txt:2: unknown command \"www"},
        {dir.write("fail.txt", "fail G.BIN read\nfail NOPE.BIN read\nwait 1\n"),
         "fail.txt:2: fail: \"NOPE.BIN\" is not a file of the data folder " + default_data_folder().string()},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        int code = run_main({"--headless", c.script}, &exit_with_7);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << err.substr(0, 300);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err.substr(0, 300);
        EXPECT_EQ(err.rfind("test_program: ", 0), 0u) << err.substr(0, 300);
        EXPECT_NE(err.find(c.said), std::string::npos) << err.substr(0, 300);
        // The limit covers the path and the reason together. With it, the word of a million
        // letters cannot flood the terminal; the failure messages above are cut to 300 characters
        // for the same reason.
        EXPECT_LT(err.size(), 300u);
        // Only printable ASCII and the line end may come out. The escape sequence in control.txt
        // would otherwise reach the player's terminal and act there.
        for (char ch : err) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << err;
    }
}

// --- headless runs and the player's saved copy -----------------------------

uint16_t progress_seen;

// Reads the progress word of G.BIN, then writes 0x0202 there.
void read_then_save_progress() {
    static char name[] = "G.BIN";
    pc::Regs r;
    // AH 3Dh opens a file, and AL 2 asks for reading and writing, as one handle serves both below.
    r.ax = 0x3D02;
    r.data = name;
    pc::interrupt(0x21, r);
    uint16_t h = r.ax;
    // AX 4200h moves to an offset counted from the file's start, given in CX:DX. 40960 fits in DX,
    // so CX is 0. The registers are cleared first because the call before has left its results in
    // them.
    auto seek = [&] {
        r = pc::Regs{};
        r.ax = 0x4200, r.bx = h, r.cx = 0, r.dx = 40960;
        pc::interrupt(0x21, r);
    };
    seek();
    uint8_t word[2] = {};
    r = pc::Regs{};
    r.ax = 0x3F00, r.bx = h, r.cx = 2, r.data = word;
    pc::interrupt(0x21, r);
    // The word is stored low byte first: bytes 1 and 1 give 0x0101, which is 257.
    progress_seen = uint16_t(word[0] | word[1] << 8);
    // Reading two bytes moved the file position to 40962. Without this second seek the write would
    // land after the word instead of on it.
    seek();
    uint8_t next[2] = {2, 2};
    r = pc::Regs{};
    r.ax = 0x4000, r.bx = h, r.cx = 2, r.data = next;
    pc::interrupt(0x21, r);
    r.ax = 0x3E00, r.bx = h;
    pc::interrupt(0x21, r);
    halt_forever();
}

TEST(Headless, ARunReadsAndWritesProgressInTheDataFolderGivenNeverInTheSavedCopy) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "data");
    std::filesystem::create_directories(dir.path / "xdg" / "kestralunde");
    // 40962 bytes put the progress word, at 40960, in the last two, so substr(40960) further down
    // is exactly that word.
    std::string g(40962, 'g');
    g[40960] = 1, g[40961] = 1;
    dir.write("data/G.BIN", g);
    g[40960] = 9, g[40961] = 9;
    // The saved copy holds 9 and 9 where the data folder holds 1 and 1. A run that took the wrong
    // file would therefore see 0x0909.
    const std::string saved = dir.write("xdg/kestralunde/G.BIN", g);
    dir.write("xdg/kestralunde/G.BIN.written", "40960 2\n");
    ScopedEnv xdg("XDG_DATA_HOME", (dir.path / "xdg").string());
    std::string script = dir.write("s.txt", "wait 1\n");
    progress_seen = 0;
    // The folder is named with --data, and XDG_DATA_HOME points at the saved copy at the same
    // time, so both are within reach and the run has to choose.
    ASSERT_EQ(run_main({"--headless", script, "--data", (dir.path / "data").string()}, &read_then_save_progress), 0);
    EXPECT_EQ(progress_seen, 0x0101) << "the data folder's G.BIN";
    std::string after = read_file(dir.file("data/G.BIN"));
    EXPECT_EQ(after.substr(40960), "\x02\x02");
    EXPECT_EQ(read_file(saved), g) << "the saved copy untouched";
}

TEST(Run, ExitCodes) {
    TempDir dir;
    std::string script = dir.write("s.txt", "wait 2\n");
    EXPECT_EQ(run_main({"--headless", script}, &halt_forever), 0);  // the script ended
    EXPECT_EQ(run_main({"--headless", script}, &exit_with_7), 7);   // the program ended first
    // A script of nothing but a comment has no time in it. It counts as a good script that ends at
    // once, not as a fault.
    std::string empty = dir.write("empty.txt", "# nothing\n");
    EXPECT_EQ(run_main({"--headless", empty}, &halt_forever), 0);
}

// --- what the headless host does with time ----------------------------

struct KeyByte {
    uint8_t byte;
    pc::Nanos time;
};
std::vector<KeyByte> key_bytes;
pc::Nanos end_time;
pc::Nanos computing_took = 0;

// The handler of interrupt 9. It reads the scan code, then acknowledges it by raising bit 7 of
// port 0x61 and putting the old value back. The last write tells the interrupt controller that the
// interrupt is done; without it no further key would come through.
void record_key(pc::Regs&) {
    uint8_t b = pc::in8(0x60);
    uint8_t c = pc::in8(0x61);
    pc::out8(0x61, c | 0x80);
    pc::out8(0x61, c);
    key_bytes.push_back({b, pc::Machine::current().now()});
    pc::out8(0x20, 0x20);
}

void key_recorder() {
    pc::Regs r;
    // AH 25h sets an interrupt vector, AL 9 is the keyboard's, and DS:DX holds the handler's
    // address.
    r.ax = 0x2509;
    pc::FarPtr p = pc::code_address(&record_key);
    r.ds = p.segment;
    r.dx = p.offset;
    pc::interrupt(0x21, r);
    // Computing takes no PC time.
    pc::Nanos before = pc::Machine::current().now();
    // If a port write cost PC time, a hundred thousand of them would show in computing_took. The
    // test wants exactly 0.
    for (int i = 0; i < 100000; ++i) pc::out8(0x3F2, 0x0C);
    computing_took = pc::Machine::current().now() - before;
    try {
        halt_forever();
    } catch (const pc::ProgramExit&) {
        // The end of the script arrives here as an exception out of hlt(), the last moment at
        // which the program can read the clock. It is thrown on so that run_on still gets the exit
        // code.
        end_time = pc::Machine::current().now();
        throw;
    }
}

TEST(Headless, InputArrivesAtItsScriptTimeAndTheRunEndsWithTheScript) {
    TempDir dir;
    // "key" presses a key and lets it go 50 ms later, and the next wait counts from there: Left
    // goes down at 1000 ms and up at 1050, A down at 1550 and up at 1600.
    std::string script = dir.write("s.txt", "wait 1\nkey Left\nwait 0.5\nkey A\n");
    key_bytes.clear();
    // Starts at something other than 0, so that the 0 expected below must have been written by
    // key_recorder.
    computing_took = 1;
    ASSERT_EQ(run_main({"--headless", script}, &key_recorder), 0);
    const pc::Nanos ms = 1'000'000;
    // Left is an extended key and sends 0xE0 before its code, both on press and on release. A
    // release is the press code plus 0x80: 0x4B becomes 0xCB, and 0x1E becomes 0x9E.
    const std::pair<uint8_t, pc::Nanos> want[] = {
        {0xE0, 1000 * ms}, {0x4B, 1000 * ms}, {0xE0, 1050 * ms}, {0xCB, 1050 * ms},
        {0x1E, 1550 * ms}, {0x9E, 1600 * ms},
    };
    // Must stop the test when it fails, since the loop uses the index of key_bytes for want as
    // well.
    ASSERT_EQ(key_bytes.size(), std::size(want));
    for (size_t i = 0; i < key_bytes.size(); ++i) {
        EXPECT_EQ(key_bytes[i].byte, want[i].first) << i;
        // Each byte waits for the one before it to be taken: within a millisecond.
        EXPECT_GE(key_bytes[i].time, want[i].second) << i;
        EXPECT_LT(key_bytes[i].time, want[i].second + ms) << i;
    }
    EXPECT_EQ(computing_took, 0u);
    // The last release is the script's last event, at 1600 ms. The run has to deliver it before
    // ending, yet may not linger.
    EXPECT_GE(end_time, 1600 * ms);
    EXPECT_LT(end_time, 1650 * ms);
}

TEST(Headless, AKeyHeldDownRepeatsAsTheKeyboardRepeatsUntilItIsLetUp) {
    TempDir dir;
    std::string script = dir.write("s.txt", "wait 0.1\ndown A\nwait 1.1\nup A\n");
    key_bytes.clear();
    ASSERT_EQ(run_main({"--headless", script}, &key_recorder), 0);
    // The make code at once, a repeat after 500 ms and then 10.9 a second,
    // the break code when the script lets the key up.
    const pc::Nanos down = 100'000'000, up = 1200'000'000;
    std::vector<pc::Nanos> want = {down};
    // The key goes down at 100 ms, so the repeats start at 600 ms and come about 92 ms apart: the
    // seventh falls near 1150 ms and an eighth would be past the release at 1200. With the first
    // press that makes eight entries.
    for (pc::Nanos t = down + pc::Keyboard::kRepeatDelay; t < up; t += pc::Keyboard::kRepeatPeriod)
        want.push_back(t);
    // One more than want, for the release, which is checked by itself after the loop.
    ASSERT_EQ(key_bytes.size(), want.size() + 1);
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(key_bytes[i].byte, 0x1E) << i;
        EXPECT_GE(key_bytes[i].time, want[i]) << i;
        EXPECT_LT(key_bytes[i].time, want[i] + 1'000'000) << i;
    }
    EXPECT_EQ(key_bytes.back().byte, 0x9E);
    EXPECT_GE(key_bytes.back().time, up);
    EXPECT_LT(key_bytes.back().time, up + 1'000'000);
}

// What the mouse driver reported at the end of a run. The movement is signed, since leftwards and
// upwards count as negative.
struct MouseSeen {
    uint16_t left_presses, buttons;
    int16_t dx, dy;
};
MouseSeen mouse_seen;

void mouse_recorder() {
    pc::Regs r;
    // Function 0 resets the driver, so the counts read at the end belong to this run alone.
    r.ax = 0;
    pc::interrupt(0x33, r);
    try {
        halt_forever();
    } catch (const pc::ProgramExit&) {
        // The driver is asked here, after the script's last command. The machine is still whole
        // while the exception is being handled: run_on takes the host away only after the main has
        // been left.
        pc::Regs q;
        q.ax = 5;  // presses of the left button
        q.bx = 0;
        pc::interrupt(0x33, q);
        // Function 5 answers in the registers it was asked in: BX, which chose the button, returns
        // its presses, and AX the buttons held now, bit 0 for the left and bit 1 for the right.
        mouse_seen.left_presses = q.bx;
        mouse_seen.buttons = q.ax;
        q.ax = 0x0B;
        pc::interrupt(0x33, q);
        // Function 0Bh gives the movement since it was last asked, as 16-bit two's complement,
        // hence the casts: 0xFFFC is -4.
        mouse_seen.dx = int16_t(q.cx);
        mouse_seen.dy = int16_t(q.dx);
        throw;
    }
}

TEST(Headless, MouseCommandsReachTheDriver) {
    TempDir dir;
    std::string script = dir.write(
        "s.txt", "wait 0.1\nmouse move 10 -4\nmouse click left\nmouse move -3 0\nmouse down right\nwait 0.1\n");
    mouse_seen = {};
    ASSERT_EQ(run_main({"--headless", script}, &mouse_recorder), 0);
    EXPECT_EQ(mouse_seen.left_presses, 1);
    EXPECT_EQ(mouse_seen.buttons, 2);  // the left one up again, the right one held
    // The two moves add up: 10 - 3 is 7 across, and -4 + 0 is -4 down.
    EXPECT_EQ(mouse_seen.dx, 7);
    EXPECT_EQ(mouse_seen.dy, -4);
}

// --- sound ---------------------------------------------------------

void play_440() {
    // The timer's clock of about 1193182 Hz divided by 2712 gives the 439.96.
    const uint16_t divisor = 2712;  // 439.96 Hz
    // Prepares timer channel 2 for a square wave, with the divisor to follow low byte first: 2712
    // is 0x0A98, so 0x98 and then 0x0A.
    pc::out8(0x43, 0xB6);
    pc::out8(0x42, divisor & 0xFF);
    pc::out8(0x42, divisor >> 8);
    // Bit 0 lets the timer channel run and bit 1 connects it to the speaker. The other bits of the
    // port are kept as they were.
    pc::out8(0x61, pc::in8(0x61) | 3);
    halt_forever();
}

TEST(Headless, TheWavHoldsTheProgrammedTone) {
    TempDir dir;
    std::string script = dir.write("s.txt", "wait 1\n");
    std::string wav = dir.file("tone.wav");
    ASSERT_EQ(run_main({"--headless", script, "--wav", wav}, &play_440), 0);
    int rate = 0;
    std::vector<int16_t> s = wav_samples(wav, &rate);
    ASSERT_EQ(rate, 48000);
    ASSERT_GE(s.size(), 47900u);  // a second, to the last frame
    ASSERT_LE(s.size(), 48000u);
    // The pitch is measured between 0.1 s and 0.9 s, away from the start and the end of the sound,
    // where it may not be steady.
    EXPECT_NEAR(crossing_frequency(s, 4800, 43200, rate), 439.96, 2.0);
    // The right pitch alone could come from a barely audible signal, so the loudest sample must
    // have some strength too.
    EXPECT_GT(*std::max_element(s.begin(), s.end()), 6000);
}

// A sound capture that cannot be written (a full disk) ends the run with
// code 1 and one line naming the file and the reason.
TEST(Headless, ASoundCaptureThatCannotBeWrittenIsNamed) {
    TempDir dir;
    std::string script = dir.write("s.txt", "wait 1\n");
    ::testing::internal::CaptureStderr();
    // /dev/full can be opened, but writing to it fails with "no space left". So the option itself
    // is good, and the failure belongs to the run: code 1, not the 2 of a path that cannot be
    // created.
    int code = run_main({"--headless", script, "--wav", "/dev/full"}, &play_440);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, "test_program: cannot write the sound capture: /dev/full: " +
                       std::string(std::strerror(ENOSPC)) + "\n");
}

TEST(Headless, AShotThatCannotBeWrittenEndsTheRunWithCode1) {
    TempDir dir;
    InFolder in(dir.path);
    // The path is relative and stays below the current folder, so the script is accepted. The
    // missing folder shows only when the shot is taken, which makes it code 1 and names the
    // script's line.
    std::string script = dir.write("s.txt", "wait 0.1\nshot no/such/folder/x.png\n");
    ::testing::internal::CaptureStderr();
    int code = run_main({"--headless", script}, &halt_forever);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, "test_program: script line 2: cannot write no/such/folder/x.png: " +
                       std::string(std::strerror(ENOENT)) + "\n");
}

int runs_begun = 0;
void count_the_run() {
    // Counted before anything else happens, so a 0 means that the main was never entered.
    ++runs_begun;
    halt_forever();
}

// A recording that names a file outside the folder it is played in, or one
// that is no picture, is refused before anything runs: the player's saved
// progress (here G.BIN) is never a shot's to replace.
TEST(Headless, AShotOutsideTheCurrentFolderIsRefusedBeforeTheRun) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "home");
    InFolder in(dir.path / "home");
    const std::string progress(40962, 'g');
    dir.write("home/G.BIN", progress);
    // Real content in place of a picture: if a refused shot were written after all, the comparison
    // after the loop would show it.
    dir.write("outside.png", "not yet");
    // Three ways to go wrong: a name in the folder that is no picture's, an absolute path, and a
    // path that climbs out through "..". The last two name the same file.
    for (const std::string& name :
         {std::string("G.BIN"), dir.file("outside.png"), std::string("../outside.png")}) {
        SCOPED_TRACE(name);
        const std::string script =
            dir.write("rec.txt", "program test_program\nat 1\nshot " + name + "\nat 2\n");
        runs_begun = 0;
        ::testing::internal::CaptureStderr();
        int code = run_main({"--headless", script}, &count_the_run);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2);
        EXPECT_EQ(runs_begun, 0);
        // Compares the line up to the quoted name and leaves the wording of the reason free. The
        // shot stands on the third line of the recording, hence the 3.
        EXPECT_EQ(err.rfind("test_program: " + script + ":3: shot: \"" + printable(name) + "\" ", 0), 0u)
            << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_EQ(read_file(dir.file("home/G.BIN")), progress);
    EXPECT_EQ(read_file(dir.file("outside.png")), "not yet");
    // A plain name is taken, into the current folder.
    const std::string script = dir.write("plain.txt", "wait 0.1\nshot plain.png\n");
    EXPECT_EQ(run_main({"--headless", script}, &count_the_run), 0);
    // The loop left the count at 0, so the 1 is this run's.
    EXPECT_EQ(runs_begun, 1);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(read_png(dir.path / "home" / "plain.png", pixels, w, h));
}

// --- recordings ----------------------------------------------------------

int run_program(std::vector<std::string> args, const Program& program) {
    // The name goes in front as argv[0]. This must come before the pointers are taken, because
    // inserting moves the strings that argv points into.
    args.insert(args.begin(), program.name);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return host::run(int(argv.size()), argv.data(), program);
}

pc::MachineOptions options_seen;

void note_options() {
    // Taken from the running machine, so it shows the options after the script's header and the
    // command line have both been applied.
    options_seen = pc::Machine::current().options();
    halt_forever();
}

TEST(Recordings, ARunRecordedHeadlessRecordsTheSameWhenReplayed) {
    TempDir dir;
    const std::string script = dir.write(
        "s.txt", "wait 0.5\nkey Left\ntype ok\nmouse move 10 -4\nmouse click left\nwait 0.25\ndown Keypad 4\n"
                 "wait 0.7\nup Keypad 4\nfail G.BIN read\nwait 1\n");
    const std::string first = dir.file("first.txt"), second = dir.file("second.txt");
    ASSERT_EQ(run_main({"--headless", script, "--record", first}, &mouse_recorder), 0);
    ASSERT_EQ(run_main({"--headless", first, "--record", second}, &mouse_recorder), 0);
    // The first file uses absolute "at" times where the script had waits. That replaying it gives
    // the same bytes shows that nothing shifts or is lost on the way.
    EXPECT_EQ(read_file(second), read_file(first));
    // The recording lays the script's commands out on absolute times, each
    // key its press and its release, and ends when the run did.
    EXPECT_EQ(read_file(first),
              "# A recording of test_program: test_program --headless FILE plays it again.\n"
              "program test_program\nspeed period\nmouse present\n"
              "at 0.5\ndown Left\nat 0.55\nup Left\ndown O\nat 0.6\nup O\nat 0.65\ndown K\nat 0.7\nup K\n"
              "at 0.75\nmouse move 10 -4\nmouse down left\nat 0.8\nmouse up left\nat 1.05\ndown Keypad 4\n"
              "at 1.75\nup Keypad 4\nfail G.BIN read\nat 2.75\n");
}

// Ends itself at Esc, as the game does at its quit prompt.
void exit_at_escape() {
    while (pc::in8(0x60) != 0x01) pc::hlt();
    pc::Regs r;
    // Code 0 is also what a finished script gives, so the exit code cannot tell which of the two
    // ended the run. The last line of the recording can.
    r.ax = 0x4C00;
    pc::interrupt(0x21, r);
}

// The program's own end at an input's time: the recording still ends on
// the line of the run's end, and replays to it.
TEST(Recordings, ARunTheProgramEndsAtAnInputEndsOnTheLineOfItsEnd) {
    TempDir dir;
    // The script would last until 2.55 s, but the program ends when Escape goes down at 1.55. The
    // recording therefore closes with a second "at 1.55", though no time has passed since the line
    // before.
    const std::string script = dir.write("s.txt", "wait 0.5\nkey F10\nwait 1\ndown Escape\nwait 1\n");
    const std::string first = dir.file("first.txt"), second = dir.file("second.txt");
    ASSERT_EQ(run_main({"--headless", script, "--record", first}, &exit_at_escape), 0);
    EXPECT_EQ(read_file(first),
              "# A recording of test_program: test_program --headless FILE plays it again.\n"
              "program test_program\nspeed period\nmouse present\n"
              "at 0.5\ndown F10\nat 0.55\nup F10\nat 1.55\ndown Escape\nat 1.55\n");
    ASSERT_EQ(run_main({"--headless", first, "--record", second}, &exit_at_escape), 0);
    EXPECT_EQ(read_file(second), read_file(first));
}

TEST(Recordings, TheHeaderChoosesTheMachineAndNoOptionMayGainsayIt) {
    TempDir dir;
    const std::string fast = dir.write("fast.txt", "speed fast\nmouse absent\nat 0.1\n");
    options_seen = {};
    ASSERT_EQ(run_main({"--headless", fast}, &note_options), 0);
    EXPECT_EQ(options_seen.speed, pc::Speed::fast);
    EXPECT_FALSE(options_seen.mouse);
    // Options that agree are welcome.
    ASSERT_EQ(run_main({"--headless", fast, "--speed", "fast", "--no-mouse"}, &note_options), 0);

    // The expected lines begin with the bare file name to be readable here. Line numbers count
    // comments too: in other.txt the program line is the second.
    const struct {
        std::string script;
        std::vector<std::string> options;
        std::string said;
    } refused[] = {
        {dir.write("other.txt", "# made elsewhere\nprogram play_ega\nat 1\n"), {},
         "other.txt:2: a recording of play_ega, which test_program cannot play; play it with play_ega"},
        {fast, {"--speed", "period"}, "fast.txt:1: recorded at --speed fast, which --speed period would not replay"},
        {dir.write("mouse.txt", "mouse present\n"), {"--no-mouse"},
         "mouse.txt:1: recorded with a mouse, which --no-mouse would not replay"},
        {dir.write("best.txt", "best 7\n"), {}, "best.txt:1: best: test_program keeps no progress record"},
    };
    for (const auto& c : refused) {
        std::vector<std::string> args = {"--headless", c.script};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ::testing::internal::CaptureStderr();
        int code = run_main(args, &exit_with_7);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << err;
        // The bare name is cut off at the first colon and the script's full path put in its place:
        // "fast.txt:1: ..." becomes the path followed by ":1: ...".
        EXPECT_EQ(err, "test_program: " + c.script + c.said.substr(c.said.find(':')) + "\n");
    }
}

TEST(Recordings, AReplayStartsFromTheRecordedBestWorldAndKeepsItsSavesToItself) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "data");
    std::string g(40962, 'g');
    g[40960] = 1, g[40961] = 1;
    dir.write("data/G.BIN", g);
    // The last member says that the game keeps its best world in G.BIN at 40960. It is what allows
    // a "best" line; for a program without it such a line is a fault, as the test above shows.
    const Program program{"play_test", &read_then_save_progress, nullptr, nullptr, {"G.BIN", 40960}};
    const std::string data = (dir.path / "data").string();
    // A recording of a run says where it started.
    const std::string first = dir.file("first.txt");
    ASSERT_EQ(run_program({"--headless", dir.write("s.txt", "wait 1\n"), "--data", data, "--record", first}, program), 0);
    // The bytes 1 and 1 are 0x0101, so the header says 257. It has to be read before the game
    // runs, as the game then overwrites the word.
    EXPECT_NE(read_file(first).find("\nbest 257\n"), std::string::npos) << read_file(first);
    EXPECT_EQ(read_file(dir.file("data/G.BIN")).substr(40960), "\x02\x02") << "a plain script writes the data folder";

    // A replay starts from the recorded world, whatever the folder holds,
    // and leaves it as it was.
    const std::string recording = dir.write("rec.txt", "program play_test\nbest 1234\nat 1\n");
    std::filesystem::create_directories(dir.path / "tmp");
    // Points temporary files at an empty folder of the test's own, so that anything a replay
    // forgets there can be seen at the end.
    ScopedEnv tmp("TMPDIR", dir.file("tmp"));
    progress_seen = 0;
    ASSERT_EQ(run_program({"--headless", recording, "--data", data}, program), 0);
    // The data folder holds 0x0202, or 514, by now, so 1234 can only have come from the
    // recording's header.
    EXPECT_EQ(progress_seen, 1234);
    EXPECT_EQ(read_file(dir.file("data/G.BIN")).substr(40960), "\x02\x02");
    // Its recording names the same start.
    const std::string again = dir.file("again.txt");
    ASSERT_EQ(run_program({"--headless", recording, "--data", data, "--record", again}, program), 0);
    EXPECT_NE(read_file(again).find("\nbest 1234\n"), std::string::npos) << read_file(again);
    // Nothing of it is left behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path / "tmp"));
}

TEST(Recordings, ARecordingThatCannotBeWrittenEndsWithCode2BeforeTheRun) {
    TempDir dir;
    ::testing::internal::CaptureStderr();
    int code = run_main({"--headless", dir.write("s.txt", "wait 1\n"), "--record", dir.file("no/such/rec.txt")},
                        &exit_with_7);
    std::string err = ::testing::internal::GetCapturedStderr();
    // The file is opened before the main is called: a program that had run would have given 7.
    EXPECT_EQ(code, 2);
    EXPECT_EQ(err, "test_program: --record: cannot write " + dir.file("no/such/rec.txt") + ": " +
                       std::strerror(ENOENT) + "\n");
}

// --- the settings file ---------------------------------------------------------

std::optional<Options> window_options;
// Stands in for the window host: it keeps the options run() hands over and returns 0 without
// calling the program's main, so no window system is needed.
int note_window_options(const Options& o, const pc::MachineOptions&, const Program&) {
    window_options = o;
    return 0;
}
const Program windowed{"test_program", &halt_forever, &note_window_options};

// Points XDG_CONFIG_HOME into the test's own folder, so that the settings file of whoever runs the
// tests is neither read nor written. dir must stay the first member: the other two are built from
// its path, and members are initialised in the order they are declared.
struct SettingsRun : ::testing::Test {
    TempDir dir;
    ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
    const std::filesystem::path file = dir.path / "config" / "kestralunde" / "kestralunde.conf";
    void settings(const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        // Replaces what the file held. The stream is a temporary and closes at the end of the
        // statement, so the text is on the disk before the next run starts.
        std::ofstream(file) << text;
    }
    // The options the window was given, or none when it was not opened.
    std::optional<Options> in_window(const std::vector<std::string>& args, int code = 0) {
        // Without this, the options of an earlier run would pass for those of a run that never
        // opened the window.
        window_options.reset();
        EXPECT_EQ(run_program(args, windowed), code);
        return window_options;
    }
};

TEST_F(SettingsRun, TheFileFirstThenTheCommandLine) {
    settings("# mine\nscale = 2\nvolume = 40\nfullscreen = yes\nspeed = fast\n");
    std::optional<Options> o = in_window({});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->scale, 2);
    EXPECT_EQ(o->volume, 40);
    EXPECT_EQ(o->fullscreen, true);
    EXPECT_EQ(o->speed, pc::Speed::fast);
    EXPECT_EQ(o->settings_file, file);

    o = in_window({"--scale", "4", "--window", "--speed=period"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->scale, 4);
    EXPECT_EQ(o->volume, 40) << "what the command line leaves, the file says";
    // A definite no from --window, unlike the empty value under --no-config below, which leaves
    // the window as it was.
    EXPECT_EQ(o->fullscreen, false);
    EXPECT_EQ(o->speed, pc::Speed::period);

    o = in_window({"--no-config"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->scale, 0);
    EXPECT_EQ(o->volume, 100);
    EXPECT_FALSE(o->fullscreen);
    EXPECT_TRUE(o->settings_file.empty()) << "no settings file, no window's state";

    const std::string other = dir.write("other.conf", "volume = 7\n");
    o = in_window({"--config", other});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->volume, 7);
    // The default file says scale = 2. The 0 shows that --config takes the place of that file and
    // does not add to it.
    EXPECT_EQ(o->scale, 0) << "the other file alone";
    EXPECT_EQ(o->settings_file, other);
}

TEST_F(SettingsRun, ABadLineIsSaidInOneLineAndTheGameStartsWithoutIt) {
    // A good line, a bad value, and an option that belongs to the command line alone. The first
    // must count although the other two are refused.
    settings("scale = 2\nvolume = loud\nheadless = game.txt\n");
    ::testing::internal::CaptureStderr();
    std::optional<Options> o = in_window({});
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(o) << said;
    EXPECT_EQ(o->scale, 2);
    EXPECT_EQ(o->volume, 100);
    EXPECT_FALSE(o->headless);
    EXPECT_EQ(said, "test_program: " + file.string() +
                        ":2: volume: a whole number from 0 to 100, not loud (line ignored)\n"
                        "test_program: " +
                        file.string() +
                        ":3: headless: only on the command line (every start would run "
                        "the script, never the window) (line ignored)\n");

    // A settings file that cannot be read.
    std::filesystem::remove(file);
    // A folder in the file's place cannot be read as a file by any user, whereas a file without
    // read permission could still be read by root.
    std::filesystem::create_directory(file);
    ::testing::internal::CaptureStderr();
    o = in_window({"--scale", "3"});
    const std::string unreadable = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(o) << unreadable;
    EXPECT_EQ(o->scale, 3);
    EXPECT_EQ(unreadable, "test_program: cannot read the settings file " + file.string() +
                              ": it is a folder; going on without it\n");
}

TEST_F(SettingsRun, AHeadlessRunReadsNoneUnlessConfigNamesOne) {
    // Both settings differ from the defaults, so either of them would show if the headless run
    // picked up the file unasked.
    settings("speed = fast\nno-mouse = yes\n");
    const std::string script = dir.write("s.txt", "wait 0.1\n");
    options_seen = {};
    ASSERT_EQ(run_main({"--headless", script}, &note_options), 0);
    EXPECT_EQ(options_seen.speed, pc::Speed::period);
    EXPECT_TRUE(options_seen.mouse);
    ASSERT_EQ(run_main({"--headless", script, "--config", file.string()}, &note_options), 0);
    EXPECT_EQ(options_seen.speed, pc::Speed::fast);
    EXPECT_FALSE(options_seen.mouse);
    // The order of precedence also holds for a file named with --config: its "fast" gives way to
    // the option.
    ASSERT_EQ(run_main({"--headless", script, "--config", file.string(), "--speed", "period"}, &note_options),
              0);
    EXPECT_EQ(options_seen.speed, pc::Speed::period);
}

TEST_F(SettingsRun, WriteConfigWritesOnceAndTheSecondRefuses) {
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(in_window({"--write-config"})) << "the game does not start";
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "test_program: wrote the settings file " + file.string() + "\n");
    const std::string written = read_file(file.string());
    // The template lists the defaults as comments, so a freshly written file changes nothing until
    // a line is uncommented.
    EXPECT_NE(written.find("\n#volume = 100\n"), std::string::npos) << written;
    ::testing::internal::CaptureStderr();
    // The window stays closed here as well, but with code 1: the options are good, and it is the
    // writing that is refused, to keep a player's edited file.
    EXPECT_FALSE(in_window({"--write-config"}, 1));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "test_program: --write-config: " + file.string() + " is there already; it stays as it is\n");
    EXPECT_EQ(read_file(file.string()), written);
    // --config names where.
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(in_window({"--write-config", "--config", dir.file("mine.conf")}));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(read_file(dir.file("mine.conf")), settings_template(dir.file("mine.conf")));
    // What cannot go together, and the page, which has no settings file.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--write-config", "--no-config"},
                                                 {"--config", dir.file("mine.conf"), "--no-config"}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(in_window(args, 2));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    std::vector<std::string> args = {"page", "--config", dir.file("mine.conf")};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Options o;
    ::testing::internal::CaptureStderr();
    // The last parameter is left at Settings::none, the case of a host without a settings file.
    // There --config is an error and is not quietly ignored.
    EXPECT_EQ(take_options(int(argv.size()), argv.data(), "page", o), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "page: --config: page reads no settings file (see --help)\n");
}

}  // namespace
// The README's table of options lists exactly the options of the table
// that parsing and --help follow, with the same value names.
TEST(Run, TheReadmeListsEveryOptionOnce) {
    std::ifstream readme(std::string(KL_SOURCE_DIR) + "/README.md");
    std::vector<std::string> listed;
    for (std::string line; std::getline(readme, line);) {
        // Only table rows that start with an option in backquotes count; headings and running text
        // are passed over.
        if (line.rfind("| `--", 0) != 0) continue;
        // The option's name starts at index 3, after the bar, the space and the backquote. The
        // cell runs to the closing backquote, so its length is that position less 3.
        std::string cell = line.substr(3, line.find('`', 3) - 3);
        // A bar inside a Markdown table cell is written with a backslash before it. "a\|b" becomes
        // "a|b", the form that option_table uses.
        for (size_t at; (at = cell.find("\\|")) != std::string::npos;) cell.replace(at, 2, "|");
        // And whether a settings file may hold it.
        listed.push_back(
            cell + (line.find("(command line only)") != std::string::npos ? " (command line only)" : ""));
    }
    std::vector<std::string> options;
    for (size_t i = 0; i < option_count; ++i)
        options.push_back(std::string(option_table[i].name) +
                          (option_table[i].value ? std::string(" ") + option_table[i].value : "") +
                          (option_table[i].in_file ? "" : " (command line only)"));
    // Comparing whole vectors also checks the order and finds an option listed twice. A README
    // that cannot be opened leaves the list empty and fails here.
    EXPECT_EQ(listed, options);
}

}  // namespace host
