/*
 * Calls a HeadlessHost's start() and wait() by hand on a real pc::Machine, standing in for a
 * program that waits. Each script is parsed from text, and the machine's clock shows where every
 * wait stopped. Also covered are the end of a run, which arrives as a pc::ProgramExit, and
 * commands due at time 0.
 */
#include "host/headless/headless_host.h"

#include <gtest/gtest.h>

#include "host/host_test_support.h"

namespace host {
namespace {

using host::testing::TempDir;
constexpr pc::Nanos ms = 1'000'000;

struct Fixture : ::testing::Test {
    pc::Machine m;
    Fixture() { m.make_current(); }
};

Script parsed(const char* text) {
    ScriptParse p = parse_script(text);
    EXPECT_TRUE(p.ok()) << p.error;
    return p.script;
}

using HeadlessWait = Fixture;

TEST_F(HeadlessWait, StopsAtTheDeadlineOrAtTheNextScriptEventWhicheverComesFirst) {
    // The press is at 100 ms, its release 50 ms later, and the last wait counts from that release:
    // 150 + 1000 = 1150.
    HeadlessHost h(parsed("wait 0.1\nkey A\nwait 1\n"));
    h.start(m);
    h.wait(m, 30 * ms);
    EXPECT_EQ(m.now(), 30 * ms);
    h.wait(m, 500 * ms);
    EXPECT_EQ(m.now(), 100 * ms);  // the key press
    EXPECT_EQ(m.keyboard().queued() + m.keyboard().byte_waiting(), 1u);
    h.wait(m, pc::kNever);
    EXPECT_EQ(m.now(), 150 * ms);  // its release
    h.wait(m, pc::kNever);
    EXPECT_EQ(m.now(), 1150 * ms);  // the end of the last wait
    EXPECT_TRUE(h.script_done(m));
    try {
        h.wait(m, 2000 * ms);
        FAIL() << "the run goes on after its script";
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.code, 0);
    }
    // The run ends before the clock is moved, so the deadline of 2000 ms leaves no trace.
    EXPECT_EQ(m.now(), 1150 * ms);
}

TEST(HeadlessStart, CommandsAtTimeZeroComeBeforeTheProgram) {
    TempDir dir;
    dir.write("G.BIN", "land");
    for (bool fail : {false, true}) {
        pc::MachineOptions o;
        o.data_folder = dir.path;
        o.overlay_folder = dir.path / "overlay";
        pc::Machine m(o);
        m.make_current();
        HeadlessHost h(parsed(fail ? "fail g.bin open\nwait 1\n" : "wait 1\n"));
        h.start(m);
        static char name[] = "G.BIN";
        pc::Regs r;
        r.ax = 0x3D02;
        r.data = name;
        m.dos().int21(r);
        // DOS reports a failed open by setting carry.
        EXPECT_EQ(r.carry, fail);
    }
}

TEST_F(HeadlessWait, AnEmptyScriptEndsAtTheFirstWait) {
    // An empty script ends at time 0, so script_done() holds at once.
    HeadlessHost h(Script{});
    h.start(m);
    EXPECT_THROW(h.wait(m, pc::kNever), pc::ProgramExit);
    EXPECT_EQ(m.now(), 0u);
}

}  // namespace
}  // namespace host
