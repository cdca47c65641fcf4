// check_worlds: proves that every designed world can be solved and that
// its start is safe, and reports how hard each world is.
//
//   check_worlds DATA [--out FILE]        worlds 1..100 from DATA/F.BIN and DATA/G.BIN
//   check_worlds DATA FIRST LAST [STEP]   any worlds (every STEP-th), generated ones too
//   check_worlds --source FILE            one world straight from its source, with its plan
//   --jobs N                              worker processes for the worlds (default: every core)
//
// With --out the table goes to FILE, written only when every world passes.
// One tab-separated line a world, a header first, then a summary of the
// difficulties. Exit code 1 when a designed world is not solved or its
// start is not safe (each reason on stderr); generated worlds are only
// reported. 2 for bad arguments or unreadable data.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "play/play_state.h"
#include "tools/common/tool_args.h"
#include "tools/common/tool_files.h"
#include "tools/common/worker_pool.h"
#include "tools/worlds/world_files.h"
#include "tools/worlds/world_proof.h"
#include "tools/worlds/world_reach.h"

namespace {

const tools::ToolUsage usage{
    "check_worlds", "check_worlds DATA [--out FILE] | DATA FIRST LAST [STEP] | --source FILE [--jobs N]",
    "  check_worlds DATA [--out FILE]       proves worlds 1..100 of DATA/F.BIN and DATA/G.BIN solvable\n"
    "                                       and their starts safe; the table to FILE when all pass\n"
    "  check_worlds DATA FIRST LAST [STEP]  any worlds (every STEP-th), generated ones too\n"
    "  check_worlds --source FILE           one world straight from its source, with its plan\n"
    "  --jobs N                             worker processes for the worlds (default: every core);\n"
    "                                       the output is the same for any number\n"
    "\n"
    "One tab-separated line a world, a header first, then a summary of the difficulties.\n"
    "Exit code 0; 1 when a designed world is not solved or its start is not safe (each reason on\n"
    "stderr; generated worlds are only reported); 2 for bad arguments or unreadable data.\n"};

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

// What the proof of one world gives the table, the summary and stderr.
struct WorldOutcome {
    bool failed = false;
    bool solved = false;
    double difficulty = 0;
    std::string line;      // of the table
    std::string messages;  // for stderr
};

WorldOutcome check_world(long n) {
    WorldOutcome o;
    std::string error;
    if (!worlds::build_world(uint16_t(n), error)) {
        o.messages = "world " + std::to_string(n) + ": " + error + "\n";
        o.failed = true;
        return o;
    }
    const worlds::WorldProof p = worlds::prove_world();
    o.line = table_line(n, p);
    o.solved = p.solved;
    o.difficulty = p.difficulty;
    if (n <= 100) {
        const std::string w = "world " + std::to_string(n);
        if (!p.solved) o.messages += w + " is not solved: " + p.problem + "\n";
        for (const std::string& s : p.start_problems) o.messages += w + ": unsafe start: " + s + "\n";
        o.failed = !p.solved || !p.start_safe();
    }
    return o;
}

// An outcome through a worker's pipe: the flags, the difficulty's bytes,
// the line, a NUL, the messages.
std::string encoded(const WorldOutcome& o) {
    std::string out{char(o.failed), char(o.solved)};
    out.append(reinterpret_cast<const char*>(&o.difficulty), sizeof o.difficulty);
    return out + o.line + '\0' + o.messages;
}

WorldOutcome decoded(const std::string& in) {
    WorldOutcome o;
    o.failed = in[0] != 0;
    o.solved = in[1] != 0;
    std::memcpy(&o.difficulty, in.data() + 2, sizeof o.difficulty);
    const size_t text = 2 + sizeof o.difficulty, nul = in.find('\0', text);
    o.line = in.substr(text, nul - text);
    o.messages = in.substr(nul + 1);
    return o;
}

struct Request {
    std::string data, source, out_file;
    long first = 1, last = 100, step = 1;
    int jobs = tools::available_cores();
};

int bad(const std::string& message) {
    std::fprintf(stderr, "check_worlds: %s\n", message.c_str());
    return 2;
}

// The command line into `r`; the exit code when it is bad.
std::optional<int> parse_request(int argc, char** argv, Request& r) {
    std::vector<const char*> words;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" || a == "--source" || a == "--jobs") {
            if (i + 1 >= argc) return tools::bad_usage(usage);
            const char* value = argv[++i];
            if (a == "--out") {
                r.out_file = value;
            } else if (a == "--source") {
                r.source = value;
            } else if (!tools::parse_jobs(value, r.jobs)) {
                return bad("bad job count \"" + std::string(value) + "\" (1.." +
                           std::to_string(tools::max_jobs) + ")");
            }
        } else {
            words.push_back(argv[i]);
        }
    }
    if (!r.source.empty()) {
        if (words.empty() && r.out_file.empty()) return std::nullopt;
        return tools::bad_usage(usage);
    }
    if (words.size() != 1 && words.size() != 3 && words.size() != 4) return tools::bad_usage(usage);
    r.data = words[0];
    if (words.size() >= 3 && (!parse(words[1], 1, 9999, r.first) || !parse(words[2], r.first, 9999, r.last) ||
                              (words.size() == 4 && !parse(words[3], 1, 9999, r.step))))
        return bad("bad range (1 <= FIRST <= LAST <= 9999, STEP >= 1)");
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto code = tools::take_help(argc, argv, usage, {{"--out", 1}, {"--source", 1}, {"--jobs", 1}}))
        return *code;
    Request r;
    if (auto code = parse_request(argc, argv, r)) return *code;
    if (!r.source.empty()) return check_source(r.source.c_str());
    std::string error;
    if (!worlds::use_world_files_in(r.data, error)) return bad(error);
    worlds::pointer_reach();  // built once here, so that every worker starts with it
    std::string table = header;
    bool failed = false;
    std::vector<double> scores;
    const size_t count = size_t((r.last - r.first) / r.step + 1);
    size_t taken = 0;
    const bool done = tools::run_in_workers(
        count, r.jobs, [&](size_t i) { return encoded(check_world(r.first + long(i) * r.step)); },
        [&](size_t, std::string& result) {
            const WorldOutcome o = decoded(result);
            table += o.line;
            if (o.solved) scores.push_back(o.difficulty);
            std::fputs(o.messages.c_str(), stderr);
            failed |= o.failed;
            ++taken;
        },
        error);
    if (!done)
        return bad(error + " before world " + std::to_string(r.first + long(taken) * r.step) + " was proved");
    if (!scores.empty()) {
        std::sort(scores.begin(), scores.end());
        auto at = [&](double q) { return scores[size_t(q * double(scores.size() - 1) + 0.5)]; };
        char line[200];
        std::snprintf(line, sizeof line, "# %zu solved; difficulty min %.1f, quartiles %.1f %.1f %.1f, max %.1f\n",
                      scores.size(), scores.front(), at(0.25), at(0.5), at(0.75), scores.back());
        table += line;
    }
    if (r.out_file.empty()) {
        std::fputs(table.c_str(), stdout);
    } else if (!failed) {
        if (!tools::write_file(
                r.out_file, std::span(reinterpret_cast<const uint8_t*>(table.data()), table.size()), error))
            return bad(error);
    }
    return failed ? 1 : 0;
}
