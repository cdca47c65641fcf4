/*
 * Checks world_info from two sides: most tests run the built program through a shell and compare
 * its stdout and exit code, while some also create the same world in this process and call the
 * report and picture functions directly. run_world_info() serves the first way. create() serves
 * the second and fills the globals world and play, which map_crc32(), table_line() and the map
 * comparisons read, so it has to come before them. Expected values are fixed numbers for generated
 * worlds, the design source for stored world 7, or a second calculation made here.
 */
#include <gtest/gtest.h>

#include "host/png.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "map_picture.h"
#include "tools/worlds/world_source.h"
#include "play/play_state.h"
#include "world/create_world.h"
#include "world/world_map.h"
#include "world_report.h"

namespace {

// The code is -1 when the program could not be started or did not exit normally, so a crash cannot
// pass for the expected exit code 2.
struct Outcome {
    int code;
    std::string out;
};

// Runs world_info with `args`; stdout is kept, stderr is dropped.
Outcome run_world_info(const std::string& args) {
    // The shell splits args at blanks, so one string carries several arguments and an empty string
    // carries none.
    std::string command = std::string(WORLD_INFO_PROGRAM) + " " + args + " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    Outcome r{-1, ""};
    if (!p) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    // The pipe has been read to its end by now, so the program cannot be stuck on a full pipe
    // while pclose waits for it. The result is a wait status, and the exit code has to be taken
    // out of it.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Both globals are replaced whole first, because the tests may share one process and values left
// by an earlier world would otherwise show up in the comparisons.
void create(uint16_t n) {
    world = WorldState{};
    play = PlayState{};
    world.world_number = n;
    create_world();
}

// Pins the names, order and values of the first 27 fields for one generated world. A change to
// world generation that alters any of them fails here.
TEST(WorldInfoTest, World101Lines) {
    const char* expected =
        "world: 101\n"
        "shape_count: 42\n"
        "size_limit_b: 176\n"
        "size_limit_a: 88\n"
        "walk_limit: 40\n"
        "wander_limit: 86\n"
        "disc_limit: 100\n"
        "merge_percent: 29\n"
        "land_seed: 12749\n"
        "land_cell_count: 6324\n"
        "centre_count: 16\n"
        "tree_count: 31\n"
        "necromancer_count: 6\n"
        "egg_count: 1\n"
        "stone_count: 6\n"
        "soul_count: 6\n"
        "energy_tokens: 10\n"
        "palm_trees: 24\n"
        "player_cell: 170 96\n"
        "obelisk_cell: 163 102\n"
        "view_heading: 54\n"
        "blood_mode: 1\n"
        "egg_period: 3000\n"
        "token_period: 20\n"
        "pending_period: 40\n"
        "energy: 24\n"
        "random_seed: 34197\n";
    Outcome r = run_world_info("101");
    EXPECT_EQ(r.code, 0);
    // rfind from position 0 can match only at the start, so this is a prefix test. It must stop
    // the test on failure, since the substr below throws if the output is shorter than the
    // expected text.
    ASSERT_EQ(r.out.rfind(expected, 0), 0u) << r.out;
    // The last line: the map's CRC-32 as 8 lowercase hex digits.
    const std::string last = r.out.substr(std::string(expected).size());
    // The name and ": " take 11 characters, the digits 8 and the newline 1. The exact length of 20
    // also rules out further lines.
    ASSERT_EQ(last.size(), std::string("map_crc32: 12345678\n").size()) << last;
    EXPECT_EQ(last.rfind("map_crc32: ", 0), 0u);
    // The search starts behind the name. If the first character that is not a hex digit is the
    // last one, the newline, then the eight before it are lowercase hex.
    EXPECT_EQ(last.find_first_not_of("0123456789abcdef", 11), last.size() - 1);
}

TEST(WorldInfoTest, CrcIsZlibsOverTheMapCellZeroFirst) {
    create(101);
    // The standard CRC-32, bit by bit, as a check on the library call.
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : world.map) {
        crc ^= byte;
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    EXPECT_EQ(map_crc32(), ~crc);
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", unsigned(~crc));
    EXPECT_EQ(world_field_values()[world_field_count - 1], hex);
}

// World 683 is the second of the range, so comparing its line with a freshly created 683 also
// shows that world 682 left nothing behind in it.
TEST(WorldInfoTest, TableHasAHeaderAndOneLinePerWorld) {
    Outcome r = run_world_info("--table 682 684");
    EXPECT_EQ(r.code, 0);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(r.out.substr(start, end - start));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("world\tshape_count\tsize_limit_b\t", 0), 0u);
    // A tab and the nine letters of the name make 10 characters; the tab proves that it is a whole
    // column name.
    EXPECT_EQ(lines[0].substr(lines[0].size() - 10), "\tmap_crc32");
    // 28 fields are separated by 27 tabs, in the header as in the world lines.
    for (const std::string& line : lines) EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), world_field_count - 1);
    EXPECT_EQ(lines[2].rfind("683\t", 0), 0u);
    // The same values as the single-world form, in the same order.
    create(683);
    EXPECT_EQ(lines[2] + "\n", table_line());
}

