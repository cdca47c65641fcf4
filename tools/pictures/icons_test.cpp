/*
 * Tests the icon from its shapes to the files on disk. The VectorDrawing tests check draw_pixels
 * against coverage worked by hand, against areas known from geometry, and against another
 * program's rendering of the SVG. The Icons tests then check the pixel maps, the choice between
 * map and shapes, the files write_icons leaves behind, and the PNG functions those checks read
 * them back with. Several use the real artwork from the source tree, so a change to the art can
 * fail them as well as a change to the code.
 */
#include "tools/pictures/icons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "art/artwork.h"
#include "host/png.h"
#include "tools/pictures/art_files.h"
#include "tools/pictures/screen_colours.h"

namespace {

namespace fs = std::filesystem;
using pictures::Drawing;
using pictures::Outline;
using pictures::Shape;

// Colour numbers of these tests: 0 black, 1 white, 2 red.
const uint32_t test_colours[16] = {0x000000, 0xFFFFFF, 0xFF0000};

int alpha(uint32_t p) { return int(p >> 24); }
int red(uint32_t p) { return int(p >> 16 & 255); }

// A folder of its own for one test, removed with everything in it when the test's scope ends, also
// after a failed ASSERT, which returns early. Do not copy one: each copy's destructor would remove
// the same folder.
struct ScratchFolder {
    fs::path path;
    ScratchFolder() {
        // The random number keeps tests that run at the same time out of each other's files.
        path = fs::temp_directory_path() / ("kl_icons_test_" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The overload with an error code, because an exception leaving a destructor would end the
        // whole test program.
        fs::remove_all(path, ec);
    }
};

// Binary, so that the comparison sees the very bytes written, line ends included.
std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Cases worked by hand on a drawing of 4 units drawn at 4 pixels: how much
// of a pixel a shape covers, holes, the clip and the order of painting.
TEST(VectorDrawing, EachPixelShowsHowMuchOfItTheShapesCover) {
    // The drawing's values are, in order, its side in units, the clip (empty for none), the
    // clipped shapes and the shapes on top. Four units at 4 pixels make one unit one pixel, so
    // coordinates read as pixel edges.
    struct Case {
        const char* what;
        Drawing drawing;
        int x, y;
        int expected_alpha, expected_red;
    };
    const Outline whole = pictures::rectangle(0, 0, 4, 4);
    // Covers x from 1 to 1.5, half of pixel column 1. Alone it gives an alpha of about 128 with
    // red still 255, as colours are not multiplied by alpha; over opaque black the alpha is 255
    // and the red drops to about 128.
    const Outline left_half_of_column_1 = pictures::rectangle(1, 0, 1.5, 4);
    const Outline frame[2] = {pictures::rectangle(0, 0, 4, 4), pictures::rectangle(1, 1, 3, 3)};
    const Case cases[] = {
        {"covered", {4, {}, {Shape{{whole}, 1}}, {}}, 2, 2, 255, 255},
        {"half a pixel", {4, {}, {Shape{{left_half_of_column_1}, 1}}, {}}, 1, 2, 128, 255},
        {"beside it", {4, {}, {Shape{{left_half_of_column_1}, 1}}, {}}, 2, 2, 0, 0},
        {"a hole cut by an inner outline", {4, {}, {Shape{{frame[0], frame[1]}, 1}}, {}}, 1, 1, 0, 0},
        {"the frame round the hole", {4, {}, {Shape{{frame[0], frame[1]}, 1}}, {}}, 0, 2, 255, 255},
        {"the later shape on top", {4, {}, {Shape{{whole}, 1}, Shape{{whole}, 2}}, {}}, 3, 0, 255, 255},
        {"half covered over black: grey",
         {4, {}, {Shape{{whole}, 0}, Shape{{left_half_of_column_1}, 1}}, {}},
         1,
         0,
         255,
         128},
        {"outside the clip", {4, pictures::rectangle(0, 0, 2, 4), {Shape{{whole}, 1}}, {}}, 3, 1, 0, 0},
        {"inside the clip", {4, pictures::rectangle(0, 0, 2, 4), {Shape{{whole}, 1}}, {}}, 1, 1, 255, 255},
        {"on top: not clipped",
         {4, pictures::rectangle(0, 0, 2, 4), {}, {Shape{{whole}, 2}}},
         3,
         1,
         255,
         255},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> px = pictures::draw_pixels(c.drawing, 4, test_colours);
        const uint32_t p = px[size_t(c.y * 4 + c.x)];
        EXPECT_NEAR(alpha(p), c.expected_alpha, 1) << c.what;
        // The colour of a fully clear pixel shows nowhere, so it is left unchecked.
        if (c.expected_alpha) {
            EXPECT_NEAR(red(p), c.expected_red, 1) << c.what;
        }
    }
}

// What the pixels add up to is the shape's area (the shoelace formula),
// for slanted edges, a circle and the part of one.
TEST(VectorDrawing, ThePixelsAddUpToTheShapesArea) {
    const double pi = 3.14159265358979323846;
    // Areas in square units. The triangle's sides from (1, 1) are (14, 2) and (3, 13), so its area
    // is (14 * 13 - 2 * 3) / 2 = 88. The rounded square is 12 x 12 = 144 less what its corners
    // lose: four squares of side 3 minus a circle of radius 3, about 7.7.
    struct Case {
        const char* what;
        Outline outline;
        double area;  // in units, of a drawing of 16 units
    } cases[] = {
        {"triangle", {{1, 1}, {15, 3}, {4, 14}}, 0.5 * std::abs(14.0 * 13 - 2.0 * 3)},
        {"circle", pictures::circle(8, 8, 6), pi * 36},
        {"upper half of a circle", pictures::circle_band(8, 8, 6, 0, 8), pi * 18},
        {"rounded square", pictures::rounded_rectangle(2, 2, 14, 14, 3), 144 - (4 - pi) * 9},
    };
    for (const Case& c : cases)
        for (int pixels : {16, 37}) {
            const std::vector<uint32_t> px =
                pictures::draw_pixels(Drawing{16, {}, {Shape{{c.outline}, 1}}, {}}, pixels, test_colours);
            double covered = 0;
            // A fully covered pixel counts as 1 and a partly covered one as its share. This works
            // as there is a single shape on a clear ground.
            for (uint32_t p : px) covered += alpha(p) / 255.0;
            // Area grows with the square of the scale. At 37 pixels that is 2.3125 squared, about
            // 5.35, so the triangle should add up to about 470.6, give or take 1%. As 37 is no
            // multiple of 16, edges on whole units mostly fall inside pixels there.
            const double scale = pixels / 16.0;
            EXPECT_NEAR(covered, c.area * scale * scale, 0.01 * c.area * scale * scale)
                << c.what << " at " << pixels;
        }
}

// The SVG draws the picture the pixels show: drawn by another program
// (librsvg's rsvg-convert), the icon matches ours but for the smoothing of
// its edges.
TEST(VectorDrawing, TheSvgShowsWhatThePixelsShow) {
    // The converter is an outside program. Without it the test is skipped on a developer's
    // machine, but fails where the CI variable is set, so that the check cannot drop out there
    // unnoticed.
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
        if (std::getenv("CI")) FAIL() << "rsvg-convert is missing (CI installs the librsvg2-bin package)";
        GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin); the SVG is not drawn";
    }
    ScratchFolder dir;
    const Drawing icon = art::icon_drawing();
    const uint32_t* colours = pictures::ega_screen_rgb();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the converter opens it.
    std::ofstream(dir.path / "icon.svg") << pictures::svg_document(icon, colours);
    for (int size : {48, 256}) {
        const fs::path png = dir.path / ("icon" + std::to_string(size) + ".png");
        const std::string command = "rsvg-convert -w " + std::to_string(size) + " -h " +
                                    std::to_string(size) + " -o '" + png.string() + "' '" +
                                    (dir.path / "icon.svg").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<uint32_t> theirs;
        int w = 0, h = 0;
        ASSERT_TRUE(host::read_png_with_alpha(png, theirs, w, h));
        // The sizes have to agree before the loop below, which uses one index for both pictures.
        ASSERT_EQ(w, size);
        ASSERT_EQ(h, size);
        const std::vector<uint32_t> ours = pictures::draw_pixels(icon, size, colours);
        // Compared as painted on grey, so that a clear pixel's colour does
        // not count.
        auto on_grey = [](uint32_t p, int shift) {
            // Straight alpha over grey 128. A red of 255 at alpha 128 gives (255 * 128 + 128 *
            // 127) / 255, about 191.8; at alpha 0 the result is 128 whatever the colour.
            return ((p >> shift & 255) * (p >> 24) + 128 * (255 - (p >> 24))) / 255.0;
        };
        int far_apart = 0;
        double total = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            // Starts from the alpha difference, since an opaque grey of 128 and a clear pixel look
            // the same once painted on the grey.
            double most = std::abs(alpha(ours[i]) - alpha(theirs[i]));
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(on_grey(ours[i], shift) - on_grey(theirs[i], shift)));
            total += most;
            if (most > 64) ++far_apart;
        }
        // (1.9 and 0.01 of 255 with librsvg 2.54; a colour or fill rule
        // wrong somewhere makes it 100)
        EXPECT_LT(total / double(ours.size()), 4.0) << "at " << size;
        // Fewer than one pixel in 200 may be far off: at most 10 of the 2304 at size 48, and at
        // most 326 of the 65536 at size 256.
        EXPECT_LT(far_apart, int(ours.size()) / 200) << "at " << size;
    }
}

