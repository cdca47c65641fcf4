#include "host/headless/script.h"

#include <gtest/gtest.h>

namespace host {
namespace {

using Kind = ScriptEvent::Kind;
constexpr pc::Nanos ms = 1'000'000;

ScriptEvent key_event(pc::Nanos t, Kind kind, uint8_t code, bool extended, int line) {
    ScriptEvent e;
    e.time = t;
    e.kind = kind;
    e.key = {code, extended};
    e.line = line;
    return e;
}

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

    ASSERT_EQ(p.script.events.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(p.script.events[i], want[i]) << "event " << i;
    EXPECT_EQ(p.script.end, t + 351 * ms);
}

TEST(Script, TypePressesEachCharactersKeyWithAPauseBetween) {
    for (const char* line : {"type Hi 2#\n", "type\tHi 2#\n"}) {
        ScriptParse p = parse_script(line);
        ASSERT_TRUE(p.ok()) << line << ": " << p.error;
        const uint8_t codes[] = {0x23, 0x17, 0x39, 0x03, 0x04};  // H i space 2 # (on the 3 key)
        ASSERT_EQ(p.script.events.size(), 10u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(p.script.events[2 * i], key_event(i * 100 * ms, Kind::key_down, codes[i], false, 1));
            EXPECT_EQ(p.script.events[2 * i + 1],
                      key_event(i * 100 * ms + 50 * ms, Kind::key_up, codes[i], false, 1));
        }
        EXPECT_EQ(p.script.end, 500 * ms);
    }
}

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
    const char* bad[] = {
        "wait", "wait -1", "wait 1e3", "wait abc", "wait 1 2", "wait .", "wait 1.0000000001",
        "key", "key Nope", "down", "up Pause", "type", "type caf\xC3\xA9", "type a\tb",
        "mouse", "mouse move 1", "mouse move 1 x", "mouse move 1 2 3", "mouse click",
        "mouse click middle", "mouse wheel up", "shot", "fail", "fail A.BIN", "fail A.BIN delete",
        "fail open", "jump 3", "Wait1",
    };
    for (const char* line : bad) {
        ScriptParse p = parse_script(std::string("wait 1\n# fine so far\n") + line + "\nwait 1\n");
        EXPECT_FALSE(p.ok()) << line;
        EXPECT_EQ(p.error_line, 3) << line;
        EXPECT_FALSE(p.error.empty()) << line;
        EXPECT_TRUE(p.script.events.empty()) << line;
    }
}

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
