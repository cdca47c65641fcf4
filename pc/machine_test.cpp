#include "pc/machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace pc {
namespace {

constexpr Nanos kMs = 1'000'000;

// Simulated time: every wait jumps the clock to its deadline.
class FakeHost : public Host {
public:
    void wait(Machine& m, Nanos deadline) override {
        if (++waits > 100000 || deadline == kNever || deadline > limit) throw ProgramExit{1};
        if (deadline > m.now()) m.advance_to(deadline);
    }
    void frame(Machine&) override { ++frames; }
    int waits = 0;
    int frames = 0;
    Nanos limit = 120 * kSecond;
};

// What the test handlers saw; handlers are plain routines, so it is global.
struct Log {
    std::vector<std::string> events;
    std::vector<uint8_t> bytes;
    int ticks = 0;
    int user_ticks = 0;
    FarPtr saved_timer;
};
Log g;

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        g = Log{};
        m.make_current();
        m.set_host(&host);
    }
    // Stores a vector the way the game does: straight into the table.
    void poke_vector(uint8_t n, FarPtr p) {
        uint8_t* ivt = memory();
        ivt[4 * n] = uint8_t(p.offset);
        ivt[4 * n + 1] = uint8_t(p.offset >> 8);
        ivt[4 * n + 2] = uint8_t(p.segment);
        ivt[4 * n + 3] = uint8_t(p.segment >> 8);
    }
    uint32_t bios_ticks() {
        uint32_t t;
        std::memcpy(&t, memory() + 0x46C, 4);
        return t;
    }
    void set_mode(uint8_t mode) {
        Regs r;
        r.ax = mode;
        interrupt(0x10, r);
    }

    Machine m;
    FakeHost host;
};

// --- handlers ----------------------------------------------------------

void counting_timer(Regs&) {
    ++g.ticks;
    out8(0x20, 0x20);
}

void forgetful_timer(Regs&) { ++g.ticks; }

// The game's timer handler: no EOI of its own, chains to the old vector.
void chaining_timer(Regs& r) {
    ++g.ticks;
    call_far(g.saved_timer, r);
}

void user_tick(Regs&) { ++g.user_ticks; }

// The game's keyboard handler: STI, read, acknowledge pulse, specific EOI.
void game_keyboard(Regs&) {
    sti();
    g.bytes.push_back(in8(0x60));
    const uint8_t b = in8(0x61);
    out8(0x61, b | 0x80);
    out8(0x61, b);
    out8(0x20, 0x61);
}

// Reads the byte and sends the EOI, without the pulse.
void eoi_only_keyboard(Regs&) {
    g.bytes.push_back(in8(0x60));
    out8(0x20, 0x20);
}

// Reads the byte and pulses port 0x61 bit 7, but sends no EOI.
void pulse_only_keyboard(Regs&) {
    g.bytes.push_back(in8(0x60));
    const uint8_t b = in8(0x61);
    out8(0x61, b | 0x80);
    g.events.push_back("pulse high: " + std::to_string(in8(0x60)));
    out8(0x61, b);
    g.events.push_back("pulse low: " + std::to_string(in8(0x60)));
}

// Sends the EOI without reading the byte.
void unread_keyboard(Regs&) {
    ++g.ticks;
    out8(0x20, 0x20);
}

void nesting_keyboard(Regs&) {
    g.events.push_back("keyboard start");
    Machine& m = Machine::current();
    m.advance_to(m.pit().next_irq0());  // a tick falls due while IF = 0
    in8(0x61);
    g.events.push_back("after a safe point with IF = 0");
    sti();
    g.events.push_back("after sti");
    in8(0x60);
    out8(0x20, 0x61);
    g.events.push_back("keyboard end");
}

void logging_timer(Regs&) {
    g.events.push_back("timer");
    out8(0x20, 0x20);
}

void sti_timer(Regs&) {
    g.events.push_back("timer start");
    Machine::current().key_press({0x1E});
    sti();
    in8(0x61);
    g.events.push_back("timer before EOI");
    out8(0x20, 0x20);
    in8(0x61);
    g.events.push_back("timer end");
}

void logging_keyboard(Regs&) {
    g.events.push_back("keyboard");
    in8(0x60);
    out8(0x20, 0x61);
}

// Waits for the start of the next vertical retrace as the game does.
int wait_retrace() {
    int reads = 1;
    while (in8(0x3DA) & 8) ++reads;
    ++reads;
    while (!(in8(0x3DA) & 8)) ++reads;
    return reads;
}

Nanos frame_period_ns() { return Nanos(kDotsPerLine * kLinesPerFrame * 1e9 / kDotHz); }

// --- vector table and code --------------------------------------------

TEST_F(MachineTest, PowerOnVectors) {
    EXPECT_EQ(m.vector(0x08), Machine::kBiosTimer);
    EXPECT_EQ(m.vector(0x09), Machine::kBiosKeyboard);
    EXPECT_EQ(m.vector(0x10), Machine::kVideoBios);
    EXPECT_EQ(m.vector(0x21), Machine::kDos);
    EXPECT_EQ(m.vector(0x33), Machine::kMouseDriver);
    EXPECT_NE(memory()[Machine::kMouseDriver.linear()], 0xCF) << "a mouse driver is there";
    for (uint8_t n : {0x00, 0x1C, 0x16, 0xFF}) {
        EXPECT_EQ(memory()[m.vector(n).linear()], 0xCF) << "vector " << int(n) << " points at an IRET";
    }
    EXPECT_EQ(memory()[0x449], 3) << "text mode 3";
    EXPECT_EQ(m.video_bios().mode(), 3);
    EXPECT_EQ(m.pit().divisor(0), 65536u);
    EXPECT_EQ(m.pic().mask() & 0x03, 0) << "timer and keyboard lines open";
    EXPECT_TRUE(m.interrupt_flag());
    EXPECT_EQ(m.now(), 0u);
}

