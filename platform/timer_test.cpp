/*
 * Tests the tick and the retrace waits in two ways. The Tick fixture calls timer_handler directly,
 * so its counts are exact; the install and retrace tests go through run, where emulated time
 * passes and real interrupts arrive. The fixture fills in saved_timer_vector itself, because
 * timer_handler chains through it on every call and install_timer is not used there.
 */
#include <gtest/gtest.h>

#include "flow/run_test_support.h"
#include "platform/platform_state.h"
#include "platform/timer.h"

namespace {

using namespace flow_test;

// The tick called directly, as the interrupt would, chaining to the BIOS.
void ticks(int n) {
    pc::Regs r;
    for (int i = 0; i < n; ++i) timer_handler(r);
}

pc::Machine* machine() { return &pc::Machine::current(); }

TEST(Timer, InstallProgramsFiftyHertzAndTheVector) {
    fs::path data = make_data_folder("timer");
    RunResult r = run([] {
        install_timer();
        // 0x5D2A is 23850, and 1193182 / 23850 is about 50.03 Hz.
        EXPECT_EQ(machine()->pit().divisor(0), 23850u);
        EXPECT_EQ(machine()->pit().mode(0), 3);
        EXPECT_EQ(machine()->vector(8), pc::code_address(timer_handler));
        EXPECT_EQ(machine()->pic().mask() & 1, 0);
        // Two seconds of PC time: about 100 ticks, a world tick every tenth.
        pc::Nanos start = machine()->now();
        int world_ticks = 0;
        while (machine()->now() - start < 2 * pc::kSecond) {
            pc::hlt();
            // Clearing the flag lets the next world tick be told apart; left set, it would be
            // counted again at each wake.
            if (platform.world_tick_due) ++world_ticks, platform.world_tick_due = 0;
        }
        // Minutes can be left out, as two seconds never reach one.
        int counted = platform.clock_seconds * 50 + platform.clock_ticks;
        // Two seconds at 50.03 Hz are about 100.06 ticks, so one tick either way is allowed for
        // where the window falls.
        EXPECT_GE(counted, 99);
        EXPECT_LE(counted, 101);
        // The tenth world tick comes with tick 100, right at the window's end, so it may just be
        // missed.
        EXPECT_GE(world_ticks, 9);
        EXPECT_LE(world_ticks, 10);
        restore_timer();
        // The chip takes a divisor of 0 as 65536.
        EXPECT_EQ(machine()->pit().divisor(0), 65536u);
        EXPECT_EQ(machine()->vector(8), pc::Machine::kBiosTimer);
        // Ends the run with a code of its own; the check on 42 below shows that the lambda got
        // this far.
        throw pc::ProgramExit{42};
    }, "wait 10\n", data);
    EXPECT_EQ(r.exit_code, 42);
}

class Tick : public ::testing::Test {
protected:
    void SetUp() override {
        m.make_current();
        reset_game_state();
        platform.saved_timer_vector = pc::Machine::kBiosTimer;
    }
    pc::Machine m;
};

TEST_F(Tick, WorldTickEveryTenthTick) {
    for (int i = 1; i <= 30; ++i) {
        ticks(1);
        EXPECT_EQ(platform.world_tick_due, i % 10 == 0 ? 1 : 0) << i;
        // Cleared by hand, since the tick only ever sets it; otherwise it would still read 1 at i
        // = 11.
        platform.world_tick_due = 0;
    }
}

TEST_F(Tick, PlayClockCountsMinutes) {
    // 3000 ticks are exactly one minute, so both lower counters roll over to 0 on the last one.
    ticks(50 * 60);
    EXPECT_EQ(platform.clock_minutes, 1);
    EXPECT_EQ(platform.clock_seconds, 0);
    EXPECT_EQ(platform.clock_ticks, 0);
    // 3057 more ticks are 61 seconds and 7 ticks, which carries one minute and leaves 1 and 7.
    ticks(50 * 61 + 7);
    EXPECT_EQ(platform.clock_minutes, 2);
    EXPECT_EQ(platform.clock_seconds, 1);
    EXPECT_EQ(platform.clock_ticks, 7);
}

TEST_F(Tick, ObeliskTimerRunsDownToZeroAndStays) {
    platform.obelisk_timer = 3;
    ticks(2);
    EXPECT_EQ(platform.obelisk_timer, 3);  // not running
    platform.obelisk_timer_running = 1;
    ticks(2);
    EXPECT_EQ(platform.obelisk_timer, 1);
    // The first of these reaches 0; without the clamp the other four would take it to -4.
    ticks(5);
    EXPECT_EQ(platform.obelisk_timer, 0);
}

TEST_F(Tick, PointerMovesByTheKeyStepWithinItsLimits) {
    platform.pointer_x = 280;
    platform.pointer_y = 140;
    platform.key_delta_x = 3;
    platform.key_delta_y = -5;
    ticks(3);
    EXPECT_EQ(platform.pointer_x, 280);  // look mode: the pointer stays
    EXPECT_EQ(platform.pointer_y, 140);
    platform.pointer_mode = 1;
    ticks(1);
    EXPECT_EQ(platform.pointer_x, 283);
    EXPECT_EQ(platform.pointer_y, 135);
    // Two more steps would give 289 and 125, outside both limits.
    ticks(2);
    EXPECT_EQ(platform.pointer_x, 284);
    EXPECT_EQ(platform.pointer_y, 132);
    // Steps larger than the whole range: 284 - 400 = -116 and 132 + 400 = 532, each stopped at the
    // opposite edge.
    platform.key_delta_x = -400;
    platform.key_delta_y = 400;
    ticks(1);
    EXPECT_EQ(platform.pointer_x, 35);
    EXPECT_EQ(platform.pointer_y, 178);
}

TEST_F(Tick, WithTheMouseThePositionComesFromTheDriverEveryTick) {
    platform.pointer_mode = 1;
    platform.mouse_in_use = 1;
    // Function 4 puts the driver's pointer at (100, 160), which the tick reads back with function
    // 3.
    pc::Regs r;
    r.ax = 4;
    r.cx = 100;
    r.dx = 160;
    pc::interrupt(0x33, r);
    platform.key_delta_x = 2;
    // If the step added up, three ticks would give 106 instead of 102.
    ticks(3);
    EXPECT_EQ(platform.pointer_x, 102);  // shifted by the step, not travelling
    EXPECT_EQ(platform.pointer_y, 160);
}

TEST_F(Tick, SoundPlaysItsTableBackwardsAndStops) {
    static const uint16_t table[4] = {1000, 2000, 3000, 4000};
    // Set directly, without start_sound's interrupt guard, as ticks here come only from the calls
    // below.
    platform.sound_countdown = 4;
    platform.sound_table = table;
    ticks(1);
    EXPECT_EQ(m.pit().divisor(2), 4000u);
    EXPECT_EQ(m.port_61() & 3, 3);
    // Plays entries 2 and 1, so the last divisor left in the chip is 2000.
    ticks(2);
    EXPECT_EQ(m.pit().divisor(2), 2000u);
    // The countdown goes from 1 to 0, which silences the speaker without playing the 1000 in entry
    // 0.
    ticks(1);
    EXPECT_EQ(platform.sound_countdown, 0);
    EXPECT_EQ(m.port_61() & 2, 0);
    ticks(1);
    EXPECT_EQ(platform.sound_countdown, 0);

    // Switched off, the effect runs its course without a sound.
    platform.sound_countdown = 4;
    platform.sound_enabled = 0;
    ticks(1);
    EXPECT_EQ(platform.sound_countdown, 3);
    EXPECT_EQ(m.port_61() & 2, 0);
}

TEST_F(Tick, ChainsToTheBiosClock) {
    // The BIOS keeps its tick count at linear address 0x46C, low byte first; three bytes are
    // plenty for a difference of 5.
    uint8_t* bda = m.memory() + 0x46C;
    uint32_t before = uint32_t(bda[0] | bda[1] << 8 | bda[2] << 16);
    ticks(5);
    uint32_t after = uint32_t(bda[0] | bda[1] << 8 | bda[2] << 16);
    EXPECT_EQ(after - before, 5u);
}

TEST(Retrace, WaitsForTheNextRetraceStart) {
    fs::path data = make_data_folder("retrace");
    // Static so that the lambda, which captures nothing, can set it. The check after the run fails
    // if the script ends before the waits do.
    static bool reached;
    reached = false;
    run([] {
        uint64_t f = machine()->frames();
        wait_retrace();
        EXPECT_EQ(machine()->frames(), f + 1);
        // One retrace has passed already, so 19 more make f + 20.
        wait_frames(19);
        EXPECT_EQ(machine()->frames(), f + 20);
        wait_retrace();  // straight after one: the next, not this one
        EXPECT_EQ(machine()->frames(), f + 21);
        reached = true;
    }, "wait 2\n", data);
    EXPECT_TRUE(reached);
}

}  // namespace