TEST(WorldInfoTest, BadArgumentsAndUnbuildableWorldsExitWith2) {
    // The cases cover numbers out of range, text that is not all digits, a reversed range, missing
    // arguments and unknown options. "-5" starts with a dash, so it is not read as a world number
    // and ends at the usage message. "--data /tmp" is consumed as the folder and leaves no
    // command.
    for (const char* args : {"", "0", "10000", "abc", "12x", "-5", "--table 300 200", "--table 101", "--png",
                             "--png /tmp/x.png 0", "--frob 101", "101 102", "--data", "--data /tmp"}) {
        Outcome r = run_world_info(args);
        EXPECT_EQ(r.code, 2) << "'" << args << "'";
        // Errors must leave stdout empty, so a caller that reads it never gets partial output
        // along with exit code 2.
        EXPECT_EQ(r.out, "") << "'" << args << "'";
    }
}

// Worlds 1..100 come from the records and pictures of the data folder.
TEST(WorldInfoTest, StoredWorldsComeFromTheDataFolder) {
    // The expected values are read from the design source, so they follow the design when world 7
    // is edited, provided that the data folder is rebuilt from it.
    worlds::WorldDesign design;
    std::vector<std::string> errors;
    ASSERT_TRUE(worlds::read_world_source(worlds::world_source_path(std::string(KL_SOURCE_DIR) + "/worlds", 7), design,
                                          errors));
    Outcome r = run_world_info("7");
    EXPECT_EQ(r.code, 0);
    auto cell = [](worlds::Cell c) { return std::to_string(c.row) + " " + std::to_string(c.column); };
    // The newlines on both sides tie the match to a whole line. Without the last one, an expected
    // "energy: 2" would also be found in "energy: 24".
    EXPECT_NE(r.out.find("\nplayer_cell: " + cell(design.start) + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nobelisk_cell: " + cell(design.obelisk) + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nstone_count: " + std::to_string(design.list(worlds::Kind::stone).size()) + "\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("\nenergy: " + std::to_string(design.energy) + "\n"), std::string::npos);
    // This range crosses from stored worlds to generated ones: a header and three worlds give four
    // lines.
    r = run_world_info("--table 99 101");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4);

    // A folder of their own: world 7's record damaged, world 8's sound.
    const std::filesystem::path dir = std::filesystem::path(KL_BINARY_DIR) / "world_info_test_data";
    // A failed assertion leaves the test before the cleanup at its end, so a folder from such a
    // run may still be here, and copy_file would fail on the existing G.BIN.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::filesystem::path(KL_DATA_DIR) / "G.BIN", dir / "G.BIN");
    std::vector<uint8_t> f;
    {
        std::ifstream in(std::filesystem::path(KL_DATA_DIR) / "F.BIN", std::ios::binary);
        f.assign(std::istreambuf_iterator<char>(in), {});
    }
    // 100 records of 512 bytes. The offset used next depends on this layout.
    ASSERT_EQ(f.size(), 51200u);
    // World 7 is record 6 counted from zero, so its record starts at byte 3072; both bytes of the
    // field are cleared.
    f[6 * 512] = f[6 * 512 + 1] = 0;  // shape_count 0
    {
        // The stream is closed at the end of this block, which writes the bytes out before the
        // program reads the file.
        std::ofstream out(dir / "F.BIN", std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
    }
    EXPECT_EQ(run_world_info("--data " + dir.string() + " 7").code, 2);
    EXPECT_EQ(run_world_info("--data " + dir.string() + " 8").code, 0);
    // Worlds 6 and 8 are unchanged, but the whole range is checked before any line is printed, so
    // one bad world fails the table.
    EXPECT_EQ(run_world_info("--data " + dir.string() + " --table 6 8").code, 2);
    EXPECT_EQ(run_world_info("--data /nonexistent-folder 3").code, 2);
    EXPECT_EQ(run_world_info("--data /nonexistent-folder 300").code, 0) << "generated worlds need no files";
    std::filesystem::remove_all(dir);
}

// Reads a PNG back as RGB rows.
bool read_png(const std::string& path, int& width, int& height, std::vector<Rgb>& pixels) {
    std::vector<uint32_t> rgb;
    if (!host::read_png(path, rgb, width, height)) return false;
    pixels.resize(rgb.size());
    // Each value is packed as 0xRRGGBB, and the casts keep the low byte: 0x123456 becomes 0x12,
    // 0x34, 0x56.
    for (size_t i = 0; i < rgb.size(); ++i) pixels[i] = {uint8_t(rgb[i] >> 16), uint8_t(rgb[i] >> 8), uint8_t(rgb[i])};
    return true;
}

TEST(WorldInfoTest, PictureShowsGroundObjectsStartAndObelisk) {
    const std::string path = std::string(KL_BINARY_DIR) + "/world_info_test_101.png";
    // A picture left by an earlier run must not stand in for one that this run failed to write.
    std::filesystem::remove(path);
    Outcome r = run_world_info("--png " + path + " 101");
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("world: 101\n", 0), 0u);
    int w = 0, h = 0;
    std::vector<Rgb> px;
    ASSERT_TRUE(read_png(path, w, h, px));
    ASSERT_EQ(w, picture_size);
    ASSERT_EQ(h, picture_size);
    const int n = picture_cell_pixels;
    // With at least two pixels to a cell, n / 2 is at least 1, so the centre pixel lies off the
    // cell's first row and column.
    ASSERT_GE(n, 2);
    // With n = 4, the cell in row 2, column 3 is sampled at pixel row 10, column 14.
    auto centre_pixel = [&](uint16_t cell) { return px[(cell_row(cell) * n + n / 2) * w + cell_column(cell) * n + n / 2]; };

    create(101);
    EXPECT_EQ(centre_pixel(0), cell_colour(terrain_sea));
    // Cells on the frames round the start and the obelisk are partly covered.
    const uint16_t start = cell_at(uint8_t(play.player_y >> 8), uint8_t(play.player_x >> 8));
    // True on the square ring exactly three cells away, where the larger of the row and column
    // distances is 3. Cells inside the ring are still compared.
    auto on_frame = [](uint16_t a, uint16_t b) {
        const int dr = std::abs(cell_row(a) - cell_row(b)), dc = std::abs(cell_column(a) - cell_column(b));
        return std::max(dr, dc) == 3;
    };
    // Slots 0 to 7 count plain cells by terrain code, slots 8 to 15 cells with an object by object
    // code. A cell of 0x93 has bit 7 set and code 1, so it goes to slot 9.
    int checked[16] = {};
    for (int cell = 0; cell < map_cells; ++cell) {
        const uint8_t v = world.map[cell];
        if (on_frame(uint16_t(cell), start) || on_frame(uint16_t(cell), world.obelisk_cell)) continue;
        ASSERT_EQ(centre_pixel(uint16_t(cell)), cell_colour(v)) << cell;
        checked[v & 0x80 ? 8 + ((v >> 4) & 7) : v & 7]++;
    }
    // Guards against an empty proof: the comparison above says nothing about a kind that does not
    // occur on this map. Terrain codes 0 to 3 are not required to occur.
    for (int kind : {4, 5, 6, 7, 8 + 0, 8 + 1, 8 + 2, 8 + 3, 8 + 4, 8 + 5, 8 + 6, 8 + 7}) EXPECT_GT(checked[kind], 0) << kind;

    // Every kind of cell has a colour of its own, the marks included.
    std::vector<Rgb> colours;
    // Codes 3 and 7 are left out, so this check does not demand separate colours for them.
    for (int t : {0, 1, 2, 4, 5, 6}) colours.push_back(cell_colour(uint8_t(t)));
    for (int code = 0; code < 8; ++code) colours.push_back(cell_colour(object_bits(uint8_t(code))));
    // The obelisk's mark is not added, because it has the colour of the obelisk's own cell, as
    // checked at the end, and would count as a duplicate.
    colours.push_back(start_mark_colour);
    colours.push_back(grid_colour);
    colours.push_back(major_grid_colour);
    for (size_t i = 0; i < colours.size(); ++i)
        for (size_t j = i + 1; j < colours.size(); ++j) EXPECT_FALSE(colours[i] == colours[j]) << i << " " << j;

    // The start and the obelisk are framed by squares three cells out, two
    // pixels wide.
    const int start_x = (play.player_x >> 8) * n, start_y = (play.player_y >> 8) * n;
    // The top edge begins on the first pixel row of the cell three rows up; the next check takes
    // its second row.
    EXPECT_EQ(px[(start_y - 3 * n) * w + start_x], start_mark_colour);
    EXPECT_EQ(px[(start_y - 3 * n + 1) * w + start_x], start_mark_colour);
    // The right edge ends on the last pixel of the cell three columns east. With n = 4 that is
    // start_x + 15.
    EXPECT_EQ(px[(start_y + n / 2) * w + start_x + 4 * n - 1], start_mark_colour);
    const int ob_x = cell_column(world.obelisk_cell) * n, ob_y = cell_row(world.obelisk_cell) * n;
    EXPECT_EQ(px[(ob_y + 4 * n - 1) * w + ob_x], obelisk_mark_colour);
    EXPECT_EQ(obelisk_mark_colour, cell_colour(object_bits(object_obelisk)));
    std::filesystem::remove(path);
}

// World 101 can be built, so the exit code here comes from the failed write.
TEST(WorldInfoTest, UnwritablePictureExitsWith2) {
    Outcome r = run_world_info("--png /nonexistent-folder/map.png 101");
    EXPECT_EQ(r.code, 2);
}

// --- A world after a number of world ticks ------------------------------------

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Only text ended by a newline counts as a line; a remainder without one is dropped.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The value of "name: value" in the lines of one world.
std::string field(const std::string& out, const std::string& name) {
    // Including ": " in the prefix keeps "energy" from matching the line of "energy_tokens".
    for (const std::string& line : lines_of(out))
        if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2);
    // A text that no field holds, so a missing name fails the comparison visibly; std::stoi throws
    // on it.
    return "(missing)";
}