TEST(MachineNoMouse, Vector33PointsAtAnIret) {
    MachineOptions options;
    options.mouse = false;
    Machine m(options);
    m.make_current();
    const FarPtr v = m.vector(0x33);
    EXPECT_EQ(m.memory()[v.linear()], 0xCF);
    Regs r;
    interrupt(0x33, r);
    EXPECT_EQ(r.ax, 0) << "AX = 0 after function 0: no driver";
    EXPECT_FALSE(m.mouse().active()) << "the call never reached a driver";
}

TEST_F(MachineTest, MouseDriverAnswersFunctionZero) {
    EXPECT_FALSE(m.mouse().active());
    Regs r;
    interrupt(0x33, r);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_TRUE(m.mouse().active());
    m.reset();
    EXPECT_FALSE(m.mouse().active()) << "a new program has not reset it yet";
}

TEST_F(MachineTest, CodeAddressesAreStableAndDistinct) {
    const FarPtr a = code_address(counting_timer);
    const FarPtr b = code_address(forgetful_timer);
    EXPECT_EQ(code_address(counting_timer), a);
    EXPECT_NE(a, b);
    EXPECT_NE(memory()[a.linear()], 0xCF);
    EXPECT_NE(memory()[b.linear()], 0xCF);
}

TEST_F(MachineTest, HardwareInterruptFetchesItsVectorFromMemory) {
    poke_vector(0x08, code_address(counting_timer));
    m.advance_to(m.pit().next_irq0());
    EXPECT_EQ(g.ticks, 0) << "delivered at a safe point, not inside advance_to";
    in8(0x80);
    EXPECT_EQ(g.ticks, 1);
    EXPECT_EQ(bios_ticks(), 0u) << "the BIOS handler was replaced";
}

TEST_F(MachineTest, SoftwareInterruptClearsAndRestoresTheFlag) {
    static bool flag_inside;
    poke_vector(0x60, code_address([](Regs& r) {
        flag_inside = interrupt_flag();
        r.bx = 0x1234;
    }));
    Regs r;
    interrupt(0x60, r);
    EXPECT_FALSE(flag_inside);
    EXPECT_EQ(r.bx, 0x1234);
    EXPECT_TRUE(interrupt_flag());

    cli();
    call_far(m.vector(0x60), r);
    EXPECT_FALSE(flag_inside) << "PUSHF + CALL FAR keeps IF as it was";
    EXPECT_FALSE(interrupt_flag());
    sti();
    call_far(m.vector(0x60), r);
    EXPECT_TRUE(flag_inside);
}

TEST_F(MachineTest, InterruptRaisedInsideASoftwareInterruptComesAtItsReturn) {
    poke_vector(0x09, code_address(logging_keyboard));
    poke_vector(0x60, code_address([](Regs&) {
        Machine::current().key_press({uint8_t(0x1E + g.ticks++)});
        in8(0x80);
        g.events.push_back("INT 60h");
    }));
    Regs r;
    interrupt(0x60, r);
    EXPECT_EQ(g.events, (std::vector<std::string>{"INT 60h", "keyboard"})) << "taken as the flag comes back";
    g.events.clear();
    cli();
    interrupt(0x60, r);
    EXPECT_EQ(g.events, (std::vector<std::string>{"INT 60h"})) << "not while the caller has IF clear";
    sti();
    EXPECT_EQ(g.events, (std::vector<std::string>{"INT 60h", "keyboard"}));
}

TEST_F(MachineTest, JumpToUnknownCodeIsAFault) {
    poke_vector(0x60, {0x1234, 0x5678});
    Regs r;
    try {
        interrupt(0x60, r);
        FAIL() << "no fault";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "jump to unknown code at 1234:5678");
    }
    EXPECT_NO_THROW(call_far(Machine::kBiosIret, r));
}

// --- interrupt delivery ------------------------------------------------

TEST_F(MachineTest, HandlerThatStisIsInterruptedByAHigherLineOnly) {
    poke_vector(0x08, code_address(logging_timer));
    poke_vector(0x09, code_address(nesting_keyboard));
    m.key_press({0x1E});
    in8(0x80);
    EXPECT_EQ(g.events, (std::vector<std::string>{"keyboard start", "after a safe point with IF = 0", "timer",
                                                  "after sti", "keyboard end"}));
}

TEST_F(MachineTest, LowerLineWaitsForTheEoiOfAHigherOne) {
    poke_vector(0x08, code_address(sti_timer));
    poke_vector(0x09, code_address(logging_keyboard));
    m.advance_to(m.pit().next_irq0());
    in8(0x80);
    EXPECT_EQ(g.events,
              (std::vector<std::string>{"timer start", "timer before EOI", "keyboard", "timer end"}));
}

