/*
 * Takes world sources through the stages of the tool: text to WorldDesign, design to a list of
 * problems, design to record bytes or picture, and a whole set of designs to F.BIN and G.BIN and
 * back through the check. The parse and design failure cases start from one sound source, world 7,
 * spoil it and look for the matching message. Parsing judges the text and design_problems judges
 * the parsed design against the game's limits, so the two are tested apart. The file test works on
 * the project's own world sources in a directory it creates and removes.
 */
#include "tools/worlds/world_source.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tools/common/tool_files.h"
#include "tools/worlds/world_files.h"

namespace worlds {
namespace {

// Matches by substring, so an expected text may be just the start or middle of a message, and
// further problems in the list do not make a test fail.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// A world with land parameters, every kind of object and a comment or two.
const char* const world_7 = R"(world 7
name Seven   # a label
# comments start a line
land_seed 4660
shape_count 3
size_limit_b 120
size_limit_a 60
walk_limit -5
wander_limit 40
disc_limit 100
merge_percent 25
band 0 x_range 30 y_range 20 base_cell 100 110 first_shape 1
band 2 x_range 0 y_range 0 base_cell 140 150 first_shape 3

view_heading 300
egg_period 900
soul_range 3840
token_period 20
pending_period 40
pending_tokens 10
energy 513
start 130 128
obelisk 128 127
tree 120 100
tree 121 104
necromancer 140 90
token 131 129
egg 110 140
stone 129 130
stone 127 125
soul 150 150
palm 125 120
)";

TEST(WorldSource, ReadsEveryItem) {
    WorldDesign d;
    std::vector<std::string> errors;
    ASSERT_TRUE(parse_world_source(world_7, "w7", d, errors)) << joined(errors);
    EXPECT_EQ(d.number, 7);
    EXPECT_EQ(d.name, "Seven") << "the name is the rest of its line, less its comment";
    EXPECT_FALSE(d.has_picture);
    EXPECT_EQ(d.land.shape_count, 3);
    EXPECT_EQ(d.land.walk_limit, -5);
    EXPECT_EQ(d.land.box_limit, 100) << "not read by the game; 100 unless given";
    // A cell packs its row in the high byte and its column in the low byte.
    EXPECT_EQ(d.land.placement_bands[0].base_cell, 100 * 256 + 110);
    EXPECT_EQ(d.land.placement_bands[2].first_shape, 3);
    // The source gives no band 1. Its first_shape stays 0, which build_land never matches because
    // it counts shapes from 1.
    EXPECT_EQ(d.land.placement_bands[1].first_shape, 0);
    // The source has no blood_mode line, so this is the default.
    EXPECT_EQ(d.blood_mode, 1);
    EXPECT_EQ(d.energy, 513);
    EXPECT_EQ(d.start, (Cell{130, 128}));
    EXPECT_EQ(d.list(Kind::tree), (std::vector<Cell>{{120, 100}, {121, 104}}));
    EXPECT_EQ(d.list(Kind::stone).size(), 2u);
    EXPECT_EQ(d.list(Kind::palm), (std::vector<Cell>{{125, 120}}));
    EXPECT_TRUE(design_problems(d).empty()) << joined(design_problems(d));
}

// The record's bytes, worked out by hand from the source above.
TEST(WorldSource, EncodesTheRecordByteForByte) {
    WorldDesign d;
    std::vector<std::string> errors;
    ASSERT_TRUE(parse_world_source(world_7, "w7", d, errors));
    const Record r = encode_record(d);
    EXPECT_EQ(r[0x00], 3);  // shape_count, little-endian
    EXPECT_EQ(r[0x01], 0);
    // -5 as a 16-bit two's complement word is 0xFFFB, low byte first like the rest of the land
    // block.
    EXPECT_EQ(r[0x06], 0xFB);  // walk_limit -5
    EXPECT_EQ(r[0x07], 0xFF);
    EXPECT_EQ(r[0x10], 0x34);  // land_seed 0x1234
    EXPECT_EQ(r[0x11], 0x12);
    // Band 0: x_range, y_range, base_cell 100 * 256 + 110 = 0x646E, first_shape 1.
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 0x12, r.begin() + 0x18), (std::vector<uint8_t>{30, 20, 0x6E, 0x64, 1, 0}));
    // Bands take 6 bytes each, so band 2 starts 12 bytes after band 0, and its first_shape follows
    // two range bytes and the base_cell word.
    EXPECT_EQ(r[0x12 + 12 + 4], 3);  // band 2's first_shape
    // From here on words are stored high byte first, unlike the land block before them: 300 is
    // 0x012C.
    EXPECT_EQ(r[0x2A], 0x01);        // view_heading 300, big-endian
    EXPECT_EQ(r[0x2B], 0x2C);
    EXPECT_EQ(r[0x2C], 0);  // blood_mode 1, stored inverted
    EXPECT_EQ(r[0x2D], 0);
    EXPECT_EQ(r[0x38], 0x02);  // energy 513
    EXPECT_EQ(r[0x39], 0x01);
    // Start row 130 column 128: stored as row - 128, column.
    EXPECT_EQ(r[0x3E], 2);
    EXPECT_EQ(r[0x3F], 128);
    const std::vector<uint8_t> lists(r.begin() + 0x40, r.begin() + 0x40 + 40);
    // Each list is a count word, high byte first, then two bytes per cell: row - 128 and the
    // column unchanged. The obelisk is a single cell without a count, so adding one would shift
    // the soul and palm lists.
    const std::vector<uint8_t> expected = {
        0, 2, 0xF8, 100, 0xF9, 104,  // trees: 120 - 128 = -8
        0, 1, 12, 90,                // necromancer
        0, 1, 3, 129,                // token
        0, 1, 0xEE, 140,             // egg
        0, 2, 1, 130, 0xFF, 125,     // stones
        0, 0,                        // not read
        0, 127,                      // the obelisk
        0, 1, 22, 150,               // soul
        0, 1, 0xFD, 120,             // palm
        0, 0, 0, 0,                  // nothing after
    };
    EXPECT_EQ(lists, expected);
    // A null result means that the game's own record check found no fault.
    EXPECT_EQ(world_record_fault(r.data()), nullptr);
}