TEST(Icons, APixelMapIsInTheGamesColoursAndClearWhereItIsDot) {
    art::Palette p;
    p.name = "p";
    art::Ink white;
    white.clear = false;
    white.ega_even = white.ega_odd = 15;
    p.inks['w'] = white;
    // The cel keeps only a pointer to the palette, so p has to outlive it. A new cel is all dots;
    // only its second character is set, which leaves the first to show the clear case.
    art::Cel cel(2, 1, &p);
    cel.set(1, 0, 'w');
    const std::vector<uint32_t> px = pictures::pixel_map_pixels(cel);
    ASSERT_EQ(px.size(), 2u);
    EXPECT_EQ(px[0] >> 24, 0u);
    EXPECT_EQ(px[1], 0xFF000000u | pictures::ega_screen_rgb()[15]);
}

// The sizes drawn by hand come from their pixel maps, the others from the
// shapes; a map of the wrong size is refused by name.
TEST(Icons, TheSmallSizesAreTheHandDrawnMaps) {
    const art::Library lib = pictures::read_art_folder(std::string(KL_SOURCE_DIR) + "/art");
    const Drawing drawing = art::icon_drawing();
    for (int size : pictures::icon_sizes) {
        const pictures::Icon icon = pictures::make_icon(lib, drawing, size);
        ASSERT_EQ(icon.pixels.size(), size_t(size * size));
        const std::string name = "icon_" + std::to_string(size);
        // by_hand must follow from the library alone, so adding or removing a map in the art
        // folder moves that size to the other branch without a change here.
        EXPECT_EQ(icon.by_hand, lib.pictures.count(name) == 1) << size;
        if (icon.by_hand)
            EXPECT_EQ(icon.pixels, pictures::pixel_map_pixels(lib.picture(name)));
        else
            EXPECT_EQ(icon.pixels, pictures::draw_pixels(drawing, size, pictures::ega_screen_rgb()));
        // the tile's rounded corner is clear, its middle opaque
        EXPECT_EQ(alpha(icon.pixels[0]), 0) << size;
        // The middle pixel's index: at size 16 it is 8 * 16 + 8 = 136.
        EXPECT_EQ(alpha(icon.pixels[size_t(size / 2 * size + size / 2)]), 255) << size;
    }
    // The loop above would pass with no maps at all; this line requires them for the three
    // smallest sizes.
    for (int size : {16, 24, 32}) EXPECT_TRUE(pictures::make_icon(lib, drawing, size).by_hand) << size;

    // Copying a library copies the palette pointers in its cels as they are, so lib must live as
    // long as this copy.
    art::Library wrong = lib;
    // One column short, to show that the width is checked as well as the height; the message
    // asserted below gives both.
    wrong.pictures["icon_48"] = art::Cel(47, 48, &lib.palette("icon"));
    try {
        pictures::make_icon(wrong, drawing, 48);
        ADD_FAILURE() << "a 47x48 map was taken for the 48-pixel icon";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "picture icon_48 is 47x48, not 48x48");
    }
}

