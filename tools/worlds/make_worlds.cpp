// make_worlds: the designed worlds 1 to 100, from their sources in
// worlds/ to F.BIN (the world records) and G.BIN (the land pictures and
// the progress word), and back.
//
//   make_worlds write SOURCES DATA   writes DATA/F.BIN and DATA/G.BIN, keeping the best
//                                    world a G.BIN there holds; refuses worlds that break
//                                    the game's limits
//   make_worlds check SOURCES DATA   reads them back: sizes, limits, every record and
//                                    picture its source's, and every world as the game
//                                    builds it matching its source
//   make_worlds land FILE            prints the world of one source as the game builds
//                                    it, a character a cell, for placing objects
//
// Exit code 0, 1 when something is wrong (said on stderr), 2 for bad
// arguments or a data file that cannot be read or written.
#include <cstdio>
#include <string>

#include "play/play_state.h"
#include "tools/common/tool_args.h"
#include "tools/worlds/world_files.h"
#include "tools/worlds/world_source.h"
#include "world/world_map.h"

namespace {

const tools::ToolUsage usage{
    "make_worlds", "make_worlds write|check SOURCES DATA | make_worlds land FILE",
    "  make_worlds write SOURCES DATA   writes DATA/F.BIN and DATA/G.BIN from the world sources in\n"
    "                                   SOURCES, keeping the best world a G.BIN there holds; refuses\n"
    "                                   worlds that break the game's limits\n"
    "  make_worlds check SOURCES DATA   reads them back: sizes, limits, every record and picture its\n"
    "                                   source's, and every world as the game builds it matching its source\n"
    "  make_worlds land FILE            prints the world of one source as the game builds it, a character\n"
    "                                   a cell, for placing objects\n"
    "\n"
    "Exit code 0; 1 when something is wrong (each fault on stderr); 2 for bad arguments or a data\n"
    "file that cannot be read or written (one line with the file and the reason).\n"};

int fail(const std::string& error) {
    std::fprintf(stderr, "make_worlds: %s\n", error.c_str());
    return 2;
}

int report(const std::vector<std::string>& problems) {
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    return problems.empty() ? 0 : 1;
}

// A cell as a character: objects by letter, then the ground.
char cell_char(uint8_t v) {
    if (v & cell_object_present) return "TNoESOLP"[(v >> 4) & 7];
    switch (v & cell_terrain_bits) {
    case terrain_sea: return '.';
    case terrain_quicksand: return ':';
    case terrain_land_even:
    case terrain_land_odd: return '#';
    case terrain_blooded_sea: return '~';
    default: return 'x';  // blooded quicksand or land
    }
}

int print_land(const std::string& file) {
    worlds::WorldDesign d;
    std::vector<std::string> problems;
    if (!worlds::read_world_source(file, d, problems)) return report(problems);
    problems = worlds::design_problems(d);
    if (!problems.empty()) return report(problems);
    std::vector<worlds::WorldDesign> one{d};
    worlds::use_world_files(worlds::record_file_bytes(one), worlds::progress_file_image(one, 1));
    std::string error;
    if (!worlds::build_world(uint16_t(d.number), error)) return report({error});
    const uint16_t start = uint16_t((play.player_y & 0xFF00) | play.player_x >> 8);
    std::string out = "# world " + std::to_string(d.number) +
                      ": . sea  : quicksand  # land  x blooded  ~ blooded sea  @ start\n"
                      "# T tree  N necromancer  o token  E egg  S stone  O obelisk  L lost soul  P palm\n";
    std::string tens = "    ", units = "    ";
    for (int c = 0; c < 256; ++c) {
        tens += c % 10 == 0 ? char('0' + (c / 10) % 10) : ' ';
        units += char('0' + c % 10);
    }
    out += tens + "\n" + units + "\n";
    for (int r = 0; r < 256; ++r) {
        char label[8];
        std::snprintf(label, sizeof label, "%3d ", r);
        out += label;
        for (int c = 0; c < 256; ++c) {
            const uint16_t cell = cell_at(uint8_t(r), uint8_t(c));
            out += cell == start ? '@' : cell_char(world.map[cell]);
        }
        out += '\n';
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto code = tools::take_help(argc, argv, usage)) return *code;
    if (argc == 3 && std::string(argv[1]) == "land") return print_land(argv[2]);
    if (argc != 4) return tools::bad_usage(usage);
    const std::string command = argv[1];
    const std::filesystem::path sources = argv[2], data = argv[3];
    if (command != "write" && command != "check") return tools::bad_usage(usage);

    std::vector<worlds::WorldDesign> designs;
    std::vector<std::string> problems;
    if (!worlds::read_world_sources(sources, designs, problems)) return report(problems);
    std::string error;
    if (command == "write") {
        if (worlds::write_world_files(designs, data, problems, error)) return 0;
        return error.empty() ? report(problems) : fail(error);
    }
    worlds::WorldFileImages files;
    if (!worlds::read_world_files(data, files, error)) return fail(error);
    problems = worlds::check_world_files(designs, files);
    if (!problems.empty()) return report(problems);
    worlds::use_world_files(std::move(files.records), std::move(files.progress));
    for (const worlds::WorldDesign& d : designs) {
        if (!worlds::build_world(uint16_t(d.number), error)) {
            problems.push_back(error);
            continue;
        }
        std::vector<std::string> differences = worlds::compare_with_design(d);
        problems.insert(problems.end(), differences.begin(), differences.end());
    }
    return report(problems);
}