// A picture is 128 rows of 128 cells, 16 bytes to a row, with '#' setting a bit. Row 0 begins with
// '#', so this also proves that picture rows are not taken for comments.
TEST(WorldSource, APictureIsMostSignificantBitFirst) {
    std::string text = "world 5\nland_seed 1\npicture\n";
    std::string row0 = "#" + std::string(126, '.') + "#";
    std::string row1 = ".#######" + std::string(120, '.');
    text += row0 + "\n" + row1 + "\n";
    for (int r = 2; r < 128; ++r) text += std::string(128, '.') + "\n";
    text += "view_heading 0\negg_period 1\nsoul_range 0\ntoken_period 1\npending_period 1\npending_tokens 0\nenergy 0\n"
            "start 130 130\nobelisk 131 131\n";
    WorldDesign d;
    std::vector<std::string> errors;
    ASSERT_TRUE(parse_world_source(text, "w5", d, errors)) << joined(errors);
    EXPECT_TRUE(d.has_picture);
    // Row 0 has only its first and last cells set, which are the top bit of byte 0 and the bottom
    // bit of byte 15.
    EXPECT_EQ(d.bitmap[0], 0x80);
    EXPECT_EQ(d.bitmap[15], 0x01);
    // Row 1 starts at byte 16: one clear cell and then seven set ones give 0x7F.
    EXPECT_EQ(d.bitmap[16], 0x7F);
    EXPECT_EQ(d.bitmap[17], 0x00);
    // Turning the bitmap back into text must give the same rows. Each is 128 characters and a
    // newline, hence 129.
    EXPECT_EQ(picture_text(d.bitmap).substr(0, 2 * 129), row0 + "\n" + row1 + "\n");
    // The land block of a picture world is left sound for the game's check.
    EXPECT_EQ(d.land.shape_count, 1);
    EXPECT_TRUE(design_problems(d).empty()) << joined(design_problems(d));
}