TEST_F(MachineTest, HandlerThatForgetsTheEoiBlocksItsLine) {
    poke_vector(0x08, code_address(forgetful_timer));
    poke_vector(0x09, code_address(game_keyboard));
    const Nanos period = 65536 * kSecond / kPitHz;
    for (int i = 1; i <= 5; ++i) {
        m.advance_to(i * period + 1000);
        in8(0x80);
    }
    EXPECT_EQ(g.ticks, 1) << "one tick, then the line stays in service";
    m.key_press({0x1E});
    in8(0x80);
    EXPECT_TRUE(g.bytes.empty()) << "lower lines are blocked too";
    out8(0x20, 0x20);  // the missing EOI
    in8(0x80);
    EXPECT_EQ(g.ticks, 2) << "the pending tick comes once";
    out8(0x20, 0x20);
    in8(0x80);
    EXPECT_EQ(g.bytes, std::vector<uint8_t>{0x1E});
}

TEST_F(MachineTest, NothingIsDeliveredWhileIfIsClear) {
    poke_vector(0x08, code_address(counting_timer));
    cli();
    m.advance_to(m.pit().next_irq0());
    in8(0x80);
    EXPECT_EQ(g.ticks, 0);
    sti();
    EXPECT_EQ(g.ticks, 1) << "sti is a safe point";
}

TEST_F(MachineTest, MaskedTimerFiresOnceAfterUnmasking) {
    poke_vector(0x08, code_address(counting_timer));
    out8(0x21, in8(0x21) | 1);
    m.advance_to(5 * kSecond);
    in8(0x80);
    EXPECT_EQ(g.ticks, 0);
    out8(0x21, in8(0x21) & ~1);
    in8(0x80);
    EXPECT_EQ(g.ticks, 1);
}

// --- hlt ---------------------------------------------------------------

TEST_F(MachineTest, HltJumpsToTheNextTimerEdge) {
    poke_vector(0x08, code_address(counting_timer));
    const Nanos edge = m.pit().next_irq0();
    hlt();
    EXPECT_EQ(m.now(), edge);
    EXPECT_EQ(g.ticks, 1);
    EXPECT_EQ(host.frames, 3) << "the frames at 14.3, 31.0 and 47.6 ms passed on the way";
    hlt();
    EXPECT_EQ(m.now(), edge + 65536 * kSecond / kPitHz);
    EXPECT_EQ(g.ticks, 2);
}

// A host that keeps the deadline of every wait the machine asks of it.
struct DeadlineHost : FakeHost {
    void wait(Machine& m, Nanos deadline) override {
        deadlines.push_back(deadline);
        FakeHost::wait(m, deadline);
    }
    std::vector<Nanos> deadlines;
};

TEST_F(MachineTest, AHaltedCpuWakesTheHostOnlyForTicksAndRetracesThatBringANewPicture) {
    poke_vector(0x08, code_address(counting_timer));
    set_mode(0x04);
    DeadlineHost waits;
    m.set_host(&waits);
    hlt();  // the first tick, at 54.9 ms; the mode set's first frame comes on the way
    waits.deadlines.clear();
    const Nanos tick = m.pit().next_irq0();
    const int frames = waits.frames;
    hlt();
    EXPECT_EQ(waits.deadlines, std::vector<Nanos>{tick}) << "a still screen: no wake for its retraces";
    EXPECT_EQ(waits.frames, frames + 3) << "the retraces passed all the same";

    memory()[0xB8000] = 0xC0;
    waits.deadlines.clear();
    const uint64_t changes = m.picture_changes();
    const uint64_t frame = m.frames();
    hlt();
    ASSERT_EQ(waits.deadlines.size(), 2u);
    EXPECT_LT(waits.deadlines[0], m.now()) << "the retrace that shows the change";
    EXPECT_EQ(waits.deadlines[1], m.now()) << "then the tick";
    EXPECT_EQ(m.picture_changes(), changes + 1);
    EXPECT_EQ(m.picture()[0], 0xFFFFFFu);
    EXPECT_GE(m.frames(), frame + 3);
    m.set_host(&host);
}

TEST_F(MachineTest, HltReturnsAtOnceWhenAnInterruptIsPending) {
    poke_vector(0x08, code_address(counting_timer));
    cli();
    m.advance_to(m.pit().next_irq0() + 5);
    const Nanos t = m.now();
    m.sti();  // the tick is delivered here
    EXPECT_EQ(g.ticks, 1);
    m.key_press({0x1E});  // pending, not yet delivered
    hlt();
    EXPECT_EQ(m.now(), t);
}

TEST_F(MachineTest, HltWithInterruptsDisabledIsAFault) {
    cli();
    EXPECT_THROW(hlt(), std::logic_error);
}

TEST_F(MachineTest, HltWaitsThroughKeyRepeatsInTimeOrder) {
    poke_vector(0x09, code_address(game_keyboard));
    out8(0x21, in8(0x21) | 1);  // no ticks: only the keyboard wakes the CPU
    m.key_press({0x2C});
    hlt();
    EXPECT_EQ(g.bytes.size(), 1u);
    // Repeats at 500 ms and then every 91.7 ms: six within the first second.
    std::vector<Nanos> times;
    for (int i = 0; i < 6; ++i) {
        hlt();
        times.push_back(m.now());
    }
    EXPECT_EQ(times[0], 500 * kMs);
    EXPECT_EQ(times[5] - times[4], Keyboard::kRepeatPeriod);
    EXPECT_LT(times[5], kSecond);
    EXPECT_GT(m.keyboard().next_event(), kSecond);
    EXPECT_EQ(g.bytes, std::vector<uint8_t>(7, 0x2C));
}

// --- keyboard through the controller ----------------------------------

