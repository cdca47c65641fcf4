// world_info: creates worlds and reports their parameters, objects and
// counts; optionally writes a world's map as a PNG picture.
//
//   world_info N                   one "name: value" line per field, then every object
//   world_info --table FIRST LAST  tab-separated, a header line first
//   world_info --png FILE N        the lines of N, and its map as FILE (after --ticks T, if given)
//   world_info --ticks T N         N after T world ticks, with the tick fields
//   world_info --table FIRST LAST --ticks T   the table after T ticks each
//   --jobs N                       worker processes for a table (default: every core)
//
// Worlds 1..100 are built from F.BIN and G.BIN of the data folder the game
// would use (beside an installed program, else the build's), or of the
// folder given as --data DIR.
//
// A bad argument or a world that cannot be built: one line on stderr, exit
// 2. A table goes on past a world with a damaged record (the line naming
// it on stderr) and then exits with 2.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "host/run.h"
#include "map_picture.h"
#include "tools/common/tool_args.h"
#include "tools/common/worker_pool.h"
#include "tools/worlds/world_files.h"
#include "world/create_world.h"
#include "world/world_map.h"
#include "world_info_usage.h"
#include "world_report.h"
#include "world_ticks.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "world_info: %s\n", message.c_str());
    return 2;
}

// A world number: decimal digits only, 1..9999.
bool parse_world(const char* text, uint16_t& n) {
    if (!*text || std::strlen(text) > 4) return false;
    unsigned v = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        v = v * 10 + unsigned(*c - '0');
    }
    if (v < 1 || v > 9999) return false;
    n = uint16_t(v);
    return true;
}

// A number of world ticks: decimal digits only, at most 999999999.
bool parse_ticks(const char* text, uint32_t& ticks) {
    if (!*text || std::strlen(text) > 9) return false;
    uint32_t v = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        v = v * 10 + uint32_t(*c - '0');
    }
    ticks = v;
    return true;
}

std::string bad_world(const char* text) { return "bad world number \"" + std::string(text) + "\" (1..9999)"; }

// What the command line asks for.
struct Request {
    std::filesystem::path data = host::default_data_folder();
    std::optional<uint16_t> world;
    std::optional<std::pair<uint16_t, uint16_t>> table;
    std::optional<std::string> png;
    std::optional<uint32_t> ticks;
    int jobs = tools::available_cores();
};

// The command line into `r`; the exit code when it is bad.
std::optional<int> parse_request(int argc, char** argv, Request& r) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        int values = 0;
        for (const tools::ToolOption& o : world_info_usage.options)
            if (a == o.name) values = o.values;
        if (i + values >= argc) return tools::bad_usage(world_info_usage);
        const char* v = argv[i + 1];
        if (a == "--data") {
            r.data = v;
        } else if (a == "--png") {
            r.png = v;
        } else if (a == "--ticks") {
            uint32_t t = 0;
            if (!parse_ticks(v, t)) return fail("bad tick count \"" + std::string(v) + "\" (0..999999999)");
            r.ticks = t;
        } else if (a == "--jobs") {
            if (!tools::parse_jobs(v, r.jobs))
                return fail("bad job count \"" + std::string(v) + "\" (1.." +
                            std::to_string(tools::max_jobs) + ")");
        } else if (a == "--table") {
            uint16_t first = 0, last = 0;
            if (!parse_world(v, first) || !parse_world(argv[i + 2], last) || last < first)
                return fail("bad range \"" + std::string(v) + " " + argv[i + 2] +
                            "\" (FIRST <= LAST, 1..9999)");
            r.table = {first, last};
        } else {
            uint16_t n = 0;
            if (r.world) return tools::bad_usage(world_info_usage);
            if (!parse_world(argv[i], n)) return fail(bad_world(argv[i]));
            r.world = n;
        }
        i += values;
    }
    // One world or one table; a picture only of one world.
    if (r.world.has_value() == r.table.has_value() || (r.png && r.table))
        return tools::bad_usage(world_info_usage);
    return std::nullopt;
}

// Why the stored worlds cannot be built, when they cannot.
std::string stored_worlds_missing;

// Checks that a world can be built here; returns an error message if not.
std::string unavailable(uint16_t n) {
    if (n <= 100 && !stored_worlds_missing.empty())
        return "cannot build world " + std::to_string(n) + ": " + stored_worlds_missing;
    std::string error;
    if (n <= 100 && !worlds::stored_world_sound(n, error)) return error;
    if (world_available(n)) return "";
    return "world " + std::to_string(n) + " cannot be built";
}

void build(uint16_t n, std::optional<uint32_t> ticks) {
    if (ticks) {
        run_world_ticks(n, *ticks);
    } else {
        world.world_number = n;
        create_world();
    }
}

int one_world(const Request& r) {
    if (auto e = unavailable(*r.world); !e.empty()) return fail(e);
    build(*r.world, r.ticks);
    std::string error;
    if (r.png && !write_png(*r.png, map_picture(), picture_size, picture_size, error)) return fail(error);
    std::fputs((world_lines(r.ticks) + object_lines()).c_str(), stdout);
    return 0;
}

// The table, its worlds worked in worker processes and printed in order.
// A world that cannot be built has its line on stderr instead.
int table(const Request& r) {
    const auto [first, last] = *r.table;
    if (first <= 100 && !stored_worlds_missing.empty()) return fail(unavailable(first));
    std::fputs(table_header(r.ticks.has_value()).c_str(), stdout);
    bool missing = false;
    size_t taken = 0;
    std::string error;
    const bool done = tools::run_in_workers(
        size_t(last - first + 1), r.jobs,
        [&](size_t i) {
            const uint16_t n = uint16_t(first + i);
            if (auto e = unavailable(n); !e.empty()) return "!" + e;
            build(n, r.ticks);
            return table_line(r.ticks);
        },
        [&](size_t, std::string& result) {
            ++taken;
            if (result[0] == '!') {
                missing = true;
                fail(result.substr(1));
            } else {
                std::fputs(result.c_str(), stdout);
            }
        },
        error);
    if (!done) return fail(error + " before world " + std::to_string(first + taken) + " was done");
    return missing ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    tools::ToolUsage usage = world_info_usage;
    usage.notes += host::see_also("world_info");
    if (auto code = tools::take_help(argc, argv, usage, usage.options)) return *code;
    Request r;
    if (auto code = parse_request(argc, argv, r)) return *code;
    worlds::use_world_files_in(r.data, stored_worlds_missing);
    return r.world ? one_world(r) : table(r);
}