// Every file of the icon theme, read back: each size's PNG with its
// transparency, the SVG, and the window's copy.
TEST(Icons, WritesEveryFileOfTheIconTheme) {
    const art::Library lib = pictures::read_art_folder(std::string(KL_SOURCE_DIR) + "/art");
    const Drawing drawing = art::icon_drawing();
    ScratchFolder dir;
    pictures::write_icons(lib, drawing, dir.path.string(), "game");
    for (int size : pictures::icon_sizes) {
        const fs::path file =
            dir.path / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps" / "game.png";
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(host::read_png_with_alpha(file, px, w, h)) << file;
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size);
        // An exact comparison: PNG loses nothing, and make_icon gives the same pixels again for
        // the same library and drawing.
        EXPECT_EQ(px, pictures::make_icon(lib, drawing, size).pixels) << file;
    }
    const std::string svg = read_text(dir.path / "hicolor/scalable/apps/game.svg");
    EXPECT_EQ(svg, pictures::svg_document(drawing, pictures::ega_screen_rgb()));
    EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);

    const std::string header = read_text(dir.path / "window_icon_pixels.h");
    const pictures::Icon window = pictures::make_icon(lib, drawing, pictures::window_icon_size);
    EXPECT_EQ(header, pictures::window_icon_source(window));
    char first[16];
    std::snprintf(first, sizeof first, "0x%08x", unsigned(window.pixels[0]));
    EXPECT_NE(header.find("window_icon_size = " + std::to_string(pictures::window_icon_size) + ";"),
              std::string::npos);
    // Ties the first pixel to its place right after the opening brace, line break and indent
    // included, so a change to the layout in window_icon_source has to be made here too.
    EXPECT_NE(header.find(std::string("{\n    ") + first + ","), std::string::npos);

    // A folder that cannot be made: the file is named.
    std::ofstream(dir.path / "blocked") << "a file, not a folder";
    // Since the output path is a file, no folder can be made under it. write_icons passes over
    // that error and fails on the first PNG, size 16, which is why that path is expected in the
    // message.
    try {
        pictures::write_icons(lib, drawing, (dir.path / "blocked").string(), "game");
        ADD_FAILURE() << "wrote icons under a file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("blocked/hicolor/16x16/apps/game.png"), std::string::npos)
            << e.what();
    }
}

