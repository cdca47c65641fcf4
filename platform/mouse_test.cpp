/*
 * Checks mouse set-up and release against a fake driver that logs what it is asked. Each case runs
 * a small program on the emulated machine, which first points vector 33h at the fake or at one of
 * the driverless states. The log and the outcome are then compared after the run has ended.
 */
#include "platform/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "flow/run_test_support.h"
#include "pc/vectors.h"
#include "platform/platform_state.h"

namespace {

using namespace flow_test;

// A driver of our own on vector 33h that records its calls; its reset
// answers `reset_answer`.
struct FakeDriver {
    struct Call {
        uint16_t ax, cx, dx;
        friend bool operator==(const Call&, const Call&) = default;
    };
    // Static because an interrupt handler is a plain function with no object; each run must clear
    // it first.
    static inline std::vector<Call> calls;
    static inline uint16_t reset_answer = 0xFFFF;
    static void handler(pc::Regs& r) {
        calls.push_back({r.ax, r.cx, r.dx});
        // Only the reset changes a register; other functions are just logged.
        if (r.ax == 0) r.ax = reset_answer;
    }
};

// One working driver and three ways of having none, each caught by a different check in
// driver_present.
enum class Driver { present, null_vector, bare_iret, reset_fails };

struct Outcome {
    uint16_t mouse_in_use = 0;
    // Stays -1 if init_mouse never returned.
    int64_t frames = -1;  // display frames init_mouse took
};

Outcome init_with(Driver driver) {
    // The program passed to run captures nothing, so its input and result travel through statics.
    static Driver chosen;
    static Outcome outcome;
    chosen = driver;
    outcome = {};
    FakeDriver::calls.clear();
    fs::path data = make_data_folder("mouse_driver");
    run([] {
        pc::Machine& m = pc::Machine::current();
        FakeDriver::reset_answer = chosen == Driver::reset_fails ? 0 : 0xFFFF;
        if (chosen == Driver::null_vector) pc::set_vector(0x33, {0, 0});
        if (chosen == Driver::bare_iret) pc::set_vector(0x33, pc::Machine::kBiosIret);
        if (chosen == Driver::present || chosen == Driver::reset_fails)
            pc::set_vector(0x33, pc::code_address(FakeDriver::handler));
        platform.mouse_in_use = 1;  // the player pressed M
        uint64_t before = m.frames();
        init_mouse();
        outcome = {platform.mouse_in_use, int64_t(m.frames() - before)};
        // The program never returns; the script ends the run, and its wait has to outlast the 500
        // frames, about 8.3 seconds.
        for (;;) pc::hlt();
    }, "wait 12\n", data);
    return outcome;
}

TEST(Mouse, ADriverIsSetUpForThePointersRangeAtHalfSpeed) {
    Outcome o = init_with(Driver::present);
    EXPECT_EQ(o.mouse_in_use, 1);
    EXPECT_EQ(o.frames, 0);
    // In call order: reset, start position, horizontal range, vertical range, speed. Arguments not
    // given are logged as 0.
    const std::vector<FakeDriver::Call> expected = {
        {0, 0, 0}, {4, 100, 160}, {7, 35, 284}, {8, 132, 178}, {0x0F, 16, 32}};
    EXPECT_EQ(FakeDriver::calls, expected);
}

TEST(Mouse, WithoutADriverTheKeyboardTakesOverAfter500Frames) {
    for (Driver d : {Driver::null_vector, Driver::bare_iret, Driver::reset_fails}) {
        SCOPED_TRACE(int(d));
        Outcome o = init_with(d);
        EXPECT_EQ(o.mouse_in_use, 0);
        EXPECT_EQ(o.frames, 500);
        // Only a driver that is there is called, and only to be reset.
        size_t expected_calls = d == Driver::reset_fails ? 1 : 0;
        EXPECT_EQ(FakeDriver::calls.size(), expected_calls);
    }
}

TEST(Mouse, ReleaseResetsTheDriverOnlyWhenInUse) {
    for (uint16_t in_use : {0, 1}) {
        // Static so that the captureless program can read it.
        static uint16_t chosen;
        chosen = in_use;
        FakeDriver::calls.clear();
        fs::path data = make_data_folder("mouse_release");
        run([] {
            pc::set_vector(0x33, pc::code_address(FakeDriver::handler));
            platform.mouse_in_use = chosen;
            release_mouse();
        }, "wait 0.1\n", data);
        // The flag doubles as the expected count: 0 means no call, 1 means one.
        EXPECT_EQ(FakeDriver::calls.size(), in_use) << in_use;
    }
}

}  // namespace