TEST_F(MachineTest, EachByteIsItsOwnInterrupt) {
    poke_vector(0x09, code_address(game_keyboard));
    m.key_press({0x48, true});
    in8(0x80);
    m.key_release({0x48, true});
    in8(0x80);
    EXPECT_EQ(g.bytes, (std::vector<uint8_t>{0xE0, 0x48, 0xE0, 0xC8}));
}

TEST_F(MachineTest, EoiAfterAReadAlsoConsumesTheByte) {
    poke_vector(0x09, code_address(eoi_only_keyboard));
    m.key_press({0x1C, true});
    in8(0x80);
    EXPECT_EQ(g.bytes, (std::vector<uint8_t>{0xE0, 0x1C}));
}

TEST_F(MachineTest, TheEndOfThePort61PulseLetsTheNextByteIn) {
    poke_vector(0x09, code_address(pulse_only_keyboard));
    out8(0x61, 0x4C);
    m.key_press({0x48, true});
    in8(0x80);
    EXPECT_EQ(g.bytes, std::vector<uint8_t>{0xE0});
    EXPECT_EQ(g.events, (std::vector<std::string>{"pulse high: 224", "pulse low: 72"}))
        << "the byte is taken when bit 7 drops again";
    EXPECT_EQ(in8(0x61), 0x4C) << "the pulse leaves the other bits as they were";
    EXPECT_EQ(m.pic().requests() & 0x02, 0x02) << "its IRQ 1 is raised";
    EXPECT_EQ(m.pic().in_service(), 0x02) << "and waits for the first one's EOI";
    out8(0x20, 0x20);
    in8(0x80);
    EXPECT_EQ(g.bytes, (std::vector<uint8_t>{0xE0, 0x48}));
    EXPECT_EQ(m.keyboard().queued(), 0u);
}

TEST_F(MachineTest, AnUnreadByteIsNotReplaced) {
    poke_vector(0x09, code_address(unread_keyboard));
    m.key_press({0x48, true});
    in8(0x80);
    in8(0x80);
    EXPECT_EQ(g.ticks, 1) << "the second byte waits until the first is read";
    EXPECT_EQ(in8(0x60), 0xE0);
    EXPECT_EQ(m.keyboard().queued(), 1u);
}

TEST_F(MachineTest, BiosKeyboardHandlerTakesEveryByte) {
    m.key_press({0x1D, true});
    m.key_release({0x1D, true});
    in8(0x80);
    EXPECT_EQ(m.keyboard().queued(), 0u);
    EXPECT_FALSE(m.keyboard().byte_waiting());
    EXPECT_EQ(m.pic().in_service(), 0);
}

// --- BIOS timer --------------------------------------------------------

TEST_F(MachineTest, BiosTimerCountsTicksAndSendsItsEoi) {
    poke_vector(0x1C, code_address(user_tick));
    m.advance_to(10 * kSecond);
    in8(0x80);  // the ticks collapsed into one pending request
    EXPECT_EQ(bios_ticks(), 1u);
    for (int i = 0; i < 181; ++i) hlt();
    EXPECT_EQ(bios_ticks(), 182u);
    EXPECT_EQ(g.user_ticks, 182) << "INT 1Ch on every tick";
    EXPECT_EQ(m.pic().in_service(), 0) << "EOI sent";
}

TEST_F(MachineTest, BiosTimerCallsTheUserTickAfterCountingAndBeforeItsEoi) {
    static uint32_t ticks_seen;
    static uint8_t in_service_seen;
    poke_vector(0x1C, code_address([](Regs&) {
        std::memcpy(&ticks_seen, memory() + 0x46C, 4);
        in_service_seen = Machine::current().pic().in_service();
    }));
    ticks_seen = 0, in_service_seen = 0;
    hlt();
    EXPECT_EQ(ticks_seen, 1u) << "the tick is counted first";
    EXPECT_EQ(in_service_seen, 0x01) << "the EOI comes after INT 1Ch";
    EXPECT_EQ(m.pic().in_service(), 0);
    EXPECT_TRUE(m.interrupt_flag());
}

TEST_F(MachineTest, BiosTimerRollsOverAtMidnight) {
    const uint32_t last = 0x1800AF;
    std::memcpy(memory() + 0x46C, &last, 4);
    hlt();
    EXPECT_EQ(bios_ticks(), 0u);
    EXPECT_EQ(memory()[0x470], 1);
}

TEST_F(MachineTest, BiosTimerSwitchesTheFloppyMotorOff) {
    memory()[0x43F] = 0x81;  // drive A running
    memory()[0x440] = 2;
    out8(0x3F2, 0x1C);
    hlt();
    EXPECT_EQ(memory()[0x440], 1);
    EXPECT_EQ(m.port_3f2(), 0x1C);
    hlt();
    EXPECT_EQ(memory()[0x440], 0);
    EXPECT_EQ(memory()[0x43F], 0x80);
    EXPECT_EQ(m.port_3f2(), 0x0C);
    out8(0x3F2, 0x0F);
    hlt();
    EXPECT_EQ(memory()[0x440], 0) << "a stopped time-out stays at 0";
    EXPECT_EQ(m.port_3f2(), 0x0F);
}

TEST_F(MachineTest, GameTimerChainsToTheBiosAtFiftyHertz) {
    g.saved_timer = m.vector(0x08);
    out8(0x21, in8(0x21) | 1);
    out8(0x43, 0x3E);
    out8(0x40, 0x2A);
    out8(0x40, 0x5D);
    poke_vector(0x08, code_address(chaining_timer));
    out8(0x21, in8(0x21) & ~1);
    while (m.now() < 10 * kSecond) hlt();
    EXPECT_EQ(g.ticks, 501) << "50.0286 Hz over 10 s, and the tick that ended the wait";
    EXPECT_EQ(bios_ticks(), 501u);
}

