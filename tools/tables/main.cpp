// make_tables: writes the table files A.BIN to D.BIN into a data folder,
// or reads them back and checks them. (F.BIN and G.BIN are the designed
// worlds' tool's.)
//
//   make_tables write DIR    A.BIN .. D.BIN
//   make_tables check DIR    checks A.BIN .. D.BIN
#include <cstdio>
#include <string>

#include "tools/tables/table_formulas.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: make_tables write|check DIR\n");
    return 2;
}

int report(const std::vector<std::string>& problems) {
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    std::string command = argv[1];
    std::filesystem::path dir = argv[2];
    std::string error;

    if (command == "write") {
        if (tables::write_table_files(dir, error)) return 0;
    } else if (command == "check") {
        return report(tables::check_table_files(dir));
    } else {
        return usage();
    }
    std::fprintf(stderr, "make_tables: %s\n", error.c_str());
    return 1;
}
