// The EGA program from start-up to the world selection, in the headless host.
#define START_UP_SUITE StartUpEga
constexpr bool kEga = true;
#include "flow/start_up_test_cases.h"

#include "render/ega/ega_display.h"

namespace {

// A machine in mode 0Dh with every byte of both pages, and of what lies
// after them, in all planes 0xFF.
class EgaScreens : public ::testing::Test {
protected:
    void SetUp() override {
        m.make_current();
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
    static constexpr uint16_t filled = 2 * ega_page_bytes + 1000;
    pc::Machine m;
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

}  // namespace
