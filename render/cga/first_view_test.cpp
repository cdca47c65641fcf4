// The first view of a generated world, at its start heading and turned
// about, in the palette of play and in the other one, compared with
// pictures looked at and judged right (render/cga/expected). A picture
// that differs is written to the build folder with a picture of the
// difference; KL_UPDATE_EXPECTED=1 writes the new pictures over the
// expected ones instead, for when a change of the view or the artwork has
// been looked at and judged right.
#include <cstdlib>

#include "platform/platform_state.h"
#include "render/cga/cga_screen.h"
#include "render/renderer.h"
#include "render/render_test_support.h"

namespace {

using namespace render_test;

fs::path expected_folder() { return fs::path(KL_SOURCE_DIR) / "render" / "cga" / "expected"; }

void expect_picture(const pc::Picture& picture, const std::string& name) {
    render_test::expect_picture(picture, expected_folder(), name);
}

TEST(FirstView, World101AtItsStartAndTurnedAbout) {
    with_view([](pc::Machine& m) {
        enter_world(101);
        clear_screen();
        render_view();
        expect_picture(screen_picture(m), "world101_start");
        // F3: about turn.
        play.view_heading = int16_t((play.view_heading + 180) % 360);
        render_view();
        expect_picture(screen_picture(m), "world101_turned");
        // F5: the other palette, through the video BIOS.
        select_cga_palette(0);
        expect_picture(screen_picture(m), "world101_turned_palette0");
    });
}

}  // namespace