// --- display status ----------------------------------------------------

TEST_F(MachineTest, RetracePollSeesEveryRisingEdgeOnce) {
    // Both adapters' pulses (16 lines and 2), with the BIOS tick or the
    // game's 50 Hz tick landing inside the polls.
    const struct {
        uint8_t mode;
        uint16_t divisor;
    } cases[] = {{0x04, 0}, {0x0D, 0}, {0x04, 23850}, {0x0D, 23850}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " divisor " << c.divisor);
        m.reset();
        out8(0x43, 0x36);
        out8(0x40, uint8_t(c.divisor));
        out8(0x40, uint8_t(c.divisor >> 8));
        set_mode(c.mode);
        int max_reads = 0;
        Nanos previous = 0;
        uint64_t frames = m.frames();
        int waits = 0;
        while (m.now() < 10 * kSecond) {
            max_reads = std::max(max_reads, wait_retrace());
            ++waits;
            ASSERT_EQ(m.frames(), frames + 1) << "one frame per wait";
            frames = m.frames();
            out8(0x80, 0);  // so that the next read shows the present state
            ASSERT_TRUE(in8(0x3DA) & 0x08) << "the wait ends inside the pulse";
            if (previous) {
                ASSERT_NEAR(double(m.now() - previous), double(frame_period_ns()), 1.0);
            }
            previous = m.now();
        }
        EXPECT_NEAR(waits / 10.0, 59.92, 0.11);
        EXPECT_LE(max_reads, 3) << "no busy waiting";
        EXPECT_NEAR(bios_ticks(), c.divisor ? 500 : 182, 1) << "the ticks kept their time";
    }
}

