/*
 * Tests the world_info program from outside and the functions it reports with from inside, and
 * holds the two against each other. run_world_info starts the built program through the shell and
 * hands back its exit code, stdout and stderr, while create and worlds::build_world fill the
 * globals world and play in the test process for object_lines, table_line, map_crc32 and
 * map_picture to read. The tests share those globals, so a test that reads them must fill them
 * first. The program runs as a process of its own, so a change made to world or play here does not
 * reach it. Damaged or unreadable data files are set up in scratch folders under the build
 * directory and passed with --data.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/png.h"
#include "map_picture.h"
#include "play/play_state.h"
#include "play/simulation.h"
#include "tools/worlds/world_files.h"
#include "tools/worlds/world_source.h"
#include "world/create_world.h"
#include "world/object_placement.h"
#include "world/world_map.h"
#include "world_report.h"

namespace {

// What one run of the program left behind. A code of -1 means that it could not be started or that
// its status was not a normal exit, so it cannot be mistaken for the 0 or 2 the tests expect.
struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Runs world_info with `args`, keeping stdout and stderr.
Outcome run_world_info(const std::string& args) {
    // The process number keeps test processes that run side by side from overwriting each other's
    // file. Within one process the name is the same for each run, so runs must follow one another,
    // as they do here.
    const std::string err_file =
        std::string(KL_BINARY_DIR) + "/world_info_test_" + std::to_string(getpid()) + ".err";
    // The arguments reach the shell unquoted, which is what splits a string such as "--table 682
    // 684" into separate arguments. A path with a space in it would be split too. popen gives back
    // stdout alone, so stderr takes the way round through the file.
    std::string command = std::string(WORLD_INFO_PROGRAM) + " " + args + " 2>" + err_file;
    FILE* p = popen(command.c_str(), "r");
    Outcome r{-1, "", ""};
    if (!p) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(err_file);
    r.err.assign(std::istreambuf_iterator<char>(err), {});
    std::filesystem::remove(err_file);
    return r;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Lines are cut at their newline, and text after the last newline is dropped: "a\nb\nc" gives
    // "a" and "b". A count of lines therefore also shows that the last one was ended properly.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The "name: value" lines of the fields, without the objects after them.
std::string fields_part(const std::string& out) { return out.substr(0, out.find("\nstart: ") + 1); }

// Makes a world in this process, to compare with what the program prints. Both globals are reset
// first so that nothing is left of an earlier test. The number has to be set after the reset,
// which would wipe it, and before create_world, which takes no argument.
void create(uint16_t n) {
    world = WorldState{};
    play = PlayState{};
    world.world_number = n;
    create_world();
}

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
    // rfind with position 0 can match only at the very start, so this is a test for a prefix. It
    // is an ASSERT because the rest of the test cuts the output at the length of the expected
    // text.
    ASSERT_EQ(r.out.rfind(expected, 0), 0u) << r.out;
    // The last field: the map's CRC-32 as 8 lowercase hex digits; the
    // objects follow, from the start and the obelisk of the fields on.
    const std::string last = fields_part(r.out).substr(std::string(expected).size());
    ASSERT_EQ(last.size(), std::string("map_crc32: 12345678\n").size()) << last;
    EXPECT_EQ(last.rfind("map_crc32: ", 0), 0u);
    // "map_crc32: " is 11 characters long, so the digits fill positions 11 to 18 and the first
    // character that is not a lowercase hex digit must be the newline at 19, the last of the 20.
    EXPECT_EQ(last.find_first_not_of("0123456789abcdef", 11), last.size() - 1);
    EXPECT_EQ(r.out.substr(fields_part(r.out).size())
                  .rfind("start: 170 96 heading 54\nobelisk: 163 102\nstone: ", 0),
              0u)
        << r.out;
}

TEST(WorldInfoTest, CrcIsZlibsOverTheMapCellZeroFirst) {
    create(101);
    // The standard CRC-32, bit by bit, as a check on the library call.
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : world.map) {
        crc ^= byte;
        // 0u - (crc & 1) is a mask of 32 ones when the low bit is set and 0 when it is not, so the
        // polynomial is applied only for a 1 shifted out. The constant is the bit-reversed form
        // that goes with shifting right.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    // The loop leaves the register before the closing inversion of the standard, hence the ~ here
    // and in the hex text below.
    EXPECT_EQ(map_crc32(), ~crc);
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", unsigned(~crc));
    EXPECT_EQ(world_field_values()[world_field_count - 1], hex);
}

TEST(WorldInfoTest, TableHasAHeaderAndOneLinePerWorld) {
    Outcome r = run_world_info("--table 682 684");
    EXPECT_EQ(r.code, 0);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(r.out.substr(start, end - start));
    // The header and the worlds 682, 683 and 684, both ends of the range included.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("world\tshape_count\tsize_limit_b\t", 0), 0u);
    // The tab and the nine letters of map_crc32 make the 10 characters, so the tab shows that the
    // name stands alone as the last column.
    EXPECT_EQ(lines[0].substr(lines[0].size() - 10), "\tmap_crc32");
    for (const std::string& line : lines) EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), world_field_count - 1);
    EXPECT_EQ(lines[2].rfind("683\t", 0), 0u);
    // The same values as the single-world form, in the same order.
    create(683);
    EXPECT_EQ(lines[2] + "\n", table_line());
}

TEST(WorldInfoTest, BadArgumentsAndUnbuildableWorldsExitWith2) {
    // Numbers that are missing, malformed or out of range, a range that runs backwards, options
    // without their value, and combinations that are refused: two worlds without --table, or --png
    // together with --table. "--data /tmp" fails because it names no world.
    for (const char* args : {"",
                             "0",
                             "10000",
                             "abc",
                             "12x",
                             "-5",
                             "--table 300 200",
                             "--table 101",
                             "--png",
                             "--png /tmp/x.png 0",
                             "--frob 101",
                             "101 102",
                             "--data",
                             "--data /tmp",
                             "--table 101 102 --png /tmp/x.png",
                             "--table 101 102 103",
                             "--jobs 0 --table 101 102",
                             "--table 101 102 --jobs x",
                             "--table 101 102 --jobs",
                             "101 --jobs 1025"}) {
        Outcome r = run_world_info(args);
        EXPECT_EQ(r.code, 2) << "'" << args << "'";
        EXPECT_EQ(r.out, "") << "'" << args << "'";
        // Exactly one newline means a single line of complaint, without the usage text after it.
        // With stdout empty as well, a script that reads the output gets nothing it could take for
        // a world.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "'" << args << "': " << r.err;
    }
    Outcome r = run_world_info("--frob 101");
    EXPECT_EQ(r.err, "world_info: unknown option --frob (see --help)\n");
    // Help is the usage, on stdout; the options go in any order.
    for (const char* args : {"--help", "-h", "101 --help"}) {
        r = run_world_info(args);
        EXPECT_EQ(r.code, 0) << args;
        EXPECT_EQ(r.out.rfind("usage: world_info ", 0), 0u) << args;
        EXPECT_NE(r.out.find("--jobs N"), std::string::npos) << args;
        EXPECT_EQ(r.err, "") << args;
        // The search for a newline starts at the last character but one, which skips the newline
        // that ends the text and finds the one before the last line. From size() - 1 it would find
        // the closing newline and the substring would be empty.
        EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1),
                  "See also: man 6 world_info, and the player's guide " KL_SOURCE_DIR "/docs/guide.md\n")
            << args;
    }
    EXPECT_EQ(run_world_info("--ticks 5 101").out, run_world_info("101 --ticks 5").out);
}

// Worlds 1..100 come from the records and pictures of the data folder.
TEST(WorldInfoTest, StoredWorldsComeFromTheDataFolder) {
    // The design is read from the world's source text and not from the data files, so the
    // program's answer is checked against a second account of the same world.
    worlds::WorldDesign design;
    std::vector<std::string> errors;
    ASSERT_TRUE(worlds::read_world_source(worlds::world_source_path(std::string(KL_SOURCE_DIR) + "/worlds", 7), design,
                                          errors));
    Outcome r = run_world_info("7");
    EXPECT_EQ(r.code, 0);
    auto cell = [](worlds::Cell c) { return std::to_string(c.row) + " " + std::to_string(c.column); };
    // The newlines on both sides tie the match to a whole line. Without the last one, a value of 2
    // would also be found in a line that says 24.
    EXPECT_NE(r.out.find("\nplayer_cell: " + cell(design.start) + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nobelisk_cell: " + cell(design.obelisk) + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nstone_count: " + std::to_string(design.list(worlds::Kind::stone).size()) + "\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("\nenergy: " + std::to_string(design.energy) + "\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nstart: " + cell(design.start) + " heading " +
                         std::to_string(design.view_heading) + "\n"),
              std::string::npos);
    r = run_world_info("--table 99 101");
    EXPECT_EQ(r.code, 0);
    // The header and the worlds 99, 100 and 101: the range runs across the border between stored
    // and generated worlds.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4);

    // A folder of their own: world 7's record damaged, world 8's sound.
    const std::filesystem::path dir = std::filesystem::path(KL_BINARY_DIR) / "world_info_test_data";
    // A failed ASSERT leaves the test before the clean-up at its end, so a folder from an earlier
    // run may still be here, and copy_file refuses to overwrite an existing file.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::filesystem::path(KL_DATA_DIR) / "G.BIN", dir / "G.BIN");
    std::vector<uint8_t> f;
    {
        std::ifstream in(std::filesystem::path(KL_DATA_DIR) / "F.BIN", std::ios::binary);
        f.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_EQ(f.size(), 51200u);
    // The 51200 bytes are 100 records of 512, and the record of world n starts at (n - 1) * 512.
    // World 7 thus starts at byte 3072, and its first two bytes hold shape_count.
    f[6 * 512] = f[6 * 512 + 1] = 0;  // shape_count 0
    {
        // The inner block closes the stream, and so writes out its buffer, before the program
        // below opens the file.
        std::ofstream out(dir / "F.BIN", std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
    }
    Outcome r7 = run_world_info("--data " + dir.string() + " 7");
    EXPECT_EQ(r7.code, 2);
    EXPECT_EQ(r7.err, "world_info: the record of world 7 is damaged: shape_count outside 1..100\n");
    EXPECT_EQ(run_world_info("--data " + dir.string() + " 8").code, 0);
    // A table prints the worlds it can build and names the one it cannot.
    r = run_world_info("--data " + dir.string() + " --table 6 8");
    // One world that fails makes the exit code 2 even though the others were printed, so a caller
    // can tell that the table has a gap.
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, r7.err);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[1].rfind("6\t", 0), 0u);
    EXPECT_EQ(lines[2].rfind("8\t", 0), 0u);
    EXPECT_EQ(run_world_info("--data /nonexistent-folder 3").code, 2);
    EXPECT_EQ(run_world_info("--data /nonexistent-folder 300").code, 0) << "generated worlds need no files";
    std::filesystem::remove_all(dir);
}

// The objects of every designed world, as the program lists them, are
// those its source places: each kind in map order, every stone waiting and
// every necromancer facing west as a game starts.
TEST(WorldInfoObjects, EveryDesignedWorldListsTheObjectsOfItsSource) {
    std::vector<worlds::WorldDesign> designs;
    std::vector<std::string> errors;
    ASSERT_TRUE(worlds::read_world_sources(std::filesystem::path(KL_SOURCE_DIR) / "worlds", designs, errors));
    std::string error;
    // Comes before the first build_world, which is given a number but no folder to take the stored
    // worlds from.
    ASSERT_TRUE(worlds::use_world_files_in(KL_DATA_DIR, error)) << error;
    auto at = [](worlds::Cell c) { return std::to_string(c.row) + " " + std::to_string(c.column); };
    using worlds::Kind;
    for (const worlds::WorldDesign& d : designs) {
        ASSERT_TRUE(worlds::build_world(uint16_t(d.number), error)) << error;
        std::string expected = "start: " + at(d.start) + " heading " + std::to_string(d.view_heading) + "\n" +
                               "obelisk: " + at(d.obelisk) + "\n";
        // The order of the kinds here is the order in which the program lists them, and the whole
        // text is compared, so a new kind or a changed order in the listing has to be followed
        // here.
        for (Kind k :
             {Kind::stone, Kind::egg, Kind::tree, Kind::necromancer, Kind::soul, Kind::token, Kind::palm}) {
            std::vector<worlds::Cell> cells = d.list(k);
            // A source may place its objects in a different order than the map has them, so the
            // cells are sorted by index before they are compared with the listing.
            std::sort(cells.begin(), cells.end(),
                      [](worlds::Cell a, worlds::Cell b) { return a.index() < b.index(); });
            for (worlds::Cell c : cells)
                expected += std::string(worlds::kind_names[size_t(k)]) + ": " + at(c) +
                            (k == Kind::stone         ? " waiting"
                             : k == Kind::necromancer ? " facing west"
                                                      : "") +
                            "\n";
        }
        EXPECT_EQ(object_lines(), expected) << "world " << d.number;
    }
}

// A stone's line says whether it is activated, a necromancer's which way
// it faces, as their tables say.
TEST(WorldInfoObjects, StonesAndNecromancersSayTheirState) {
    create(101);
    // The entries changed and looked up below must be ones in use: stones 0 and 1 and necromancers
    // 0 to 3. Entries past the count would not be expected in the listing.
    ASSERT_GE(world.stone_count, 2);
    ASSERT_GE(world.necromancer_count, 4);
    // Stone 0 keeps its picture from the start of the game and must read as waiting. Stone 1 is
    // moved three picture steps on, which must read as activated.
    world.stone_table[1].stone_picture = uint16_t(stone_start_picture() + 3 * stone_picture_step());
    // Directions 2 to 5: east, south, and (modulo 4) west and north again.
    const char* const facing[] = {"east", "south", "west", "north"};
    for (int i = 0; i < 4; ++i) world.necromancer_table[i].direction = uint16_t(i + 2);
    const std::string lines = object_lines();
    auto line = [](const char* kind, uint16_t cell, const std::string& rest) {
        return "\n" + std::string(kind) + ": " + std::to_string(cell_row(cell)) + " " +
               std::to_string(cell_column(cell)) + " " + rest + "\n";
    };
    EXPECT_NE(lines.find(line("stone", world.stone_table[0].cell, "waiting")), std::string::npos) << lines;
    EXPECT_NE(lines.find(line("stone", world.stone_table[1].cell, "activated")), std::string::npos) << lines;
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(lines.find(line("necromancer", world.necromancer_table[i].cell,
                                  std::string("facing ") + facing[i])),
                  std::string::npos)
            << i << "\n"
            << lines;
}

// A data file that cannot be read is named with the system's reason; the
// generated worlds are built all the same.
TEST(WorldInfoTest, AnUnreadableDataFileIsNamedWithItsReason) {
    const std::filesystem::path dir = std::filesystem::path(KL_BINARY_DIR) / "world_info_test_unreadable";
    const std::string f = (dir / "F.BIN").string(), g = (dir / "G.BIN").string();
    const struct {
        const char* name;
        // Called on a folder that holds a good G.BIN and no F.BIN, and turns it into the case. The
        // pipe has no writer, so a plain blocking open of it for reading would hang; the program
        // has to find out what kind of file it is without that.
        void (*make)(const std::filesystem::path& dir);
        std::string reason;
    } cases[] = {
        {"F.BIN a folder",
         [](const std::filesystem::path& d) { std::filesystem::create_directory(d / "F.BIN"); },
         f + ": Is a directory"},
        {"F.BIN a pipe", [](const std::filesystem::path& d) { mkfifo((d / "F.BIN").c_str(), 0600); },
         f + ": not a regular file"},
        {"F.BIN missing", [](const std::filesystem::path&) {}, f + ": No such file or directory"},
        {"F.BIN short",
         [](const std::filesystem::path& d) {
             std::filesystem::copy_file(std::filesystem::path(KL_DATA_DIR) / "F.BIN", d / "F.BIN");
             // 100 bytes do not hold even one record of 512. The message gives both the size found
             // and the size needed.
             std::filesystem::resize_file(d / "F.BIN", 100);
         },
         f + ": 100 bytes, less than the 51200 of 100 world records"},
        {"G.BIN a folder",
         [](const std::filesystem::path& d) {
             // F.BIN has to be sound here, or the complaint would be about that file and not about
             // G.BIN.
             std::filesystem::copy_file(std::filesystem::path(KL_DATA_DIR) / "F.BIN", d / "F.BIN");
             // The good copy must go first, since a folder cannot be created under a name that a
             // file already has.
             std::filesystem::remove(d / "G.BIN");
             std::filesystem::create_directory(d / "G.BIN");
         },
         g + ": Is a directory"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(std::filesystem::path(KL_DATA_DIR) / "G.BIN", dir / "G.BIN");
        c.make(dir);
        // The table gives one message, for world 3, and no header: unlike a single damaged record,
        // an unreadable file ends the run at once. The picture's path cannot be written either,
        // yet the message is about the world, so the world is built before the picture is
        // attempted.
        for (const char* form : {" 3", " --table 3 4", " --png /nonexistent-folder/x.png 3"}) {
            Outcome r = run_world_info("--data " + dir.string() + form);
            EXPECT_EQ(r.code, 2) << c.name << form;
            EXPECT_EQ(r.out, "") << c.name << form;
            EXPECT_EQ(r.err, "world_info: cannot build world 3: " + c.reason + "\n") << c.name << form;
        }
        EXPECT_EQ(run_world_info("--data " + dir.string() + " 300").code, 0) << c.name;
    }
    std::filesystem::remove_all(dir);
}

// Reads a PNG back as RGB rows.
bool read_png(const std::string& path, int& width, int& height, std::vector<Rgb>& pixels) {
    std::vector<uint32_t> rgb;
    // On failure the function returns here and leaves pixels as it was. Callers therefore ASSERT
    // on the result before they index into it.
    if (!host::read_png(path, rgb, width, height)) return false;
    pixels.resize(rgb.size());
    // A pixel comes as one number with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7,
    // so 0x123456 becomes {0x12, 0x34, 0x56}.
    for (size_t i = 0; i < rgb.size(); ++i) pixels[i] = {uint8_t(rgb[i] >> 16), uint8_t(rgb[i] >> 8), uint8_t(rgb[i])};
    return true;
}

TEST(WorldInfoTest, PictureShowsEveryCellWholeWithTheMarksBetweenThem) {
    const std::string path = std::string(KL_BINARY_DIR) + "/world_info_test_101.png";
    // With an old picture out of the way, the one read below can only come from this run.
    std::filesystem::remove(path);
    Outcome r = run_world_info("--png " + path + " 101");
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("world: 101\n", 0), 0u);
    int w = 0, h = 0;
    std::vector<Rgb> px;
    ASSERT_TRUE(read_png(path, w, h, px));
    ASSERT_EQ(w, picture_size);
    ASSERT_EQ(h, picture_size);
    // Cells repeat every n pixels. The first g pixels of a cell's square, at its left and top, are
    // the gutter, and those from g to n - 1 show the cell itself.
    const int n = picture_cell_pixels, g = picture_gutter_pixels;
    ASSERT_GT(n - g, 1);
    // Coordinates wrap round the edges as the map does: x = -1 reads column w - 1. Adding w or h
    // first keeps the remainder from being negative for positions less than one picture outside.
    auto pixel = [&](int x, int y) { return px[size_t(((y + h) % h) * w + (x + w) % w)]; };

    // Every pixel of every cell but its gutter shows the cell's colour, the
    // cells round the start and the obelisk included.
    create(101);
    int checked[16] = {};
    for (int cell = 0; cell < map_cells; ++cell) {
        const uint8_t v = world.map[cell];
        const int x = cell_column(uint16_t(cell)) * n, y = cell_row(uint16_t(cell)) * n;
        for (int dy = g; dy < n; ++dy)
            for (int dx = g; dx < n; ++dx) ASSERT_EQ(pixel(x + dx, y + dy), cell_colour(v)) << cell;
        // Counts the kinds met. A cell with bit 7 set holds an object, whose code in bits 4 to 6
        // goes to slots 8 to 15; otherwise the low three bits pick slots 0 to 7. For example 0xB2
        // counts in slot 8 + 3 = 11 and 0x06 in slot 6.
        checked[v & 0x80 ? 8 + ((v >> 4) & 7) : v & 7]++;
    }
    // Guards against a check that passes because a kind did not occur in this world. Slots 0 to 3
    // are not asked for.
    for (int kind : {4, 5, 6, 7, 8 + 0, 8 + 1, 8 + 2, 8 + 3, 8 + 4, 8 + 5, 8 + 6, 8 + 7}) EXPECT_GT(checked[kind], 0) << kind;

    // Every kind of cell has a colour of its own, the marks included.
    std::vector<Rgb> colours;
    for (int t : {0, 1, 2, 4, 5, 6}) colours.push_back(cell_colour(uint8_t(t)));
    for (int code = 0; code < 8; ++code) colours.push_back(cell_colour(object_bits(uint8_t(code))));
    colours.push_back(start_mark_colour);
    colours.push_back(grid_colour);
    colours.push_back(major_grid_colour);
    // Compares each pair once. The obelisk's mark is not in the list, because it shares the colour
    // of the obelisk itself, as the line after the loops demands.
    for (size_t i = 0; i < colours.size(); ++i)
        for (size_t j = i + 1; j < colours.size(); ++j)
            EXPECT_FALSE(colours[i] == colours[j]) << i << " " << j;
    EXPECT_EQ(obelisk_mark_colour, cell_colour(object_bits(object_obelisk)));

    // The grid on the sea, in the gutters of every 16th row and column.
    ASSERT_EQ(world.map[cell_at(0, 5)], terrain_sea);
    ASSERT_EQ(world.map[cell_at(16, 5)], terrain_sea);
    ASSERT_EQ(world.map[cell_at(17, 5)], terrain_sea);
    // Column 5 is sampled at its middle, to stay clear of the vertical gutters. Row 0 has the
    // major grid line, row 16 an ordinary one, and row 17 none, so its gutter shows the sea.
    EXPECT_EQ(pixel(5 * n + n / 2, 0), major_grid_colour);
    EXPECT_EQ(pixel(5 * n + n / 2, 16 * n), grid_colour);
    EXPECT_EQ(pixel(5 * n + n / 2, 17 * n), cell_colour(terrain_sea));
    EXPECT_EQ(pixel(16 * n, 17 * n + n / 2), grid_colour);
    std::filesystem::remove(path);
}

// The frames lie in the gutters: one close round the cell, one three cells
// out, each corner and the middle of each side marked. (The start is moved
// well away from the obelisk, so that the frames do not cross.)
TEST(WorldInfoTest, FramesMarkTheStartAndTheObeliskInTheGutters) {
    create(101);
    // A cell number holds the row in its high byte and the column in its low byte, so adding 40
    // moves 40 columns and adding 40 * 256 moves 40 rows. From the obelisk at 163 102 the start
    // goes to 203 142, far beyond the reach of two frames of three cells.
    play.player_x = cell_centre_x(uint16_t(world.obelisk_cell + 40));
    play.player_y = cell_centre_y(uint16_t(world.obelisk_cell + 40 * 256));
    const uint16_t start = cell_at(uint8_t(play.player_y >> 8), uint8_t(play.player_x >> 8));
    // The picture is drawn from the globals, so the start has to be moved before this call.
    const std::vector<Rgb> px = map_picture();
    const int n = picture_cell_pixels, w = picture_size;
    auto pixel = [&](int x, int y) { return px[size_t(((y + w) % w) * w + (x + w) % w)]; };
    // The radii below are written out as 0 and 3. This stops the test if the constant changes
    // without them.
    ASSERT_EQ(mark_frame_cells, 3);
    for (auto [cell, colour] :
         {std::pair{start, start_mark_colour}, {world.obelisk_cell, obelisk_mark_colour}}) {
        for (int radius : {0, 3}) {
            // The left side lies in the gutter of the frame's first cell, but the right side lies
            // in the gutter of the cell after its last, hence the + 1. For column 142 and radius 3
            // the sides are at 139 * n and 146 * n; for radius 0, at 142 * n and 143 * n.
            const int left = (cell_column(cell) - radius) * n, right = (cell_column(cell) + radius + 1) * n;
            const int top = (cell_row(cell) - radius) * n, bottom = (cell_row(cell) + radius + 1) * n;
            const int mid_x = cell_column(cell) * n + n / 2, mid_y = cell_row(cell) * n + n / 2;
            for (auto [x, y] : {std::pair{left, top},
                                {right, top},
                                {left, bottom},
                                {right, bottom},
                                {mid_x, top},
                                {mid_x, bottom},
                                {left, mid_y},
                                {right, mid_y}})
                EXPECT_EQ(pixel(x, y), colour) << cell << " radius " << radius << " at " << x << " " << y;
            // Just inside the frame: the cell's own colour.
            EXPECT_EQ(pixel(left + 1, mid_y),
                      cell_colour(
                          world.map[cell_at(uint8_t(cell_row(cell)), uint8_t(cell_column(cell) - radius))]));
        }
    }
}

TEST(WorldInfoTest, UnwritablePictureExitsWith2) {
    Outcome r = run_world_info("--png /nonexistent-folder/map.png 101");
    EXPECT_EQ(r.code, 2);
}

// --- A world after a number of world ticks ------------------------------------

// The value of "name: value" in the lines of one world.
std::string field(const std::string& out, const std::string& name) {
    // The colon and space after the name keep a longer name with the same beginning from matching.
    // A field that is absent gives a text no field has, so a comparison fails with a readable
    // message.
    for (const std::string& line : lines_of(out))
        if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2);
    return "(missing)";
}

TEST(WorldInfoTicks, NoTicksGiveTheCreatedWorldAndTheProgramStartValues) {
    Outcome created = run_world_info("101");
    Outcome r = run_world_info("--ticks 0 101");
    ASSERT_EQ(r.code, 0);
    // fields_part keeps the newline that ends the last field. If there is no start line, npos + 1
    // wraps to 0 and the result is empty.
    const std::string fields = fields_part(created.out);
    ASSERT_EQ(r.out.rfind(fields, 0), 0u) << r.out;
    EXPECT_EQ(r.out.substr(fields_part(r.out).size()), created.out.substr(fields.size()))
        << "the same objects";
    create(101);
    int blooded = 0;
    // (v & 7) < 4 holds when bit 2 is clear. The mask drops the object bits, so cells under
    // objects are counted by their ground as well.
    for (uint8_t v : world.map) blooded += (v & 7) < 4;
    EXPECT_EQ(fields_part(r.out).substr(fields.size()),
              "world_ticks: 0\n"
              "eggs_hatched: 0\n"
              "pending_tokens: 10\n"
              "token_random: 162e04d2\n"
              "blood_cells: " +
                  std::to_string(blooded) + "\n");
}

TEST(WorldInfoTicks, TheFirstTokenAndTheFirstHatchComeWhenTheirTimersSay) {
    // World 101: token period 20, 10 tokens pending at the start. On tick
    // 20 the first try of the token generator, 2 columns west and 2 rows
    // south of the start (row 170, column 96), finds free land: one token
    // more, one pending less, the generator two steps on.
    create(101);
    // The cell must have bit 7 clear, which means no object, and bit 1 set. Were the ground taken,
    // the generator's first try would fail and the values expected below would not hold.
    ASSERT_EQ(world.map[cell_at(172, 94)] & 0x82, 0x02);
    Outcome before = run_world_info("--ticks 19 101");
    Outcome at = run_world_info("--ticks 20 101");
    EXPECT_EQ(field(before.out, "energy_tokens"), "10");
    EXPECT_EQ(field(before.out, "token_random"), "162e04d2");
    EXPECT_EQ(field(at.out, "energy_tokens"), "11");
    EXPECT_EQ(field(at.out, "pending_tokens"), "9");
    EXPECT_EQ(field(at.out, "token_random"), "115ef372");
    EXPECT_EQ(before.out.find("\ntoken: 172 94\n"), std::string::npos);
    EXPECT_NE(at.out.find("\ntoken: 172 94\n"), std::string::npos) << at.out;
    // Its one egg (row 73, column 161): chosen when the countdown of 600
    // runs out, hatched 60 ticks later, and then no longer on the map.
    Outcome waiting = run_world_info("--ticks 659 101");
    // The countdown of 600 and the 60 ticks after it make 660, so tick 659 is the last one with
    // the egg still on the map.
    EXPECT_EQ(field(waiting.out, "eggs_hatched"), "0");
    EXPECT_NE(waiting.out.find("\negg: 73 161\n"), std::string::npos) << waiting.out;
    Outcome hatched = run_world_info("--ticks 660 101");
    EXPECT_EQ(hatched.out.find("\negg: "), std::string::npos) << hatched.out;
    EXPECT_EQ(field(hatched.out, "eggs_hatched"), "1");
    // The picture after the ticks shows the egg's cell (row + column even) blooded.
    const std::string path = std::string(KL_BINARY_DIR) + "/world_info_test_hatched.png";
    ASSERT_EQ(run_world_info("--png " + path + " --ticks 660 101").code, 0);
    int w = 0, h = 0;
    std::vector<Rgb> px;
    ASSERT_TRUE(read_png(path, w, h, px));
    const int n = picture_cell_pixels;
    // Samples the middle of the cell, away from the gutters and whatever is drawn in them. 73 +
    // 161 = 234 is even, so the ground is the even land, here with its clean bit taken away.
    EXPECT_EQ(px[size_t((73 * n + n / 2) * w + 161 * n + n / 2)],
              cell_colour(terrain_land_even & ~cell_clean_bit));
    std::filesystem::remove(path);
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
    // The tick fields follow the world's fields as extra columns, and n columns have n - 1 tabs
    // between them. The header is counted too.
    for (const std::string& line : lines)
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), world_field_count + tick_field_count - 1);
    // Each line holds the single form's values, so no world inherits the
    // token generator or the phases of the one before.
    for (int n = 101; n <= 103; ++n) {
        // Rebuilds a table line from the single form by dropping the names and joining the values
        // with tabs: "player_cell: 170 96" gives "170 96", which stays one column.
        std::string values;
        for (const std::string& line :
             lines_of(fields_part(run_world_info("--ticks 300 " + std::to_string(n)).out)))
            values += (values.empty() ? "" : "\t") + line.substr(line.find(": ") + 2);
        EXPECT_EQ(lines[size_t(n - 100)], values) << n;
    }
}

// The same table, and the same lines on stderr, whatever the number of
// worker processes: stored and generated worlds, one of them damaged.
TEST(WorldInfoTicks, ATableIsTheSameForAnyNumberOfJobs) {
    // The folder has a name of its own because the name carries no process number, and other tests
    // here create and delete folders beside it.
    const std::filesystem::path dir = std::filesystem::path(KL_BINARY_DIR) / "world_info_test_jobs";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::filesystem::path(KL_DATA_DIR) / "G.BIN", dir / "G.BIN");
    std::vector<uint8_t> f;
    {
        std::ifstream in(std::filesystem::path(KL_DATA_DIR) / "F.BIN", std::ios::binary);
        f.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_EQ(f.size(), 51200u);
    // (97 - 1) * 512 = 49152 is where the record starts. World 97 lies inside both ranges below,
    // so each run has a failure to report from among the good worlds.
    f[96 * 512] = f[96 * 512 + 1] = 0;  // world 97: shape_count 0
    std::ofstream(dir / "F.BIN", std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
    // A header and every world of the range but 97.
    for (auto [range, lines] : {std::pair{"--table 90 160 --ticks 200", 71u}, {"--table 95 102", 8u}}) {
        // 90 to 160 are 71 worlds, and 95 to 102 are 8. One world fails and the header adds a
        // line, so the number of lines equals the number of worlds asked for.
        const std::string args = "--data " + dir.string() + " " + range;
        const Outcome one = run_world_info(args + " --jobs 1");
        const Outcome four = run_world_info(args + " --jobs 4");
        EXPECT_EQ(one.code, 2) << range;
        EXPECT_EQ(four.code, 2) << range;
        EXPECT_EQ(one.err, "world_info: the record of world 97 is damaged: shape_count outside 1..100\n")
            << range;
        // Comparing the whole text, and not just its length, shows that the lines keep the order
        // of the worlds however the work was shared out among the processes.
        EXPECT_EQ(four.err, one.err) << range;
        EXPECT_EQ(four.out, one.out) << range;
        EXPECT_EQ(lines_of(one.out).size(), lines) << range;
    }
    std::filesystem::remove_all(dir);
}

TEST(WorldInfoTicks, BadTickArgumentsExitWith2) {
    // In "--ticks 10" the number is taken as the count, which leaves no world. The list also has
    // counts that are negative, too large or not numbers, and worlds outside the range, with and
    // without --table.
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
