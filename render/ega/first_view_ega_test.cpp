// First views of generated worlds in the EGA build, compared with pictures
// looked at and judged right (render/ega/expected): world 101 at its start
// heading and turned about, the same world looking at its obelisk and at
// the sky body in the west, and a world of many palms and tokens. Each is
// the page on screen after one frame; KL_UPDATE_EXPECTED=1 writes new
// pictures over the expected ones, for when a change of the view or the
// artwork has been looked at and judged right.
#include "platform/platform_state.h"
#include "render/ega/ega_test_support.h"
#include "render/renderer.h"

namespace {

using namespace ega_test;

fs::path expected_folder() { return fs::path(KL_SOURCE_DIR) / "render" / "ega" / "expected"; }

void expect_view(pc::Machine& m, const std::string& name) {
    render_view();
    expect_picture(page_picture(m, shown_page()), expected_folder(), name);
}

TEST(EgaFirstView, KnownWorldsFromTheirStart) {
    with_view([](pc::Machine& m) {
        enter_world(101);
        clear_whole_screen();
        expect_view(m, "world101_start");
        play.view_heading = int16_t((play.view_heading + 180) % 360);
        expect_view(m, "world101_turned");
        // The obelisk lies 6 columns on and 7 rows back from the start.
        play.view_heading = 311;
        expect_view(m, "world101_obelisk");
        play.view_heading = 262;
        expect_view(m, "world101_sky_body");
        enter_world(106);
        expect_view(m, "world106_start");
    });
}

}  // namespace