// A real-time host catches up with the wall clock at safe points, which
// may carry the clock over a whole pulse between two reads of a poll.
TEST_F(MachineTest, AClockJumpBetweenTwoReadsStillShowsTheRetrace) {
    for (const uint8_t mode : {0x04, 0x0D}) {
        SCOPED_TRACE(int(mode));
        set_mode(mode);
        wait_retrace();
        wait_retrace();
        const Nanos rise = m.now();
        const Nanos frame = frame_period_ns();
        // Just before the next pulse, then past all of it.
        m.advance_to(rise + frame - 20'000);
        out8(0x80, 0);
        EXPECT_EQ(in8(0x3DA) & 0x08, 0);
        const uint64_t frames = m.frames();
        m.advance_to(rise + frame + 2 * kMs);
        const Nanos after = m.now();
        EXPECT_EQ(m.frames(), frames + 1) << "the frame was shown meanwhile";
        EXPECT_EQ(in8(0x3DA) & 0x09, 0x09) << "the poll sees the pulse it was carried over";
        EXPECT_EQ(in8(0x3DA) & 0x08, 0) << "and then the present state";
        EXPECT_EQ(m.now(), after) << "neither read waited";
        EXPECT_EQ(in8(0x3DA) & 0x08, 0x08) << "the next read waits for the next pulse";
        EXPECT_NEAR(double(m.now()), double(rise + 2 * frame), 2.0);

        // Carried from inside one pulse into the next: the gap shows.
        out8(0x80, 0);
        EXPECT_EQ(in8(0x3DA) & 0x08, 0x08);
        m.advance_to(m.now() + frame + 10'000);
        EXPECT_EQ(in8(0x3DA) & 0x08, 0);
        EXPECT_EQ(in8(0x3DA) & 0x08, 0x08);
        EXPECT_NEAR(double(m.now()), double(rise + 3 * frame + 10'000), 3.0);
    }
}

TEST_F(MachineTest, RetraceWidthPerMode) {
    struct Case {
        uint8_t mode;
        uint64_t lines;
    };
    for (const Case c : {Case{0x04, 16}, Case{0x0D, 2}}) {
        set_mode(c.mode);
        wait_retrace();
        const Nanos rise = m.now();
        out8(0x80, 0);  // the next read starts a new wait
        EXPECT_EQ(in8(0x3DA) & 0x09, 0x09) << "in retrace, display not active";
        EXPECT_EQ(m.now(), rise);
        EXPECT_EQ(in8(0x3DA) & 0x08, 0) << "the repeated read waits for the end";
        const double width = double(m.now() - rise) * kDotHz / 1e9 / kDotsPerLine;
        EXPECT_NEAR(width, double(c.lines), 0.01) << int(c.mode);
    }
}

TEST_F(MachineTest, DisplayNotActiveBit) {
    set_mode(0x04);
    struct Case {
        uint64_t line, dot;
        uint8_t bits;  // 0 and 3 of port 0x3DA
    };
    const Case cases[] = {
        {0, 0, 0x00},    {0, 319, 0x00},  {0, 320, 0x01},   {199, 100, 0x00}, {200, 0, 0x01},
        {223, 455, 0x01}, {224, 0, 0x09}, {239, 455, 0x09}, {240, 0, 0x01},   {261, 455, 0x01},
    };
    uint64_t frame = 1;
    for (const auto& c : cases) {
        const uint64_t dot = frame++ * kDotsPerLine * kLinesPerFrame + c.line * kDotsPerLine + c.dot;
        m.advance_to(Nanos((unsigned __int128)dot * kSecond / kDotHz + 1));
        out8(0x80, 0);
        EXPECT_EQ(in8(0x3DA) & 0x09, c.bits) << "line " << c.line << " dot " << c.dot;
    }
}

TEST_F(MachineTest, FirstStatusReadOfANewWaitDoesNotWait) {
    set_mode(0x04);
    EXPECT_EQ(in8(0x3DA) & 0x08, 0);
    EXPECT_EQ(m.now(), 0u) << "the present state at once";
    out8(0x80, 0);
    EXPECT_EQ(in8(0x3DA) & 0x08, 0);
    EXPECT_EQ(m.now(), 0u);
    EXPECT_EQ(in8(0x3DA) & 0x08, 0x08) << "a repeated read waits for the change";
    EXPECT_GT(m.now(), 0u);
}

// The host is woken for the two edges a frame's poll waits for and for
// each tick, nothing else: taking a frame's content at the top of its
// lines, and showing a frame that brings nothing new, happen on the way.
TEST_F(MachineTest, ARetracePollWakesTheHostOnlyForItsEdgesAndTheTicks) {
    poke_vector(0x08, code_address(counting_timer));
    out8(0x43, 0x36);
    out8(0x40, uint8_t(23850));
    out8(0x40, uint8_t(23850 >> 8));
    DeadlineHost waits;
    m.set_host(&waits);
    for (const uint8_t mode : {0x04, 0x0D}) {
        SCOPED_TRACE(int(mode));
        set_mode(mode);
        wait_retrace();
        wait_retrace();
        waits.deadlines.clear();
        g.ticks = 0;
        const uint64_t frames = m.frames(), changes = m.picture_changes();
        constexpr int kFrames = 60;
        for (int i = 0; i < kFrames; ++i) wait_retrace();
        EXPECT_EQ(m.frames(), frames + kFrames);
        EXPECT_EQ(m.picture_changes(), changes) << "a still screen";
        EXPECT_GT(g.ticks, 45);
        EXPECT_EQ(waits.deadlines.size(), size_t(2 * kFrames + g.ticks));
    }
    m.set_host(&host);
}

TEST_F(MachineTest, TicksKeepTheirTimeDuringARetracePoll) {
    set_mode(0x0D);
    while (m.now() < 10 * kSecond) wait_retrace();
    EXPECT_EQ(bios_ticks(), 182u);
    EXPECT_EQ(m.pic().in_service(), 0);
}

TEST_F(MachineTest, ModeChangePastItsRetraceLineShowsTheFrameLate) {
    // Line 215 of the first frame: after the EGA's retrace line, before the CGA's.
    m.advance_to(Nanos(215 * kDotsPerLine * kSecond / kDotHz + 1));
    set_mode(0x0D);
    EXPECT_EQ(m.frames(), 0u);
    hlt();  // to the first tick at 54.9 ms
    EXPECT_EQ(m.now(), 65536 * kSecond / kPitHz);
    EXPECT_EQ(m.frames(), 3u) << "the late frame, then those at 30.2 and 46.9 ms";
}

TEST_F(MachineTest, FrameStartLatchesTheStartAddressAndScansOut) {
    set_mode(0x0D);
    out16(0x3D4, 0x1F0C);
    out16(0x3D4, 0x400D);
    EXPECT_EQ(m.ega().start_address(), 0x1F40);
    EXPECT_EQ(m.ega().shown_start(), 0);
    const int frames = host.frames;
    wait_retrace();
    EXPECT_EQ(m.ega().shown_start(), 0x1F40);
    EXPECT_EQ(host.frames, frames + 1);
}

TEST_F(MachineTest, APictureChangesOnlyAtARetraceAfterWhatItShowsChanged) {
    set_mode(0x04);
    wait_retrace();
    const uint64_t changes = m.picture_changes();
    for (int i = 0; i < 3; ++i) wait_retrace();
    EXPECT_EQ(m.picture_changes(), changes) << "a still screen";
    memory()[0xB8000] = 0xC0;  // (0, 0) white, straight into display memory
    EXPECT_EQ(m.picture()[0], 0x000000u) << "not before the retrace";
    wait_retrace();
    memory()[0xB8000] = 0x00;  // after the retrace: not this frame's
    EXPECT_EQ(m.picture_changes(), changes + 1);
    EXPECT_EQ(m.picture()[0], 0xFFFFFFu);
    wait_retrace();
    EXPECT_EQ(m.picture_changes(), changes + 2);
    EXPECT_EQ(m.picture()[0], 0x000000u);
    wait_retrace();
    EXPECT_EQ(m.picture_changes(), changes + 2);
}

TEST_F(MachineTest, AnEgaPageDrawnUnseenShowsWhenTheStartAddressMovesToIt) {
    set_mode(0x0D);
    wait_retrace();
    const uint64_t changes = m.picture_changes();
    ega_write(8000, 0xFF);  // page 1's first byte: colour 15 in pixels 0..7
    wait_retrace();
    EXPECT_EQ(m.picture_changes(), changes) << "page 0 is shown";
    out16(0x3D4, 0x1F0C);
    out16(0x3D4, 0x400D);
    wait_retrace();  // the retrace takes the new start address
    EXPECT_EQ(m.picture_changes(), changes);
    wait_retrace();  // the frame after it shows page 1
    EXPECT_EQ(m.picture_changes(), changes + 1);
    EXPECT_EQ(m.picture()[7], 0xFFFFFFu);
    EXPECT_EQ(m.picture()[8], 0x000000u);
}

TEST_F(MachineTest, ResetShowsBlackAsANewPicture) {
    set_mode(0x04);
    memory()[0xB8000] = 0xC0;
    wait_retrace();
    ASSERT_EQ(m.picture()[0], 0xFFFFFFu);
    const uint64_t changes = m.picture_changes();
    m.reset();
    EXPECT_GT(m.picture_changes(), changes);
    EXPECT_EQ(m.picture()[0], 0x000000u);
    wait_retrace();
    EXPECT_EQ(m.picture()[0], 0x000000u);
}

// --- ports -------------------------------------------------------------

TEST_F(MachineTest, PortBasics) {
    EXPECT_EQ(in8(0x0378), 0xFF) << "no device there";
    out8(0x0378, 0x12);
    out8(0x3F2, 0x18);
    EXPECT_EQ(m.port_3f2(), 0x18);
    out8(0x61, 0x4C);
    EXPECT_EQ(in8(0x61), 0x4C);
    out16(0x3CE, 0x0508);  // GC index 8 (bit mask) := 05h
    EXPECT_EQ(m.ega().port_read(0x3CE), 0x08);
    out8(0x3D9, 0x20);
    EXPECT_EQ(m.cga().colour_select(), 0x20);
}

TEST_F(MachineTest, SpeakerFollowsPort61AndChannelTwo) {
    m.advance_to(10 * kMs);
    out8(0x43, 0xB6);
    out8(0x42, 0xA9);
    out8(0x42, 0x04);  // 1193 = 1000 Hz
    EXPECT_FALSE(m.speaker().on());
    out8(0x61, in8(0x61) | 3);
    EXPECT_TRUE(m.speaker().on());
    EXPECT_NEAR(m.speaker().frequency(), 1000.15, 0.01);
    m.advance_to(30 * kMs);
    out8(0x61, in8(0x61) & ~2);
    const auto changes = m.speaker().take_changes();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].time, 10 * kMs);
    EXPECT_FALSE(changes[0].on);
    EXPECT_EQ(changes[0].divisor, 1193u);
    EXPECT_TRUE(changes[1].on);
    EXPECT_EQ(changes[2].time, 30 * kMs);
    EXPECT_FALSE(changes[2].on);
    EXPECT_TRUE(m.speaker().take_changes().empty());
}

TEST_F(MachineTest, PollsTheHostEveryFewThousandSafePoints) {
    struct PollingHost : FakeHost {
        void poll(Machine&) override { ++polls; }
        int polls = 0;
    } polling;
    m.set_host(&polling);
    for (uint32_t i = 1; i < Machine::kPollInterval; ++i) in8(0x80);
    EXPECT_EQ(polling.polls, 0);
    in8(0x80);
    EXPECT_EQ(polling.polls, 1);
    // Interrupts between the safe points do not hold the poll back.
    for (int i = 0; i < 20; ++i) {
        m.advance_to(m.pit().next_irq0());
        for (uint32_t j = 0; j < Machine::kPollInterval / 4; ++j) in8(0x80);
    }
    EXPECT_GE(polling.polls, 6);
    EXPECT_EQ(bios_ticks(), 20u);
}

TEST_F(MachineTest, ProgramEndLeavesThroughTheMachineWithItsCode) {
    poke_vector(0x08, code_address([](Regs&) {
        Regs r;
        r.ax = 0x4C07;
        interrupt(0x21, r);  // from inside a handler, as a last resort
        g.events.push_back("returned");
    }));
    try {
        hlt();
        ADD_FAILURE() << "no exit";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 7);
    }
    EXPECT_TRUE(g.events.empty());
    EXPECT_EQ(&Machine::current(), &m);
    m.reset();
    EXPECT_TRUE(m.interrupt_flag()) << "a reset puts the machine back for the next program";
    EXPECT_EQ(m.pic().in_service(), 0);
}

TEST(MachineCurrent, FreshMachinesBecomeCurrent) {
    {
        Machine a;
        EXPECT_EQ(&Machine::current(), &a);
        Machine b;
        b.make_current();
        EXPECT_EQ(&Machine::current(), &b);
    }
    EXPECT_THROW(Machine::current(), std::logic_error);
}

// A frame drawn at period speed keeps the CPU busy until 40 ms after the
// previous one; the timer ticks meanwhile. At fast speed it costs nothing.
TEST(MachineSpeed, PeriodFramesAreSpacedAndTicksGoOnMeanwhile) {
    struct Case {
        Speed speed;
        Nanos second_frame_at;
    };
    for (const Case& c : {Case{Speed::period, 2 * kPeriodFrameTime}, Case{Speed::fast, 0}}) {
        MachineOptions o;
        o.speed = c.speed;
        Machine m(o);
        m.make_current();
        FakeHost host;
        m.set_host(&host);
        m.advance_to(0);
        pc::frame_drawn();  // the first frame: 40 ms after power-on
        pc::frame_drawn();
        EXPECT_EQ(m.now(), c.second_frame_at);
        // The BIOS tick count at 18.2 Hz went on while the CPU drew.
        const uint8_t* bda = m.memory() + 0x46C;
        EXPECT_EQ(bda[0], c.speed == Speed::period ? 1 : 0);
        m.set_host(nullptr);
    }
}

// --- The EGA's paths of the game's drawing ---------------------------------

namespace ega_paths {

// Everything of the EGA that a program can see: the index and data
// registers through the ports, the planes, and the latches.
void expect_same_ega(Ega& a, Ega& b, const char* what) {
    for (uint16_t port : {0x3C4, 0x3CE, 0x3D4}) {
        EXPECT_EQ(a.port_read(port), b.port_read(port)) << what << " index of " << port;
        EXPECT_EQ(a.port_read(uint16_t(port + 1)), b.port_read(uint16_t(port + 1))) << what << " data of " << port;
    }
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(a.latch(p), b.latch(p)) << what << " latch " << p;
        for (uint32_t i = 0; i < 65536; ++i)
            if (a.plane(p, uint16_t(i)) != b.plane(p, uint16_t(i))) {
                ADD_FAILURE() << what << ": plane " << p << " byte " << i;
                return;
            }
    }
}

// A machine in mode 0Dh with the same pixels in every plane as its twin.
void fill_planes(Machine& m) {
    for (int p = 0; p < 4; ++p)
        for (uint32_t i = 0; i < 65536; ++i) m.ega().plane(p, uint16_t(i)) = uint8_t(i * 7 + p * 61 + (i >> 8));
}

}  // namespace ega_paths

