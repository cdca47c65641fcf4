/*
 * Tests the tables at three levels: computed in memory, written and read back through the library,
 * and through the built program run in a shell. The in-memory tests pin key values and byte order,
 * then damage one image at a time and look for the matching message. The tests on disk work in
 * folders of their own under KL_BINARY_DIR, cleared before and after use, so an earlier broken run
 * does not disturb them. The program's tests tell exit code 1, a file with wrong content, from 2,
 * a file that cannot be read or written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "tools/tables/table_formulas.h"

namespace tables {
namespace {

// Looks for a part of a message, so a case passes even when its damage also raises other faults.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

TEST(TableFormulas, ComputedTablesPassTheirChecks) {
    std::vector<std::string> problems = check_table_images(table_file_images(compute_tables()));
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(TableFormulas, KeyValues) {
    TableWords t = compute_tables();
    EXPECT_EQ(t.sine[30], 8192);
    EXPECT_EQ(t.sine[90], 16384);
    EXPECT_EQ(int16_t(t.sine[270]), -16384);
    EXPECT_EQ(t.fine[360], 16384);
    EXPECT_EQ(t.fine[361 + 180], 512);  // tan 45 degrees
    // The nearest row is under 3 cells away, the farthest 96 cells.
    EXPECT_EQ(t.row_distance[0], 756);
    // 192 / (65 - 62) = 64 cells, in 256ths.
    EXPECT_EQ(t.row_distance[62], 64 * 256);
    EXPECT_EQ(t.row_distance[63], 96 * 256);
    // 24576 * 0.848048 is about 20841.6, which rounds up.
    EXPECT_EQ(t.row_depth[63], 20842);  // 96 cells x cos 32 degrees
    // The straight run past row 63: 96 + 6 * 4 cells.
    EXPECT_EQ(t.row_distance[69], 120 * 256);
}

TEST(TableFormulas, FilesHoldWordsMostSignificantByteFirst) {
    TableWords t = compute_tables();
    auto images = table_file_images(t);
    EXPECT_EQ(images[0].bytes.size(), 922u);
    EXPECT_EQ(images[1].bytes.size(), 140u);
    EXPECT_EQ(images[2].bytes.size(), 140u);
    EXPECT_EQ(images[3].bytes.size(), 1444u);
    // sine_table[90] = 16384 = 0x4000.
    EXPECT_EQ(images[0].bytes[180], 0x40);
    EXPECT_EQ(images[0].bytes[181], 0x00);
    // row_distance[0] = 756 = 0x02F4.
    EXPECT_EQ(images[1].bytes[0], 0x02);
    EXPECT_EQ(images[1].bytes[1], 0xF4);
}

// Each fault of a written table that the check must catch.
struct Corruption {
    const char* name;
    // Index into the image array: 0 is A.BIN, 3 is D.BIN.
    int file;
    void (*apply)(std::vector<uint8_t>&);
    const char* expected;
};

// Writes word i in the files' byte order; the index counts words, not bytes, and must lie inside
// the image.
void set_word(std::vector<uint8_t>& b, size_t i, uint16_t v) {
    b[2 * i] = uint8_t(v >> 8);
    b[2 * i + 1] = uint8_t(v);
}
uint16_t word(const std::vector<uint8_t>& b, size_t i) { return uint16_t(b[2 * i] << 8 | b[2 * i + 1]); }

TEST(TableChecks, CatchCorruptedFiles) {
    // "rows linear" steps by 300 up to row 30 and by 298 after it, so the first shrinking step is
    // at entry 31; equal steps alone would pass. The rows still ascend and row 63 is 19090, under
    // the 112-cell limit, so no other check of B.BIN's own catches it. "depth end marked" keeps
    // the depths ascending and lies past the rows compared with the distances, which leaves the
    // 0xFFFF check to find it.
    const Corruption cases[] = {
        {"short A.BIN", 0, [](auto& b) { b.resize(920); }, "A.BIN: size 920"},
        {"long D.BIN", 3, [](auto& b) { b.push_back(0); }, "D.BIN: size 1445"},
        {"sine off by 3", 0, [](auto& b) { set_word(b, 45, uint16_t(word(b, 45) + 3)); }, "sine_table[45]"},
        {"little-endian sine", 0, [](auto& b) { std::swap(b[180], b[181]); }, "sine_table[90]"},
        {"rows out of order", 1, [](auto& b) { set_word(b, 10, word(b, 9)); }, "row_distance not ascending at entry 10"},
        {"row 63 too far", 1, [](auto& b) { set_word(b, 63, 120 * 256); }, "row_distance[63] beyond 112 cells"},
        {"rows linear", 1,
         [](auto& b) { for (size_t r = 0; r < 70; ++r) set_word(b, r, uint16_t(256 + 300 * r - (r > 30 ? 2 * (r - 30) : 0))); },
         "does not recede"},
        {"depth not from distance", 2, [](auto& b) { set_word(b, 20, uint16_t(word(b, 20) + 2)); }, "row_depth[20]"},
        {"depth end marked", 2, [](auto& b) { set_word(b, 69, 0xFFFF); }, "row_depth[69] is 0xFFFF"},
        {"tangents out of order", 3, [](auto& b) { set_word(b, 361 + 200, word(b, 361 + 199)); }, "tan_table not ascending"},
        {"fine sine off", 3, [](auto& b) { set_word(b, 100, uint16_t(word(b, 100) - 2)); }, "fine_sine[100]"},
    };
    for (const Corruption& c : cases) {
        // Fresh images for each case, so that one case's damage cannot satisfy the next.
        auto images = table_file_images(compute_tables());
        c.apply(images[c.file].bytes);
        EXPECT_TRUE(mentions(check_table_images(images), c.expected)) << c.name;
    }
}

TEST(TableFiles, WrittenFilesReadBackClean) {
    auto dir = std::filesystem::path(KL_BINARY_DIR) / "tables_tool_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(write_table_files(dir, error)) << error;
    std::array<TableFileImage, 4> images;
    ASSERT_TRUE(read_table_files(dir, images, error)) << error;
    EXPECT_TRUE(check_table_images(images).empty());
    // A.BIN and B.BIN still read well, so the error must name the third file.
    std::filesystem::remove(dir / "C.BIN");
    EXPECT_FALSE(read_table_files(dir, images, error));
    EXPECT_EQ(error, (dir / "C.BIN").string() + ": No such file or directory");
    std::filesystem::remove_all(dir);
}

// The tool itself, as the build and a user run it.
struct Outcome {
    // The program's exit code, or -1 when the shell did not exit normally.
    int code;
    std::string err;
};

// Standard error goes through a file because std::system hands back only a status. The arguments
// reach the shell unquoted, so the paths must hold no spaces or shell characters. The file's name
// is fixed, so two runs at once would overwrite each other's output.
Outcome run_make_tables(const std::string& args) {
    const std::string err_file = std::string(KL_BINARY_DIR) + "/tables_tool_test.err";
    const int status =
        std::system((std::string(MAKE_TABLES_PROGRAM) + " " + args + " >/dev/null 2>" + err_file).c_str());
    std::ifstream in(err_file);
    Outcome r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {std::istreambuf_iterator<char>(in), {}}};
    std::filesystem::remove(err_file);
    return r;
}

TEST(TableTool, AFileThatCannotBeReadIsNamedWithItsReason) {
    auto dir = std::filesystem::path(KL_BINARY_DIR) / "tables_tool_files";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // ASSERT, because the rest of the test needs these files in place.
    ASSERT_EQ(run_make_tables("write " + dir.string()).code, 0);
    EXPECT_EQ(run_make_tables("check " + dir.string()).code, 0);
    // A folder in a file's place, then a pipe.
    std::filesystem::remove(dir / "B.BIN");
    std::filesystem::create_directory(dir / "B.BIN");
    Outcome r = run_make_tables("check " + dir.string());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "make_tables: " + (dir / "B.BIN").string() + ": Is a directory\n");
    std::filesystem::remove(dir / "B.BIN");
    // Opening a pipe for reading normally waits for a writer, and none comes here, so the tool has
    // to refuse it by its type or the test would hang.
    ASSERT_EQ(mkfifo((dir / "B.BIN").c_str(), 0600), 0);
    r = run_make_tables("check " + dir.string());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "make_tables: " + (dir / "B.BIN").string() + ": not a regular file\n");
    // A file that is there but wrong is a fault of the file (code 1).
    std::filesystem::remove(dir / "B.BIN");
    // The temporary stream closes at the end of this statement, so the 5 bytes are on disk before
    // the tool runs.
    std::ofstream(dir / "B.BIN") << "short";
    r = run_make_tables("check " + dir.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "B.BIN: size 5, expected 140\n");
    // Writing into a folder that is not there.
    r = run_make_tables("write " + (dir / "none").string());
    EXPECT_EQ(r.code, 2);
    // rfind from position 0 tests for a prefix, which leaves the reason after the colon open.
    // A.BIN is named because writing stops at the first failure.
    EXPECT_EQ(r.err.rfind("make_tables: cannot write " + (dir / "none" / "A.BIN").string() + ": ", 0), 0u)
        << r.err;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tables
