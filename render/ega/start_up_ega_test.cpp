// The EGA program from start-up to the world selection, in the headless host.
#define START_UP_SUITE StartUpEga
constexpr bool is_ega = true;
#include "flow/start_up_test_cases.h"

#include "flow/text.h"
#include "host/headless/headless_host.h"
#include "render/ega/ega_display.h"

namespace {

// A machine in mode 0Dh with every byte of both pages, and of what lies
// after them, in all planes 0xFF; its clock moves when the screens wait for
// a retrace.
class EgaScreens : public ::testing::Test {
protected:
    void SetUp() override {
        m.make_current();
        m.set_host(&host);
        host.start(m);
        reset_game_state();
        set_graphics_mode();
        for (int p = 0; p < 4; ++p)
            for (uint16_t o = 0; o < filled; ++o) m.ega().plane(p, o) = 0xFF;
    }
    bool cleared(uint16_t offset) {
        for (int p = 0; p < 4; ++p)
            if (m.ega().plane(p, offset) != 0) return false;
        return true;
    }
    void TearDown() override { m.set_host(nullptr); }
    static constexpr uint16_t filled = 2 * ega_page_bytes + 1000;
    pc::Machine m;
    host::HeadlessHost host{host::parse_script("wait 100\n").script};
};

TEST_F(EgaScreens, LowerScreenClearIsLines100To199OfPageZero) {
    clear_lower_screen();
    for (uint16_t o = 0; o < filled; ++o) ASSERT_EQ(cleared(o), o >= 4000 && o < 8000) << o;
}

// After a killed game shown on page 1 the map goes to page 0, which is
// shown, and drawing goes to page 1.
TEST_F(EgaScreens, MapOfAKilledGameMovesToPageZero) {
    for (int p = 0; p < 4; ++p) m.ega().plane(p, 8000 + 123) = uint8_t(0x11 << p);
    set_start_address(ega_page_one);
    ega_display.page_zero_shown = 0;
    ega_display.draw_page_offset = 0;
    show_map_page();
    for (int p = 0; p < 4; ++p) EXPECT_EQ(m.ega().plane(p, 123), uint8_t(0x11 << p));
    EXPECT_EQ(m.ega().start_address(), 0);
    EXPECT_EQ(m.ega().shown_start(), 0) << "shown by the time drawing goes on";
    EXPECT_EQ(ega_display.page_zero_shown, 1);
    EXPECT_EQ(ega_display.draw_page_offset, 8000);

    // Page 0 shown already: nothing moves.
    m.ega().plane(0, 8000) = 0x5A;
    show_map_page();
    EXPECT_EQ(m.ega().plane(0, 0), 0xFF);
}

TEST_F(EgaScreens, WholeScreenClearIsBothPages) {
    clear_whole_screen();
    for (uint16_t o = 0; o < filled; ++o) ASSERT_EQ(cleared(o), o < 2 * ega_page_bytes) << o;  // not the pictures after them
}

// Every register the flow's drawing programs is also in its shadow, which
// the timer tick's pointer writes back after its own drawing; a clear
// leaves the set/reset values of a colour-0 fill there.
TEST_F(EgaScreens, ShadowsHoldWhatTheRegistersHold) {
    auto gc = [&](uint8_t index) {
        m.ega().port_write(0x3CE, index);
        return m.ega().port_read(0x3CF);
    };
    auto expect_shadowed = [&](const char* after) {
        const RegisterShadows& s = ega_display.register_shadows;
        EXPECT_EQ(s.mode, gc(5)) << after;
        EXPECT_EQ(s.bit_mask, gc(8)) << after;
        EXPECT_EQ(s.function, gc(3)) << after;
        EXPECT_EQ(s.set_reset_enable, gc(1)) << after;
        EXPECT_EQ(s.set_reset, gc(0)) << after;
        m.ega().port_write(0x3C4, 2);
        EXPECT_EQ(s.map_mask, m.ega().port_read(0x3C5)) << after;
    };
    static const uint8_t record[] = {3, 4, 'A', ' ', '$'};
    clear_whole_screen();
    expect_shadowed("clear_whole_screen");
    const RegisterShadows& s = ega_display.register_shadows;
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.bit_mask, 0xFF);
    EXPECT_EQ(s.function, 0);
    EXPECT_EQ(s.set_reset_enable, 0x0F);
    EXPECT_EQ(s.set_reset, 0);
    EXPECT_EQ(s.map_mask, 0x0F);
    print_text(record);
    expect_shadowed("opaque print");
    with_overlay([] { print_text(record); });
    expect_shadowed("overlay print");
    clear_lower_screen();
    expect_shadowed("clear_lower_screen");
    copy_through_latches(ega_page_one, 0, ega_page_bytes);
    expect_shadowed("copy_through_latches");
}

}  // namespace
