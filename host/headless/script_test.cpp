#include "host/headless/script.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "host/host_test_support.h"
#include "host/png.h"

namespace host {
namespace {

using Kind = ScriptEvent::Kind;
// Nanoseconds in a millisecond, so 50 * ms is the same span as kKeyHold.
constexpr pc::Nanos ms = 1'000'000;

// The fields not set here keep their defaults, which matters because events are compared field by
// field: a stray dx, button or file in a key event would make it unequal.
ScriptEvent key_event(pc::Nanos t, Kind kind, uint8_t code, bool extended, int line) {
    ScriptEvent e;
    e.time = t;
    e.kind = kind;
    e.key = {code, extended};
    e.line = line;
    return e;
}

// The clock runs so: wait 1.5 brings it to 1500 ms, key to 1550, wait 0.25 to 1800, the click to
// 1850 and the last wait to 1851. down, up, mouse move, shot and fail take no time, so the next
// command starts at the same moment.
TEST(Script, CommandsLaidOutOnTheTimeline) {
    ScriptParse p = parse_script(
        "# a comment line\n"
        "\n"
        "wait 1.5\n"
        "key Space   # trailing comment\n"
        "down Left\r\n"
        "wait 0.25\n"
        "up left\n"
        "mouse move -3 4\n"
        "mouse click right\n"
        "shot out/title screen.png\n"
        "fail a.bin read\n"
        "wait .001\n");
    // An assertion rather than an expectation: after a failed parse the comparisons below would
    // say nothing useful.
    ASSERT_TRUE(p.ok()) << p.error_line << ": " << p.error;
    const pc::Nanos t = 1500 * ms;
    std::vector<ScriptEvent> want = {
        key_event(t, Kind::key_down, 0x39, false, 4),
        key_event(t + 50 * ms, Kind::key_up, 0x39, false, 4),
        key_event(t + 50 * ms, Kind::key_down, 0x4B, true, 5),
        key_event(t + 300 * ms, Kind::key_up, 0x4B, true, 7),
    };
    ScriptEvent move;
    move.time = t + 300 * ms;
    move.kind = Kind::mouse_move;
    move.dx = -3;
    move.dy = 4;
    move.line = 8;
    want.push_back(move);
    ScriptEvent click;
    click.time = t + 300 * ms;
    click.kind = Kind::mouse_down;
    click.button = 1;
    click.line = 9;
    want.push_back(click);
    // The same object becomes the release: the button and the line stay, as both events come from
    // one command, and the time moves on by the 50 ms hold.
    click.time += 50 * ms;
    click.kind = Kind::mouse_up;
    want.push_back(click);
    ScriptEvent shot;
    shot.time = t + 350 * ms;
    shot.kind = Kind::shot;
    shot.file = "out/title screen.png";
    shot.line = 10;
    want.push_back(shot);
    ScriptEvent fail;
    fail.time = t + 350 * ms;
    fail.kind = Kind::fail;
    fail.file = "a.bin";
    fail.failure = pc::DosDrive::Failure::read;
    fail.line = 11;
    want.push_back(fail);

    // The sizes must agree before the loop, or an index could run past the end of the parsed
    // events.
    ASSERT_EQ(p.script.events.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(p.script.events[i], want[i]) << "event " << i;
    // The last event is at 1850 ms; the wait of 1 ms after it makes no event but still counts
    // towards the end.
    EXPECT_EQ(p.script.end, t + 351 * ms);
}

// A character stands for its key alone: H and # give the plain H and 3 keys, with no Shift event
// beside them. One blank or tab parts the command from its text.
TEST(Script, TypePressesEachCharactersKeyWithAPauseBetween) {
    for (const char* line : {"type Hi 2#\n", "type\tHi 2#\n"}) {
        ScriptParse p = parse_script(line);
        ASSERT_TRUE(p.ok()) << line << ": " << p.error;
        const uint8_t codes[] = {0x23, 0x17, 0x39, 0x03, 0x04};  // H i space 2 # (on the 3 key)
        ASSERT_EQ(p.script.events.size(), 10u);
        for (size_t i = 0; i < 5; ++i) {
            // A character takes 100 ms, so the 2, with i = 3, goes down at 300 ms as event 6 and
            // up at 350 ms as event 7.
            EXPECT_EQ(p.script.events[2 * i], key_event(i * 100 * ms, Kind::key_down, codes[i], false, 1));
            EXPECT_EQ(p.script.events[2 * i + 1],
                      key_event(i * 100 * ms + 50 * ms, Kind::key_up, codes[i], false, 1));
        }
        // The pause after the last character counts as well: five characters make 500 ms, though
        // the last release is at 450 ms.
        EXPECT_EQ(p.script.end, 500 * ms);
    }
}

// The events are kept as their commands and made when asked for: in order,
// by index in any order, and from a copy of the script, they are the same.
TEST(Script, EventsReadAlikeInOrderByIndexAndFromACopy) {
    // One script with the different ways a command is kept: text that makes several events,
    // presses and clicks that make two, and single events with a key, a motion or a name. The 12
    // events are 0 to 3 for type, 4 and 5 for key, 6 and 7 for the click, then 8 to 11 one a
    // command.
    ScriptParse p = parse_script("wait 1\ntype ab\nkey A\nmouse click left\nmouse move 3 -4\nshot s.png\n"
                                 "down Keypad 4\nfail G.BIN write\n");
    ASSERT_TRUE(p.ok()) << p.error;
    const pc::Nanos t = 1000 * ms;
    std::vector<ScriptEvent> want = {
        key_event(t, Kind::key_down, 0x1E, false, 2),             // a
        key_event(t + 50 * ms, Kind::key_up, 0x1E, false, 2),
        key_event(t + 100 * ms, Kind::key_down, 0x30, false, 2),  // b
        key_event(t + 150 * ms, Kind::key_up, 0x30, false, 2),
        key_event(t + 200 * ms, Kind::key_down, 0x1E, false, 3),  // key A
        key_event(t + 250 * ms, Kind::key_up, 0x1E, false, 3),
    };
    ScriptEvent button;
    button.kind = Kind::mouse_down;
    button.time = t + 250 * ms;
    button.line = 4;
    want.push_back(button);
    button.kind = Kind::mouse_up;
    button.time = t + 300 * ms;
    want.push_back(button);
    ScriptEvent move;
    move.kind = Kind::mouse_move;
    move.time = t + 300 * ms;
    move.dx = 3;
    move.dy = -4;
    move.line = 5;
    want.push_back(move);
    ScriptEvent shot;
    shot.kind = Kind::shot;
    shot.time = t + 300 * ms;
    shot.file = "s.png";
    shot.line = 6;
    want.push_back(shot);
    // The keypad's 4 and the left arrow share code 0x4B; the extended flag is what tells them
    // apart, false here and true for Left in the first test.
    want.push_back(key_event(t + 300 * ms, Kind::key_down, 0x4B, false, 7));  // the keypad's 4
    ScriptEvent fail;
    fail.kind = Kind::fail;
    fail.time = t + 300 * ms;
    fail.file = "G.BIN";
    fail.failure = pc::DosDrive::Failure::write;
    fail.line = 8;
    want.push_back(fail);

    EXPECT_EQ(p.script.events, want);
    // The iterator makes an event afresh at each step and equals end() once its cursor is done, so
    // this walk tries the cursor without operator[].
    std::vector<ScriptEvent> walked(p.script.events.begin(), p.script.events.end());
    EXPECT_EQ(walked, want);
    // Indexing goes on from the place of the last lookup, and a cursor can step forward but not
    // back. Asking in falling order therefore tries the case where that place already lies beyond
    // the event wanted.
    for (size_t i = want.size(); i-- > 0;) EXPECT_EQ(p.script.events[i], want[i]) << "event " << i;
    // From event 0 this jumps ahead to the fourth event of the type command, the release of b, so
    // the place within a command has to be right too.
    EXPECT_EQ(p.script.events[3], want[3]);
    EXPECT_EQ(p.script.events.back(), want.back());

    // The script is copied after it has been indexed, when it holds a remembered cursor with a
    // pointer to its own events. A copy or a moved script must not go on using the pointer to the
    // old object.
    auto copy = std::make_unique<Script>(p.script);
    Script moved = std::move(p.script);
    // Clearing the source after the move shows that the moved script owns what it reads.
    p.script = {};
    EXPECT_TRUE(p.script.events.empty());
    EXPECT_EQ(moved.events, want);
    Script copied = *copy;
    copy.reset();
    EXPECT_EQ(copied.events, want);
    // Event 9 is the shot, whose file name is kept apart from its command. It has to be found in
    // the copy's own store, as the script it was copied from has been destroyed.
    EXPECT_EQ(copied.events[9], want[9]);
}

// Nine decimals reach down to one nanosecond: 12.345678912 is 12 seconds and 345678912 ns, with
// nothing rounded. A point with no digits after it is accepted, and so is a last line without a
// newline.
TEST(Script, DecimalSecondsAreExact) {
    const std::pair<const char*, pc::Nanos> cases[] = {
        {"wait 0", 0}, {"wait 2", 2'000'000'000}, {"wait 0.1", 100'000'000},
        {"wait 12.345678912", 12'345'678'912}, {"wait 3.", 3'000'000'000}, {"wait 0.000000001", 1},
    };
    for (auto [line, nanos] : cases) {
        ScriptParse p = parse_script(line);
        ASSERT_TRUE(p.ok()) << line << ": " << p.error;
        EXPECT_EQ(p.script.end, nanos) << line;
    }
}

TEST(Script, BadLinesAreErrorsAtTheirLine) {
    // Among these are near misses of valid lines: "." has no digit at all, 1.0000000001 has a
    // tenth decimal, finer than a nanosecond, and "fail open" lacks one of its two words. A tab
    // may follow the word type, but within the text it has no key to press.
    const char* bad[] = {
        "wait", "wait -1", "wait 1e3", "wait abc", "wait 1 2", "wait .", "wait 1.0000000001",
        "key", "key Nope", "down", "up Pause", "type", "type caf\xC3\xA9", "type a\tb",
        "mouse", "mouse move 1", "mouse move 1 x", "mouse move 1 2 3", "mouse click",
        "mouse click middle", "mouse wheel up", "shot", "fail", "fail A.BIN", "fail A.BIN delete",
        "fail open", "jump 3", "Wait1",
    };
    for (const char* line : bad) {
        // The bad line is the third because the comment above it is counted. The valid line after
        // it must not move the error.
        ScriptParse p = parse_script(std::string("wait 1\n# fine so far\n") + line + "\nwait 1\n");
        EXPECT_FALSE(p.ok()) << line;
        EXPECT_EQ(p.error_line, 3) << line;
        EXPECT_FALSE(p.error.empty()) << line;
        EXPECT_TRUE(p.script.events.empty()) << line;
    }
}

// The second "at 1.5" names the time already reached, which is allowed, so the move happens at the
// same moment as the key. wait 0.25 then leads to 1750 ms, and "at 2" sets 2000 ms from the start
// rather than adding 2 seconds.
TEST(Script, AtSetsTheTimeFromTheStartNeverBack) {
    ScriptParse p = parse_script("at 1.5\ndown A\nat 1.5\nmouse move 1 2\nwait 0.25\nat 2\nup A\nat 3.000000001\n");
    ASSERT_TRUE(p.ok()) << p.error_line << ": " << p.error;
    ScriptEvent move;
    move.time = 1500 * ms;
    move.kind = Kind::mouse_move;
    move.dx = 1;
    move.dy = 2;
    move.line = 4;
    const std::vector<ScriptEvent> want = {
        key_event(1500 * ms, Kind::key_down, 0x1E, false, 2),
        move,
        key_event(2000 * ms, Kind::key_up, 0x1E, false, 7),
    };
    EXPECT_EQ(p.script.events, want);
    EXPECT_EQ(p.script.end, 3 * pc::kSecond + 1);

    // A key moves the time on to 50 ms, so "at 0.04" after it would go back 10 ms. 604800 seconds
    // are exactly 7 days, and one nanosecond more is too many.
    const struct {
        const char* text;
        const char* said;  // part of the error at line 2
    } bad[] = {
        {"wait 2\nat 1.999999999\n", "before the time the script has reached"},
        {"key A\nat 0.04\n", "before the time the script has reached"},
        {"wait 1\nat 604800.000000001\n", "past a week"},
        {"wait 1\nat\n", "at takes the seconds"},
        {"wait 1\nat 1 2\n", "at takes the seconds"},
        {"wait 1\nat -1\n", "at takes the seconds"},
    };
    for (const auto& c : bad) {
        ScriptParse b = parse_script(c.text);
        EXPECT_EQ(b.error_line, 2) << c.text;
        EXPECT_NE(b.error.find(c.said), std::string::npos) << c.text << b.error;
    }
    EXPECT_TRUE(parse_script("at 604800\n").ok());
}

TEST(Script, ARecordingsHeaderSaysWhatItsReplayNeeds) {
    // Comments and blank lines between the header's lines do not end the header; the first command
    // does.
    ScriptParse p = parse_script("# a recording\nprogram play_cga\nspeed fast\n\nmouse absent\nbest 4321\nat 1\nkey A\n");
    ASSERT_TRUE(p.ok()) << p.error_line << ": " << p.error;
    ScriptHeader want;
    want.program = "play_cga";
    want.program_line = 2;
    want.speed = pc::Speed::fast;
    want.speed_line = 3;
    want.mouse = false;
    want.mouse_line = 5;
    want.best = 4321;
    want.best_line = 6;
    EXPECT_EQ(p.script.header, want);
    // The header makes no events: these two are the press and release of A.
    EXPECT_EQ(p.script.events.size(), 2u);

    // A script without one says nothing; its lines are all 0.
    ScriptParse plain = parse_script("wait 1\nmouse move 1 1\n");
    ASSERT_TRUE(plain.ok());
    // "mouse move" begins with the same word as the header's mouse line but is a command, so
    // mouse_line stays 0.
    EXPECT_EQ(plain.script.header, ScriptHeader{});
    // Each of them on its own, in any case of its words.
    EXPECT_EQ(parse_script("SPEED Period\n").script.header.speed_line, 1);
    EXPECT_TRUE(parse_script("Mouse Present\n").script.header.mouse);
    // 0 is also the default of best, so the line number is what shows that the script gave it.
    EXPECT_EQ(parse_script("best 0\n").script.header.best_line, 1);
    EXPECT_EQ(parse_script("best 65535\n").script.header.best, 65535);
}

// A header line given twice is an error at the second one even when both say the same, and the
// message names the line of the first. "mouse yes" is neither present nor absent, so it is read as
// the mouse command and gets that command's message.
TEST(Script, AHeaderLineOutOfPlaceOrWrongIsAnErrorAtItsLine) {
    const struct {
        std::string text;
        int line;
        const char* said;
    } cases[] = {
        {"wait 1\nspeed fast\n", 2, "speed belongs at the top of a script"},
        {"type hi\nprogram play_ega\n", 2, "program belongs at the top"},
        {"at 1\nbest 3\n", 2, "best belongs at the top"},
        {"key A\nmouse present\n", 2, "mouse belongs at the top"},
        {"speed fast\n# again\nspeed fast\n", 3, "gives its speed twice (line 1 did)"},
        {"program a\nprogram a\n", 2, "gives its program twice"},
        {"program\n", 1, "program takes the name of one program"},
        {"program play ega\n", 1, "program takes the name of one program"},
        {"speed slow\n", 1, "speed takes period or fast"},
        {"speed\n", 1, "speed takes period or fast"},
        {"mouse present yes\n", 1, "mouse present or mouse absent takes nothing more"},
        {"best 65536\n", 1, "best takes a whole number from 0 to 65535"},
        {"best -1\n", 1, "best takes a whole number"},
        {"best 1.5\n", 1, "best takes a whole number"},
        {"best\n", 1, "best takes a whole number"},
        {"mouse yes\n", 1, "mouse takes move, click, down or up"},
    };
    for (const auto& c : cases) {
        ScriptParse p = parse_script(c.text);
        EXPECT_EQ(p.error_line, c.line) << c.text;
        EXPECT_NE(p.error.find(c.said), std::string::npos) << c.text << " -> " << p.error;
    }
}

// The five events are two for the key, two for the click and one for the fail.
TEST(Script, CommandWordsIgnoreCase) {
    ScriptParse p = parse_script("WAIT 1\nKey a\nMOUSE CLICK LEFT\nFail g.bin OPEN\n");
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.script.events.size(), 5u);
}

TEST(Script, AMissingFileIsAnError) {
    ScriptParse p = load_script("/nonexistent/script.txt");
    EXPECT_FALSE(p.ok());
    EXPECT_EQ(p.error_line, 0);
}

}  // namespace
}  // namespace host

namespace host {
namespace {

TEST(Script, ControlCharactersAreRefusedAndNamed) {
    // The string with a zero byte is built with its length, 7, as a plain literal would end at
    // that byte. A \r is accepted right before the newline, but not inside a line as in the last
    // case.
    const std::pair<std::string, std::string> cases[] = {
        {"key \x1B[31mA", "0x1B"}, {std::string("wait 1\0", 7), "0x00"}, {"shot a\x07.png", "0x07"},
        {"type ab\x7F", "0x7F"},   {"key A\rB", "0x0D"},
    };
    for (const auto& [line, code] : cases) {
        ScriptParse p = parse_script("wait 1\n" + line + "\n");
        EXPECT_FALSE(p.ok()) << printable(line);
        EXPECT_EQ(p.error_line, 2);
        EXPECT_NE(p.error.find("control character (" + code + ")"), std::string::npos) << p.error;
    }
    EXPECT_TRUE(parse_script("wait 1\r\n\tkey A\t# tabs are blanks\r\n").ok());
}

TEST(Script, ATimeBeyondAWeekIsAnErrorAtItsLine) {
    const struct {
        const char* text;
        int line;  // of the error, 0 for none
    } cases[] = {
        {"wait 604800\n", 0},
        {"wait 604800.000000001\n", 1},
        {"wait 999999999\n", 1},
        {"wait 400000\nwait 300000\n", 2},
        {"wait 604799.95\nkey A\n", 0},
        {"wait 604799.96\nkey A\n", 2},
        {"wait 604799.96\nmouse click left\n", 2},
        {"wait 604799.9\ntype ab\n", 2},
        {"wait 604799.8\ntype ab\n", 0},
        {"down A\nwait 604800\nup A\n", 0},
    };
    for (const auto& c : cases) {
        ScriptParse p = parse_script(c.text);
        EXPECT_EQ(p.error_line, c.line) << c.text << p.error;
        if (c.line) {
            EXPECT_NE(p.error.find("past a week of PC time"), std::string::npos) << p.error;
        } else {
            EXPECT_TRUE(p.ok()) << c.text << p.error;
            EXPECT_LE(p.script.end, kMaxScriptTime);
        }
    }
    // Many waits, each short, can pass no more than a single one can.
    std::string many;
    // Added up, these waits would come to about 2 * 10^20 ns, more than 64 bits can hold. The
    // first one is past a week already, so the parse stops there and never adds them.
    for (int i = 0; i < 200000; ++i) many += "wait 999999.999999999\n";
    ScriptParse p = parse_script(many);
    EXPECT_EQ(p.error_line, 1);
}

// A word of a megabyte must not fill the terminal, nor may its raw bytes reach it. The message
// therefore quotes a shortened word, with bad bytes written as \xHH.
TEST(Script, WordsAreEchoedShortAndPrintable) {
    const std::string huge(1 << 20, 'x');
    for (const std::string& line : {huge, "key " + huge, "type " + huge + "\xC3", "key \xFF\xFE" + huge}) {
        ScriptParse p = parse_script(line + "\n");
        ASSERT_FALSE(p.ok());
        EXPECT_LT(p.error.size(), 120u) << p.error.substr(0, 200);
        // A byte of 0x80 or above fails this test whether char is signed or not: it is either
        // negative or larger than 0x7E.
        for (char c : p.error) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << p.error;
    }
    EXPECT_EQ(parse_script("key \xFF\xFE\n").error, "unknown key \"\\xFF\\xFE\"");
}

TEST(Script, PrintableKeepsTextAndUtf8AndShowsTheRestAsHex) {
    // Whole UTF-8 sequences are kept, such as the three bytes E2 82 AC. A C3 at the end of the
    // text or before "(" lacks its second byte and is shown as hex, while the character after it
    // stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"caf\xC3", "caf\\xC3"},
        {"\xC3(", "\\xC3("},
        {"\xC0\x80", "\\xC0\\x80"},  // an overlong form is no UTF-8
        {"\xE2\x82\xAC!", "\xE2\x82\xAC!"},
        {"bell\x07 esc\x1B", "bell\\x07 esc\\x1B"},
        {std::string(45, 'a'), std::string(40, 'a') + "..."},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(printable(in), out) << out;
}

// A source that gives `good` bytes of a script, then fails or goes on.
struct Source {
    std::string text;
    size_t at = 0;
    long fail_after = -1;  // bytes, or -1
    // Follows the contract of read_some: at the end of the text n is 0, which tells the reader to
    // stop. The place is kept between calls, so a long text is handed out in as many pieces as the
    // reader asks for.
    long operator()(char* buffer, size_t size) {
        // Comes before the copying, so the failure falls on the call after the last good byte, and
        // errno is set for the message.
        if (fail_after >= 0 && at >= size_t(fail_after)) {
            errno = EIO;
            return -1;
        }
        size_t n = std::min(size, text.size() - at);
        // Cuts the piece short at the point of failure. With fail_after = 100 exactly 100 bytes
        // are given, however large the reader's buffer is; at is below fail_after here, so the
        // subtraction cannot wrap.
        if (fail_after >= 0) n = std::min(n, size_t(fail_after) - at);
        std::copy(text.begin() + long(at), text.begin() + long(at + n), buffer);
        at += n;
        return long(n);
    }
};

TEST(Script, AReadErrorPartWayIsAnError) {
    // The first 58 bytes hold a complete command, and the failure falls in the comment after it.
    // What has arrived by then would parse, but half a script must be refused rather than run.
    Source s{std::string(50, '#') + "\nwait 1\n" + std::string(200, '#'), 0, 100};
    ScriptParse p = read_script(std::ref(s));
    EXPECT_FALSE(p.ok());
    EXPECT_EQ(p.error_line, 0);
    EXPECT_EQ(p.error, std::string("cannot read the script after 100 bytes: ") + std::strerror(EIO));
    EXPECT_TRUE(p.script.events.empty());
}

TEST(Script, AScriptLongerThanAnyoneMeansIsAnError) {
    // With its newline this text is exactly kMaxScriptBytes long, the largest size allowed; the
    // one below is a byte longer. Both are a single comment line, so nothing but the size can be
    // wrong.
    Source ok{std::string(kMaxScriptBytes - 1, '#') + "\n"};
    // std::function copies what it is given; std::ref makes it call this source itself and spares
    // a copy of 64 MiB of text.
    EXPECT_TRUE(read_script(std::ref(ok)).ok());
    Source too_long{std::string(kMaxScriptBytes, '#') + "\n"};
    ScriptParse p = read_script(std::ref(too_long));
    EXPECT_FALSE(p.ok());
    EXPECT_EQ(p.error, "the script is longer than 64 MiB, more than a script may be");
}

TEST(Script, FilesThatAreNoScripts) {
    // /dev/zero never comes to an end, so the limit has to be applied while reading, not once
    // everything is in memory.
    const std::pair<const char*, std::string> cases[] = {
        {"/", "is a folder, not a script"},
        {"/dev/zero", "the script is longer than 64 MiB, more than a script may be"},
        {"/nonexistent/script.txt", std::string("cannot read the script: ") + std::strerror(ENOENT)},
    };
    for (const auto& [path, error] : cases) {
        ScriptParse p = load_script(path);
        EXPECT_EQ(p.error, error) << path;
        EXPECT_EQ(p.error_line, 0);
    }
}

TEST(Script, AFailMustNameAFileOfTheDataFolder) {
    testing::TempDir dir;
    dir.write("G.BIN", "x");
    // A folder with the name of a data file: it exists, but a fail needs a file.
    std::filesystem::create_directory(dir.path / "SUB.BIN");
    pc::DosDrive drive(nullptr);
    drive.set_folder(dir.path, {});
    const struct {
        // g.bin finds G.BIN, as the case of a name does not matter. In the last case the name of
        // 5000 characters is quoted as its first 40 and three dots.
        std::string text;
        int line;
        std::string named;
    } cases[] = {
        {"fail G.BIN read\nfail g.bin open\n", 0, ""},
        {"fail G.BIN read\nfail X.BIN write\n", 2, "\"X.BIN\""},
        {"wait 1\nfail SUB.BIN open\n", 2, "\"SUB.BIN\""},
        {"fail ../G.BIN read\n", 1, "\"../G.BIN\""},
        {"fail " + std::string(5000, 'G') + " read\n", 1, "\"" + std::string(40, 'G') + "...\""},
    };
    for (const auto& c : cases) {
        // The parser accepts these names as they are; whether they name a file is known once there
        // is a drive to ask.
        ScriptParse parsed = parse_script(c.text);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        ScriptParse p = check_failures(parsed.script, drive, dir.path.string());
        EXPECT_EQ(p.error_line, c.line) << c.text.substr(0, 40);
        if (c.line) {
            EXPECT_EQ(p.error, "fail: " + c.named + " is not a file of the data folder " + dir.path.string());
        }
    }
}

// A script's shots write only inside the folder it is run in: a recording
// someone shared cannot put a picture over the player's progress, nor
// anywhere else.
TEST(Script, AShotWritesOnlyAPictureInsideTheCurrentFolder) {
    namespace fs = std::filesystem;
    testing::TempDir dir;
    // The two folders lie side by side, so "../away" from here leads to a real folder that is
    // outside the one allowed.
    const fs::path here = dir.path / "here", away = dir.path / "away";
    fs::create_directories(here / "sub");
    fs::create_directories(away);
    // A picture the host wrote, and files that are none.
    pc::Picture picture{};
    std::string error;
    ASSERT_TRUE(write_png(here / "old.png", picture, error)) << error;
    ASSERT_TRUE(write_png(away / "far.png", picture, error)) << error;
    dir.write("here/G.BIN", std::string(40962, 'g'));
    // Ends in .png but holds no picture: what counts for a file that exists is its content, not
    // its name.
    dir.write("here/empty.png", "");
    fs::create_symlink(away, here / "out");                       // a folder elsewhere
    fs::create_symlink(away / "far.png", here / "far.png");         // a picture elsewhere
    fs::create_symlink(away / "none.png", here / "dangling.png");  // names nothing yet, elsewhere
    fs::create_symlink("/dev/full", here / "full.png");
    fs::create_symlink("sub", here / "inner");                     // stays inside
    fs::create_symlink("old.png", here / "link.png");
    fs::create_symlink("../here/sub", here / "round");             // out and back in
    // A path is judged by where it ends up. "inner" and "round" are links that finish inside the
    // folder and are accepted, although the second passes through the parent on its way. Any
    // \"..\" written in the script's own name is refused, even before links are looked at.
    const struct {
        std::string name;
        std::string fault;  // "" when the shot may be taken
    } cases[] = {
        {"new.png", ""},
        {"old.png", ""},
        {"sub/new.png", ""},
        {"./sub//new.png", ""},
        {"no/such/folder/x.png", ""},  // the write fails later, in the run
        {"inner/new.png", ""},
        {"link.png", ""},
        {"round/new.png", ""},
        {(away / "x.png").string(), "is not a name in the current folder"},
        {"/tmp/x.png", "is not a name in the current folder"},
        {"../away/x.png", "leads out of the current folder (\"..\")"},
        {"sub/../../x.png", "leads out of the current folder (\"..\")"},
        {"out/x.png", "leads through a link out of the current folder (to " +
                          (fs::canonical(away) / "x.png").string() + ")"},
        {"far.png", "leads through a link out of the current folder"},
        {"dangling.png", "leads through a link out of the current folder"},
        {"full.png", "leads through a link out of the current folder (to /dev/full)"},
        {"G.BIN", "is a file that is not a PNG picture"},
        {"empty.png", "is a file that is not a PNG picture"},
        {"sub", "is a folder, not a picture"},
        {".", "is the current folder itself"},
    };
    for (const auto& c : cases) {
        ScriptParse parsed = parse_script("wait 1\nshot ok.png\nshot " + c.name + "\nwait 1\n");
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        ScriptParse p = check_shots(parsed.script, here);
        if (c.fault.empty()) {
            EXPECT_TRUE(p.ok()) << c.name << ": " << p.error;
            continue;
        }
        EXPECT_EQ(p.error_line, 3) << c.name;
        // rfind from position 0 finds the text at the very start or not at all, so this compares
        // the beginning of the message. A case can then leave out its end, such as the target of
        // the link.
        EXPECT_EQ(p.error.rfind("shot: \"" + printable(c.name) + "\" " + c.fault, 0), 0u)
            << c.name << ": " << p.error;
    }
    // A link that leads round and round is refused, not followed for ever.
    fs::create_symlink("loop2", here / "loop1");
    fs::create_symlink("loop1", here / "loop2");
    // loop1 leads to loop2 and back, so there is no final place to judge; the check has to give up
    // after a number of links and report that as the error.
    ScriptParse loop = check_shots(parse_script("shot loop1/x.png\n").script, here);
    EXPECT_EQ(loop.error_line, 1);
    EXPECT_NE(loop.error.find("too many links"), std::string::npos) << loop.error;
}

}  // namespace
}  // namespace host
