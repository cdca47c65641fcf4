// check_worlds: proves that every designed world can be solved and that
// its start is safe, and reports how hard each world is.
//
//   check_worlds DATA [--out FILE]        worlds 1..100 from DATA/F.BIN and DATA/G.BIN
//   check_worlds DATA FIRST LAST [STEP]   any worlds (every STEP-th), generated ones too
//   check_worlds --source FILE            one world straight from its source, with its plan
//
// With --out the table goes to FILE, written only when every world passes.
// One tab-separated line a world, a header first, then a summary of the
// difficulties. Exit code 1 when a designed world is not solved or its
// start is not safe (each reason on stderr); generated worlds are only
// reported. 2 for bad arguments or unreadable data.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "play/play_state.h"
#include "tools/worlds/world_files.h"
#include "tools/worlds/world_proof.h"

namespace {

bool parse(const char* text, long min, long max, long& v) {
    char* end = nullptr;
    v = std::strtol(text, &end, 10);
    return *text && !*end && v >= min && v <= max;
}


const char* header =
    "world\tsolved\tsafe_start\tstones\ttokens\tenergy\tleast_energy\tplan_cost\tspare\ttightest\ttrees\t"
    "necromancers\teggs\tfirst_hatch_s\tsouls\tpalms\tlast_stone_cells\tdifficulty\tjourneys\treshaped\t"
    "absorbed\tlast_journeys\n";

std::string table_line(long n, const worlds::WorldProof& p) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "%ld\t%s\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%.1f\t%d\t%d\t%d\t%d\n", n,
                  p.solved ? "yes" : "no", p.start_safe() ? "yes" : "no", p.stones, p.tokens, p.start_energy,
                  p.least_energy, p.plan_cost, p.spare, p.tightest, p.trees, p.necromancers, p.eggs,
                  p.first_hatch_seconds, p.souls, p.palms, p.last_stone_distance, p.difficulty, p.journeys,
                  p.reshaped, p.absorbed, p.last_journeys);
    return line;
}

// One source, proved as the game would build it, with the plan's steps.
int check_source(const char* file) {
    worlds::WorldDesign d;
    std::vector<std::string> problems;
    if (worlds::read_world_source(file, d, problems)) problems = worlds::design_problems(d);
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (!problems.empty()) return 2;
    const std::vector<worlds::WorldDesign> one{d};
    worlds::use_world_files(worlds::record_file_bytes(one), worlds::progress_file_image(one, 1));
    std::string error;
    if (!worlds::build_world(uint16_t(d.number), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const worlds::WorldProof p = worlds::prove_world();
    std::fputs(header, stdout);
    std::fputs(table_line(d.number, p).c_str(), stdout);
    for (const worlds::PlanStep& step : p.steps) {
        const uint16_t cell = world.stone_table[step.stone].cell;
        std::printf("# stone %d at row %d column %d: %d cells reshaped for %d energy, %d in hand, %d journeys\n",
                    step.stone + 1, cell_row(cell), cell_column(cell), step.cells, step.cost, step.energy_before,
                    step.journeys);
    }
    std::printf("# the plan, move by move (rows and columns):\n");
    for (const worlds::PlanMove& move : p.moves) {
        static const char* const what[] = {"journey to", "F1 on", "absorb the token at", "activate the stone at",
                                           "touch the obelisk at"};
        std::printf("#   %s %d %d", what[int(move.kind)], cell_row(move.cell), cell_column(move.cell));
        if (move.presses > 1) std::printf(" (%d presses)", move.presses);
        std::printf("\n");
    }
    if (!p.solved) std::fprintf(stderr, "world %d is not solved: %s\n", d.number, p.problem.c_str());
    for (const std::string& s : p.start_problems) std::fprintf(stderr, "world %d: unsafe start: %s\n", d.number, s.c_str());
    return p.solved && p.start_safe() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    long first = 1, last = 100, step = 1;
    std::string out_file;
    if (argc == 3 && std::string(argv[1]) == "--source") return check_source(argv[2]);
    if (argc == 4 && std::string(argv[2]) == "--out") {
        out_file = argv[3];
        argc = 2;
    }
    if (argc != 2 && argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: check_worlds DATA [--out FILE] | DATA FIRST LAST [STEP] | --source FILE\n");
        return 2;
    }
    if (argc >= 4 && (!parse(argv[2], 1, 9999, first) || !parse(argv[3], first, 9999, last) ||
                      (argc == 5 && !parse(argv[4], 1, 9999, step)))) {
        std::fprintf(stderr, "check_worlds: bad range (1 <= FIRST <= LAST <= 9999, STEP >= 1)\n");
        return 2;
    }
    std::string error;
    if (!worlds::use_world_files_in(argv[1], error)) {
        std::fprintf(stderr, "check_worlds: %s\n", error.c_str());
        return 2;
    }
    std::string table = header;
    bool failed = false;
    std::vector<double> scores;
    for (long n = first; n <= last; n += step) {
        if (!worlds::build_world(uint16_t(n), error)) {
            std::fprintf(stderr, "world %ld: %s\n", n, error.c_str());
            failed = true;
            continue;
        }
        const worlds::WorldProof p = worlds::prove_world();
        table += table_line(n, p);
        if (p.solved) scores.push_back(p.difficulty);
        if (n <= 100) {
            if (!p.solved) std::fprintf(stderr, "world %ld is not solved: %s\n", n, p.problem.c_str());
            for (const std::string& s : p.start_problems) std::fprintf(stderr, "world %ld: unsafe start: %s\n", n, s.c_str());
            failed |= !p.solved || !p.start_safe();
        }
    }
    if (!scores.empty()) {
        std::sort(scores.begin(), scores.end());
        auto at = [&](double q) { return scores[size_t(q * double(scores.size() - 1) + 0.5)]; };
        char line[200];
        std::snprintf(line, sizeof line, "# %zu solved; difficulty min %.1f, quartiles %.1f %.1f %.1f, max %.1f\n",
                      scores.size(), scores.front(), at(0.25), at(0.5), at(0.75), scores.back());
        table += line;
    }
    if (out_file.empty()) {
        std::fputs(table.c_str(), stdout);
    } else if (!failed) {
        std::ofstream out(out_file, std::ios::trunc);
        out << table;
        if (!out.flush()) {
            std::fprintf(stderr, "check_worlds: cannot write %s\n", out_file.c_str());
            return 2;
        }
    }
    return failed ? 1 : 0;
}