TEST(WorldInfoTicks, NoTicksGiveTheCreatedWorldAndTheProgramStartValues) {
    Outcome created = run_world_info("101");
    Outcome r = run_world_info("--ticks 0 101");
    ASSERT_EQ(r.code, 0);
    // Setting the start-of-game state must not change any field reported for a created world, so
    // the plain output has to be an exact prefix.
    ASSERT_EQ(r.out.rfind(created.out, 0), 0u) << r.out;
    create(101);
    int blooded = 0;
    // Counts by the range of the terrain code, as a check on count_blood_cells(), which tests a
    // single bit.
    for (uint8_t v : world.map) blooded += (v & 7) < 4;
    EXPECT_EQ(r.out.substr(created.out.size()), "world_ticks: 0\n"
                                                  "eggs_hatched: 0\n"
                                                  "pending_tokens: 10\n"
                                                  "token_random: 162e04d2\n"
                                                  "blood_cells: " + std::to_string(blooded) + "\n");
}

TEST(WorldInfoTicks, TheFirstTokenAndTheFirstHatchComeWhenTheirTimersSay) {
    // World 101: token period 20, 10 tokens pending at the start. On tick
    // 20 the first try of the token generator, 2 columns west and 2 rows
    // south of the start (row 170, column 96), finds free land: one token
    // more, one pending less, the generator two steps on.
    create(101);
    // Confirms the premise on the created map: bit 7 clear means no object in the cell, and bit 1
    // is set as it is for land. If generation changes, this fails first and explains the rest.
    ASSERT_EQ(world.map[cell_at(172, 94)] & 0x82, 0x02);
    Outcome before = run_world_info("--ticks 19 101");
    Outcome at = run_world_info("--ticks 20 101");
    EXPECT_EQ(field(before.out, "energy_tokens"), "10");
    EXPECT_EQ(field(before.out, "token_random"), "162e04d2");
    EXPECT_EQ(field(at.out, "energy_tokens"), "11");
    EXPECT_EQ(field(at.out, "pending_tokens"), "9");
    EXPECT_EQ(field(at.out, "token_random"), "115ef372");
    // Its one egg: chosen when the countdown of 600 runs out, hatched 60
    // ticks later.
    EXPECT_EQ(field(run_world_info("--ticks 659 101").out, "eggs_hatched"), "0");
    // 600 + 60 = 660, so 659 is the last tick before the hatch.
    Outcome hatched = run_world_info("--ticks 660 101");
    EXPECT_EQ(field(hatched.out, "eggs_hatched"), "1");
    EXPECT_EQ(field(hatched.out, "world_ticks"), "660");
    EXPECT_GT(std::stoi(field(hatched.out, "blood_cells")), std::stoi(field(before.out, "blood_cells")));
}

