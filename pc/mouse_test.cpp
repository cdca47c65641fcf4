/*
 * Drives the mouse from both ends: host motion and buttons go in through move() and button(), and
 * results are read back through the same INT 33h calls a program makes. Each test starts from a
 * hardware reset. Expected positions follow from mickeys * 8 / ratio, with the remainder carried
 * from move to move and the result clamped to the range, so the order of moves within a test
 * matters.
 */
#include "pc/mouse.h"

#include <gtest/gtest.h>

#include <vector>

namespace pc {
namespace {

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override { mouse_.reset_hardware(); }

    // Registers not given are 0, which for functions 4, 7 and 8 is a real coordinate and not
    // "unchanged".
    Regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        Regs r;
        r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
        mouse_.int33(r);
        return r;
    }
    // The set-up the game makes at start.
    void game_setup() {
        call(0x00);
        call(0x04, 0, 100, 160);
        call(0x07, 0, 35, 284);
        call(0x08, 0, 132, 178);
        call(0x0F, 0, 16, 32);
    }
    // The registers are unsigned; the casts bring back negative coordinates.
    std::pair<int, int> pos() {
        Regs r = call(0x03);
        return {int16_t(r.cx), int16_t(r.dx)};
    }

    Mouse mouse_;
};

TEST_F(MouseTest, ResetReportsTwoButtonsAndCentresInTheWholeScreen) {
    // Position, range, ratio and a button are all disturbed first, so that the values checked
    // below can only come from function 0.
    mouse_.move(-37, 55);
    call(0x07, 0, 10, 20);
    call(0x0F, 0, 1, 1);
    mouse_.button(0, true);
    Regs r = call(0x00);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 2);
    EXPECT_EQ(pos(), std::make_pair(320, 100));
    EXPECT_EQ(call(0x03).bx, 1);    // the held button is still down
    EXPECT_EQ(call(0x05, 0).bx, 0);  // but its presses are forgotten
    EXPECT_EQ(call(0x0B).cx, 0);
    // Ratio 8/16: one pixel per mickey across, one per two down.
    mouse_.move(3, 3);
    // Down, 3 mickeys make 24 eighths; at ratio 16 that is one pixel with 8 eighths kept.
    EXPECT_EQ(pos(), std::make_pair(323, 101));
    mouse_.move(10000, 10000);
    EXPECT_EQ(pos(), std::make_pair(639, 199));
    mouse_.move(-10000, -10000);
    EXPECT_EQ(pos(), std::make_pair(0, 0));
}

TEST_F(MouseTest, RatioCarriesTheRemainder) {
    const struct {
        uint16_t ratio;
        std::vector<int> moves;
        int pixels;
    } cases[] = {
        {16, {1}, 0},
        {16, {1, 1}, 1},
        {16, {1, 1, 1}, 1},
        {16, {3}, 1},
        {16, {1, 1, 1, 1, 1, 1, 1}, 3},
        {16, {1, -1, 1}, 0},
        {16, {-1, -1, -1}, -1},
        {16, {-3, 4}, 0},
        {32, {1, 1, 1}, 0},
        {32, {3, 1}, 1},
        {32, {5, 5}, 2},
        {32, {-2, -2, -2, -2, -2}, -2},
        {8, {5}, 5},
        {5, {1, 1, 1, 1, 1}, 8},
        {1, {2}, 16},
    };
    // Every case runs once per axis. The other axis gets its default ratio and no motion, and must
    // stay where it was. At ratio 5, five single mickeys give 1, 2, 1, 2 and 2 pixels, with
    // remainders 3, 1, 4, 2 and 0: 8 pixels in all.
    for (const auto& c : cases) {
        for (bool horizontal : {true, false}) {
            // Function 0 clears the remainder and recentres, so no case inherits a fraction or an
            // edge from the one before.
            call(0x00);
            call(0x0F, 0, horizontal ? c.ratio : 8, horizontal ? 16 : c.ratio);
            auto [x0, y0] = pos();
            for (int m : c.moves) mouse_.move(horizontal ? m : 0, horizontal ? 0 : m);
            auto [x, y] = pos();
            EXPECT_EQ(horizontal ? x - x0 : y - y0, c.pixels)
                << "ratio " << c.ratio << (horizontal ? " across" : " down");
            EXPECT_EQ(horizontal ? y - y0 : x - x0, 0);
        }
    }
}

TEST_F(MouseTest, InvalidRatiosAreIgnored) {
    call(0x0F, 0, 16, 32);
    // 0 and 0x8000 lie just outside the accepted 1 to 0x7FFF. With 16 and 32 still in force, 4
    // mickeys across and 8 down are two pixels each.
    call(0x0F, 0, 0, 0x8000);
    mouse_.move(4, 8);
    EXPECT_EQ(pos(), std::make_pair(322, 102));
}