TEST(WorldSource, SaysWhatIsWrongAndWhere) {
    const std::string good = world_7;
    // Replaces the first occurrence only. The text to replace must be present in world_7, or the
    // replace throws.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // The number after "w:" is the line within world_7, counted from 1 with blank and comment
    // lines included, so adding or removing a line there means renumbering these texts. The texts
    // for missing items give no line, since there is none to point at.
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {with("energy 513", "energy 70000"), "w:21: energy needs one number 0..65535"},
        {with("energy 513", "energy 5x"), "w:21: energy needs one number"},
        {with("energy 513", "energy"), "w:21: energy needs one number"},
        {with("energy 513\n", ""), "no energy"},
        {with("world 7", "world 101"), "w:1: world needs a number 1..100"},
        {with("stone 129 130", "stone 129"), "w:29: stone needs a row and a column, each 0..255"},
        {with("stone 129 130", "stone 129 256"), "w:29: stone needs a row and a column"},
        {with("palm 125 120", "palms 125 120"), "w:32: unknown item \"palms\""},
        {with("obelisk 128 127", "obelisk 128 127\nobelisk 1 1"), "w:24: obelisk given twice"},
        {with("start 130 128\n", ""), "no start"},
        {with("band 2 x_range 0", "band 4 x_range 0"), "w:13: band needs"},
        {with("first_shape 3", "first 3"), "w:13: band needs"},
        {with("merge_percent 25\n", ""), "no merge_percent (a world without a picture builds its land from it)"},
        {good + "picture\n" + std::string(128, '#') + "\n", "the picture has 1 rows, not 128"},
    };
    for (const auto& c : cases) {
        // A new design and error list for each case, so that nothing parsed or reported earlier
        // can satisfy a later one.
        WorldDesign d;
        std::vector<std::string> errors;
        EXPECT_FALSE(parse_world_source(c.text, "w", d, errors)) << c.expected;
        EXPECT_TRUE(mentions(errors, c.expected)) << c.expected << "\n" << joined(errors);
    }
}

TEST(WorldSource, RefusesWhatTheGameCannotTake) {
    WorldDesign good;
    std::vector<std::string> errors;
    ASSERT_TRUE(parse_world_source(world_7, "w7", good, errors));
    // The 456 bytes of the long-list case are 7 count words (14), the unread word (2), the obelisk
    // (2) and 219 cells of two bytes (438): the 9 listed in world 7 plus 210 added tokens.
    const struct {
        const char* name;
        void (*spoil)(WorldDesign&);
        const char* expected;
    } cases[] = {
        {"32 trees", [](WorldDesign& d) { d.list(Kind::tree).assign(32, Cell{1, 1}); }, "32 tree cells, more than its table's 31"},
        {"17 stones", [](WorldDesign& d) { d.list(Kind::stone).assign(17, Cell{1, 1}); }, "17 stone cells, more than its table's 16"},
        {"lists too long", [](WorldDesign& d) { for (int i = 0; i < 210; ++i) d.list(Kind::token).push_back({uint8_t(i), 9}); },
         "the object lists take 456 bytes, more than the 448 from 0x40"},
        {"shared cell", [](WorldDesign& d) { d.list(Kind::egg).push_back({129, 130}); }, "the stone and the egg share row 129 column 130"},
        {"on the obelisk", [](WorldDesign& d) { d.list(Kind::soul).push_back({128, 127}); }, "the soul and the obelisk share"},
        {"heading", [](WorldDesign& d) { d.view_heading = 360; }, "view_heading outside 0..359"},
        {"blood_mode", [](WorldDesign& d) { d.blood_mode = 2; }, "blood_mode is 0 or 1"},
        {"egg period", [](WorldDesign& d) { d.egg_period = 0; }, "egg_period below 1"},
        {"token period", [](WorldDesign& d) { d.token_period = 0; }, "token_period below 1"},
        {"pending period", [](WorldDesign& d) { d.pending_period = 0; }, "pending_period below 1"},
        {"no shapes", [](WorldDesign& d) { d.land.shape_count = 0; }, "shape_count outside 1..100"},
        {"101 shapes", [](WorldDesign& d) { d.land.shape_count = 101; }, "shape_count outside 1..100"},
        {"no first band", [](WorldDesign& d) { d.land.placement_bands[0].first_shape = 2; }, "no band has first_shape 1"},
        {"a picture on world 7", [](WorldDesign& d) { d.has_picture = true; }, "only worlds 5, 10, ..., 100 have a picture"},
        {"world 10 without one", [](WorldDesign& d) { d.number = 10; }, "world 10 takes its land from a picture"},
    };
    for (const auto& c : cases) {
        // Spoils a copy, so each case differs from the sound design only by its own change.
        WorldDesign d = good;
        c.spoil(d);
        EXPECT_TRUE(mentions(design_problems(d), c.expected)) << c.name << "\n" << joined(design_problems(d));
    }
    // Exactly full: 7 counts, the unread word, the obelisk and 215 cells.
    WorldDesign full = good;
    // World 7's own cells must go first, or the 215 tokens would overfill the space.
    for (auto& list : full.objects) list.clear();
    // 18 + 2 * 215 = 448 bytes, exactly the room from 0x40 to the end of the 512-byte record. The
    // rows differ, so no two tokens share a cell.
    for (int i = 0; i < 215; ++i) full.list(Kind::token).push_back({uint8_t(i), 9});
    EXPECT_TRUE(design_problems(full).empty()) << joined(design_problems(full));
}

