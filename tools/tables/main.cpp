// make_tables: writes the table files A.BIN to D.BIN (and, until the
// designed worlds exist, a G.BIN with empty land bitmaps) into a data
// folder, or reads them back and checks them.
//
//   make_tables write DIR           A.BIN .. D.BIN
//   make_tables write-progress DIR  G.BIN: twenty empty land bitmaps; best_world 1, or
//                                   the one a G.BIN already there holds
//   make_tables write-records DIR   F.BIN: a hundred empty world records
//   make_tables check DIR [g]       checks A.BIN .. D.BIN (and G.BIN with "g")
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/tables/progress_file.h"
#include "tools/tables/table_formulas.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: make_tables write|write-progress|write-records|check DIR [g]\n");
    return 2;
}

int report(const std::vector<std::string>& problems) {
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string command = argv[1];
    std::filesystem::path dir = argv[2];
    std::string error;

    if (command == "write") {
        if (tables::write_table_files(dir, error)) return 0;
    } else if (command == "write-progress") {
        static const std::array<tables::LandBitmap, tables::land_bitmap_count> empty{};
        const std::filesystem::path g = dir / "G.BIN";
        if (tables::write_progress_file(g, empty, tables::kept_best_world(g), error)) return 0;
    } else if (command == "write-records") {
        // Until the designed worlds exist, their records are blank.
        static const std::vector<uint8_t> blank(100 * 512, 0);
        std::ofstream out(dir / "F.BIN", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(blank.data()), std::streamsize(blank.size()));
        if (out.flush()) return 0;
        error = "cannot write " + (dir / "F.BIN").string();
    } else if (command == "check") {
        std::vector<std::string> problems = tables::check_table_files(dir);
        if (argc > 3 && std::string(argv[3]) == "g") {
            std::vector<std::string> g = tables::check_progress_file(dir / "G.BIN");
            problems.insert(problems.end(), g.begin(), g.end());
        }
        return report(problems);
    } else {
        return usage();
    }
    std::fprintf(stderr, "make_tables: %s\n", error.c_str());
    return 1;
}