// OUT DX,AX to the graphics controller or the sequencer goes straight to
// the adapter: it leaves every register, index and plane as the two byte
// writes do, for every index (those past the last register too) and
// whatever the registers make of the writes that follow.
TEST(MachineEga, WordWriteToAnIndexedPortIsItsTwoByteWrites) {
    Machine word, bytes;
    for (Machine* m : {&word, &bytes}) ega_paths::fill_planes(*m);
    const uint8_t values[] = {0x00, 0x02, 0x05, 0x0F, 0x18, 0x3C, 0x80, 0xFF};
    for (uint16_t port : {0x3CE, 0x3C4, 0x3D4})
        for (int index = 0; index < 20; ++index)
            for (uint8_t value : values) {
                word.make_current();
                out16(port, uint16_t(value << 8 | index));
                bytes.make_current();
                out8(port, uint8_t(index));
                out8(uint16_t(port + 1), value);
                // A latch load and a write through whatever is programmed now.
                for (Machine* m : {&word, &bytes}) {
                    m->make_current();
                    ega_read(uint16_t(index * 97));
                    ega_write(uint16_t(index * 97 + 1), uint8_t(value ^ 0xA5));
                }
                ega_paths::expect_same_ega(word.ega(), bytes.ega(), "after a register write");
                if (HasFailure()) return;
            }
}