TEST_F(MouseTest, GameRangesHoldThePointer) {
    game_setup();
    EXPECT_EQ(pos(), std::make_pair(100, 160));
    const struct {
        int dx, dy;
        int x, y;
    } moves[] = {
        {-1000, -1000, 35, 132},
        {2, 4, 36, 133},  // leaves the edge at once: no overshoot stored
        {1000, 1000, 284, 178},
        {-2, -4, 283, 177},
        {0x7FFFFFFF / 16, 0, 284, 177},
    };
    // The moves build on each other: each starts where the one before ended. At ratios 16 and 32,
    // a move of (2, 4) is one pixel on both axes.
    for (const auto& m : moves) {
        mouse_.move(m.dx, m.dy);
        EXPECT_EQ(pos(), std::make_pair(m.x, m.y)) << m.dx << "," << m.dy;
    }
    const struct {
        int16_t x, y;
        int cx, cy;
    } sets[] = {{0, 0, 35, 132}, {1000, 1000, 284, 178}, {-5, 150, 35, 150}, {200, 140, 200, 140}};
    // Function 4 sets an absolute position, so these cases are independent; -5 must be taken as
    // signed to end at the left limit of 35 and not at the right one.
    for (const auto& s : sets) {
        call(0x04, 0, uint16_t(s.x), uint16_t(s.y));
        EXPECT_EQ(pos(), std::make_pair(s.cx, s.cy)) << s.x << "," << s.y;
    }
}

TEST_F(MouseTest, RangesSwapAndPullThePositionIn) {
    // At the centre (320, 100), outside the game's ranges; given backwards.
    call(0x07, 0, 284, 35);
    call(0x08, 0, 178, 132);
    // 320 is right of 284 and 100 is above 132, so each coordinate lands on its nearest limit
    // without any motion.
    EXPECT_EQ(pos(), std::make_pair(284, 132));
    mouse_.move(-10000, 10000);
    EXPECT_EQ(pos(), std::make_pair(35, 178));
}

TEST_F(MouseTest, PressesAreCountedPerButtonUntilRead) {
    game_setup();
    for (int i = 0; i < 3; ++i) {
        // Moves of 2, 4 and 6 mickeys at ratio 16 are 1, 2 and 3 pixels, so the presses fall at x
        // = 101, 103 and 106.
        mouse_.move(2 * (i + 1), 0);
        mouse_.button(0, true);
        mouse_.button(0, true);  // still held: no new press
        mouse_.button(0, false);
    }
    mouse_.button(1, true);
    Regs r = call(0x05, 0);
    EXPECT_EQ(r.ax, 2);  // the right button is down now
    EXPECT_EQ(r.bx, 3);
    EXPECT_EQ(r.cx, 106);  // where the last press happened
    EXPECT_EQ(r.dx, 160);
    EXPECT_EQ(call(0x05, 0).bx, 0);
    r = call(0x05, 1);  // reading the left did not clear the right
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(call(0x05, 1).bx, 0);
    mouse_.button(1, false);
    EXPECT_EQ(call(0x03).bx, 0);
}

TEST_F(MouseTest, MotionCountersWrapAndReset) {
    game_setup();
    mouse_.move(30000, -5);
    mouse_.move(30000, 0);
    Regs r = call(0x0B);
    // The counter is 16 bits wide: 60000 reads back as -5536.
    EXPECT_EQ(int16_t(r.cx), int16_t(60000 - 65536));
    EXPECT_EQ(int16_t(r.dx), -5);
    r = call(0x0B);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);
    // Raw mickeys: neither the ratio nor the range changes them.
    call(0x04, 0, 284, 178);
    // The pointer already sits in the lower right corner and cannot follow this move, yet the
    // counters still take it in full.
    mouse_.move(7, 9);
    r = call(0x0B);
    EXPECT_EQ(r.cx, 7);
    EXPECT_EQ(r.dx, 9);
}

TEST_F(MouseTest, TimerReadsDoNotDisturbTheMainLine) {
    game_setup();
    mouse_.move(-6, 0);
    mouse_.button(0, true);
    // Function 3 only reads, so any number of polls leaves the motion counter and the press count
    // for whoever collects them later. The 6 mickeys left are 3 pixels, from 100 to 97.
    for (int tick = 0; tick < 5; ++tick) call(0x03);
    EXPECT_EQ(int16_t(call(0x0B).cx), -6);
    EXPECT_EQ(call(0x05, 0).bx, 1);
    EXPECT_EQ(pos(), std::make_pair(97, 160));
}

TEST_F(MouseTest, ActiveOnceTheProgramResetsTheDriver) {
    EXPECT_FALSE(mouse_.active());
    // 0x21 is not among the handled functions and must fall through without effect.
    for (uint16_t ax : {0x03, 0x04, 0x05, 0x07, 0x08, 0x0B, 0x0F, 0x21}) {
        call(ax);
        EXPECT_FALSE(mouse_.active()) << "function " << ax;
    }
    mouse_.move(5, 5);
    mouse_.button(0, true);
    EXPECT_FALSE(mouse_.active()) << "the hand alone does not make it active";
    call(0x00);
    EXPECT_TRUE(mouse_.active());
    call(0x03);
    EXPECT_TRUE(mouse_.active());
    mouse_.reset_hardware();
    EXPECT_FALSE(mouse_.active());
}

TEST_F(MouseTest, HardwareResetReleasesButtons) {
    mouse_.button(0, true);
    mouse_.button(1, true);
    mouse_.reset_hardware();
    EXPECT_EQ(call(0x03).bx, 0);
    EXPECT_EQ(call(0x05, 0).bx, 0);
    // No release came in between: the press counts because the hardware reset cleared the held
    // bit, which function 0 would have left set.
    mouse_.button(0, true);  // a fresh press counts again
    EXPECT_EQ(call(0x05, 0).bx, 1);
}

}  // namespace
}  // namespace pc
