// make_tables: writes the table files A.BIN to D.BIN into a data folder,
// or reads them back and checks them. (F.BIN and G.BIN are the designed
// worlds' tool's.)
//
//   make_tables write DIR    A.BIN .. D.BIN
//   make_tables check DIR    checks A.BIN .. D.BIN
#include <cstdio>
#include <string>

#include "tools/common/tool_args.h"
#include "tools/tables/table_formulas.h"

namespace {

const tools::ToolUsage usage{
    "make_tables", "make_tables write|check DIR",
    "  make_tables write DIR   writes the table files A.BIN to D.BIN, computed from their formulas, into "
    "DIR\n"
    "  make_tables check DIR   reads them back and checks their sizes, ranges and order\n"
    "\n"
    "Exit code 0; 1 when a file read back is wrong (each fault on stderr); 2 for bad arguments\n"
    "or a file that cannot be read or written (one line with the file and the reason).\n"};

int report(const std::vector<std::string>& problems) {
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    return problems.empty() ? 0 : 1;
}

int fail(const std::string& error) {
    std::fprintf(stderr, "make_tables: %s\n", error.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto code = tools::take_help(argc, argv, usage)) return *code;
    if (argc != 3) return tools::bad_usage(usage);
    const std::string command = argv[1];
    const std::filesystem::path dir = argv[2];
    std::string error;
    if (command == "write") return tables::write_table_files(dir, error) ? 0 : fail(error);
    if (command != "check") return tools::bad_usage(usage);
    std::array<tables::TableFileImage, 4> images;
    if (!tables::read_table_files(dir, images, error)) return fail(error);
    return report(tables::check_table_images(images));
}