// The runs of pc::ega_write_run and ega_read_write_run are the bytes one at
// a time: the same planes and latches in every write mode, the offset
// wrapping at 64 KiB, and the host polled, and the interrupts it raises
// taken, at the same bytes of the run (here a tick whose handler changes
// set/reset, so that the bytes after it show where it came).
TEST(MachineEga, RunsAreTheirBytesOneAtATime) {
    struct TickingHost : Host {
        void wait(Machine&, Nanos) override { throw ProgramExit{1}; }
        void poll(Machine& m) override {
            ++polls;
            m.pic().raise(0);
        }
        int polls = 0;
    };
    static int ticks;
    auto tick = [](Regs&) {
        ++ticks;
        out16(0x3CE, uint16_t((ticks & 15) << 8 | 0x00));  // set/reset
        out8(0x20, 0x20);
    };
    struct Case {
        uint8_t mode;  // graphics controller register 5
        uint16_t offset, count;
    };
    for (const Case c : {Case{0, 100, 0}, Case{0, 100, 1}, Case{0, 65530, 20}, Case{1, 4000, 300},
                         Case{2, 10, 9000}, Case{0, 60000, 12000}}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " from " << c.offset << ", " << c.count);
        for (bool with_reads : {false, true}) {
            Machine run, single;
            TickingHost run_host, single_host;
            run.set_host(&run_host);
            single.set_host(&single_host);
            int ticks_seen[2] = {};
            for (int k = 0; k < 2; ++k) {
                Machine& m = k == 0 ? run : single;
                ega_paths::fill_planes(m);
                m.make_current();
                m.set_vector(0x08, code_address(tick));
                ticks = 0;
                out16(0x3CE, uint16_t(c.mode << 8 | 0x05));
                out16(0x3CE, 0x0F01);  // set/reset in every plane (write mode 0)
                out16(0x3CE, 0x3C08);  // bit mask
                ega_read(7);           // latches for write mode 1
                for (int i = 0; i < 1000; ++i) in8(0x80);  // somewhere within a poll interval
                if (k == 0) {
                    if (with_reads) ega_read_write_run(c.offset, c.count, 0x96);
                    else ega_write_run(c.offset, c.count, 0x96);
                } else {
                    for (uint16_t i = 0; i < c.count; ++i) {
                        if (with_reads) ega_read(uint16_t(c.offset + i));
                        ega_write(uint16_t(c.offset + i), 0x96);
                    }
                }
                ticks_seen[k] = ticks;
            }
            EXPECT_EQ(ticks_seen[0], ticks_seen[1]);
            if (c.count * (with_reads ? 2 : 1) > Machine::kPollInterval) {
                EXPECT_GT(ticks_seen[1], 0);
            }
            EXPECT_EQ(run_host.polls, single_host.polls);
            ega_paths::expect_same_ega(run.ega(), single.ega(), with_reads ? "read-write run" : "write run");
            run.set_host(nullptr);
            single.set_host(nullptr);
        }
    }
}

}  // namespace
}  // namespace pc