// Transparency survives the PNG writer and reader; a picture without it
// reads as opaque.
TEST(Icons, PngKeepsTransparency) {
    ScratchFolder dir;
    // Alphas of 0, 128, 255 and 64, with a different channel filled in each pixel that is not
    // clear, so swapped channels or a lost alpha would show.
    const uint32_t pixels[4] = {0x00000000, 0x80FF0000, 0xFF00FF00, 0x400000FF};
    std::string error;
    ASSERT_TRUE(host::write_png_with_alpha(dir.path / "a.png", pixels, 2, 2, error)) << error;
    std::vector<uint32_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(host::read_png_with_alpha(dir.path / "a.png", back, w, h));
    EXPECT_EQ(back, std::vector<uint32_t>(pixels, pixels + 4));
    // The top byte is 0, yet write_png stores a picture without transparency, so it has to come
    // back as 0xFF123456.
    const uint32_t opaque[1] = {0x123456};
    ASSERT_TRUE(host::write_png(dir.path / "b.png", opaque, 1, 1, error)) << error;
    // Reads into the vector that still holds four pixels; the comparison with a single one also
    // checks that the reader replaces old contents.
    ASSERT_TRUE(host::read_png_with_alpha(dir.path / "b.png", back, w, h));
    EXPECT_EQ(back, std::vector<uint32_t>{0xFF123456u});
}

}  // namespace