TEST(WorldInfoTicks, EveryWorldOfATableStartsAsTheFirstGame) {
    Outcome table = run_world_info("--table 101 103 --ticks 300");
    ASSERT_EQ(table.code, 0);
    std::vector<std::string> lines = lines_of(table.out);
    ASSERT_EQ(lines.size(), 4u);
    const std::string last_names =
        "\tmap_crc32\tworld_ticks\teggs_hatched\tpending_tokens\ttoken_random\tblood_cells";
    ASSERT_GT(lines[0].size(), last_names.size());
    EXPECT_EQ(lines[0].substr(lines[0].size() - last_names.size()), last_names);
    // 28 world fields and 5 tick fields give 32 tabs.
    for (const std::string& line : lines)
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), world_field_count + tick_field_count - 1);
    // Each line holds the single form's values, so no world inherits the
    // token generator or the phases of the one before.
    for (int n = 101; n <= 103; ++n) {
        std::string values;
        // Rebuilds a table line from the single form: the name and ": " are cut off and the values
        // joined by tabs, so "player_cell: 170 96" adds "170 96".
        for (const std::string& line : lines_of(run_world_info("--ticks 300 " + std::to_string(n)).out))
            values += (values.empty() ? "" : "\t") + line.substr(line.find(": ") + 2);
        EXPECT_EQ(lines[size_t(n - 100)], values) << n;
    }
}

TEST(WorldInfoTicks, BadTickArgumentsExitWith2) {
    // 1000000000 has ten digits, one more than is accepted. "--table 101 102 --frob 3" has the
    // right number of arguments but the wrong option, and "--table 0 102 --ticks 3" has a good
    // tick count behind a bad range.
    for (const char* args :
         {"--ticks", "--ticks 10", "--ticks x 101", "--ticks -1 101", "--ticks 1000000000 101", "--ticks 10 0",
          "--ticks 10 10000", "--table 101 102 --ticks", "--table 101 102 --ticks q", "--table 101 102 --frob 3",
          "--table 0 102 --ticks 3", "--ticks 10 101 102"}) {
        Outcome r = run_world_info(args);
        EXPECT_EQ(r.code, 2) << "'" << args << "'";
        EXPECT_EQ(r.out, "") << "'" << args << "'";
    }
}

}  // namespace