// The files refuse a bad set, and the check finds what was spoilt after.
TEST(WorldFiles, WriteRefusesAndCheckFinds) {
    // The process id keeps test runs going on at the same time out of each other's files.
    const std::filesystem::path dir = std::filesystem::path(KL_BINARY_DIR) / ("world_files_test_" + std::to_string(::getpid()));
    // A leftover F.BIN would make the check below, that a refused write creates no file, fail
    // wrongly.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<WorldDesign> designs;
    std::vector<std::string> problems;
    ASSERT_TRUE(read_world_sources(std::filesystem::path(KL_SOURCE_DIR) / "worlds", designs, problems)) << joined(problems);

    std::vector<WorldDesign> bad = designs;
    // Designs are in world order from index 0, so this is world 42.
    bad[41].list(Kind::tree).assign(40, Cell{1, 1});
    EXPECT_FALSE(write_world_files(bad, dir, problems));
    EXPECT_TRUE(mentions(problems, "40 tree cells")) << joined(problems);
    EXPECT_FALSE(std::filesystem::exists(dir / "F.BIN"));
    // Cleared so that the next message looked for cannot come from the previous refusal.
    problems.clear();
    bad = designs;
    bad.pop_back();
    EXPECT_FALSE(write_world_files(bad, dir, problems));
    EXPECT_TRUE(mentions(problems, "not worlds 1 to 100")) << joined(problems);

    problems.clear();
    ASSERT_TRUE(write_world_files(designs, dir, problems)) << joined(problems);
    EXPECT_TRUE(check_world_files(designs, dir).empty()) << joined(check_world_files(designs, dir));

    // Spoil one record byte, then one bitmap byte, then the best world.
    auto spoil = [&](const char* file, size_t at, uint8_t value) {
        std::vector<uint8_t> bytes;
        std::string error;
        // A failed ASSERT here leaves only this lambda, not the test, but it does so before the
        // byte is indexed.
        ASSERT_TRUE(tools::read_file(dir / file, bytes, error)) << error;
        bytes[at] = value;
        ASSERT_TRUE(tools::write_file(dir / file, bytes, error)) << error;
    };
    // Record n starts at (n - 1) * 512, and 0x39 is the low byte of energy. Adding 1 changes that
    // byte whatever the source's energy is.
    spoil("F.BIN", 2 * 512 + 0x39, uint8_t(designs[2].energy + 1));
    EXPECT_TRUE(mentions(check_world_files(designs, dir), "F.BIN: the record of world 3 is not its source's"));
    // 0x41 is the low byte of the tree count, the first word of the lists.
    spoil("F.BIN", 2 * 512 + 0x41, 40);  // world 3's tree count: 40
    EXPECT_TRUE(mentions(check_world_files(designs, dir), "F.BIN: world 3: more than 31 arboreal trees"));
    // Writes the sound set again, so the bitmap check does not start from the spoilt records.
    ASSERT_TRUE(write_world_files(designs, dir, problems));
    // Every fifth world has a bitmap of 2048 bytes, which puts world 100 at index 19. The XOR
    // flips exactly one cell, so the byte is sure to differ from the source's.
    spoil("G.BIN", 19 * 2048 + 1000, uint8_t(designs[99].bitmap[1000] ^ 0x10));
    EXPECT_TRUE(mentions(check_world_files(designs, dir), "G.BIN: land bitmap 19 is not the picture of world 100"));
    // The 20 bitmaps end at 20 * 2048 = 40960, so this byte lies beyond them.
    spoil("G.BIN", 40961, 0x80);
    EXPECT_TRUE(mentions(check_world_files(designs, dir), "best_world"));
    // 100 records of 512 bytes make 51200, so the file is now one byte short.
    std::filesystem::resize_file(dir / "F.BIN", 51199);
    EXPECT_TRUE(mentions(check_world_files(designs, dir), "F.BIN: size 51199"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace worlds
