// world_info: creates worlds and reports their parameters, objects and
// counts; optionally writes a world's map as a PNG picture.
//
//   world_info N                 one "name: value" line per field
//   world_info --table FIRST LAST  tab-separated, a header line first
//   world_info --png FILE N      the lines of N, and its map as FILE
//   world_info --ticks T N       N after T world ticks, with the tick fields
//   world_info --table FIRST LAST --ticks T   the table after T ticks each
//
// Worlds 1..100 are built from F.BIN and G.BIN of the data folder the game
// would use (beside an installed program, else the build's), or of the
// folder given first as --data DIR.
//
// A bad argument or a world that cannot be built: one line on stderr, exit 2.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "host/run.h"
#include "map_picture.h"
#include "tools/worlds/world_files.h"
#include "world/create_world.h"
#include "world/world_map.h"
#include "world_report.h"
#include "world_ticks.h"

namespace {

const char* usage =
    "usage: world_info [--data DIR] N | --table FIRST LAST [--ticks T] | --png FILE N | --ticks T N";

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

// Why the stored worlds cannot be built, when they cannot.
std::string stored_worlds_missing;

// Checks that a world can be built here; returns an error message if not.
std::string unavailable(uint16_t n) {
    if (n <= 100 && !stored_worlds_missing.empty()) return stored_worlds_missing;
    std::string error;
    if (n <= 100 && !worlds::stored_world_sound(n, error)) return error;
    if (world_available(n)) return "";
    return "world " + std::to_string(n) + " cannot be built";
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

std::string bad_ticks(const char* text) {
    return "bad tick count \"" + std::string(text) + "\" (0..999999999)";
}

void create(uint16_t n) {
    world.world_number = n;
    create_world();
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path data = host::default_data_folder();
    if (argc >= 3 && std::strcmp(argv[1], "--data") == 0) {
        data = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (!worlds::use_world_files_in(data, stored_worlds_missing)) {
        stored_worlds_missing = "stored worlds (1..100) need " + stored_worlds_missing;
    }
    uint16_t first = 0, last = 0;
    if (argc == 2 && argv[1][0] != '-') {
        if (!parse_world(argv[1], first)) return fail("bad world number \"" + std::string(argv[1]) + "\" (1..9999)");
        if (auto e = unavailable(first); !e.empty()) return fail(e);
        create(first);
        std::fputs(world_lines().c_str(), stdout);
        return 0;
    }
    if ((argc == 4 || (argc == 6 && std::strcmp(argv[4], "--ticks") == 0)) && std::strcmp(argv[1], "--table") == 0) {
        if (!parse_world(argv[2], first) || !parse_world(argv[3], last) || last < first)
            return fail("bad range \"" + std::string(argv[2]) + " " + argv[3] + "\" (FIRST <= LAST, 1..9999)");
        std::optional<uint32_t> ticks;
        if (argc == 6) {
            uint32_t t = 0;
            if (!parse_ticks(argv[5], t)) return fail(bad_ticks(argv[5]));
            ticks = t;
        }
        for (unsigned n = first; n <= last; ++n)
            if (auto e = unavailable(uint16_t(n)); !e.empty()) return fail(e);
        std::string out = table_header(ticks.has_value());
        for (unsigned n = first; n <= last; ++n) {
            if (ticks)
                run_world_ticks(uint16_t(n), *ticks);
            else
                create(uint16_t(n));
            out += table_line(ticks);
        }
        std::fputs(out.c_str(), stdout);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--ticks") == 0) {
        uint32_t ticks = 0;
        if (!parse_ticks(argv[2], ticks)) return fail(bad_ticks(argv[2]));
        if (!parse_world(argv[3], first)) return fail("bad world number \"" + std::string(argv[3]) + "\" (1..9999)");
        if (auto e = unavailable(first); !e.empty()) return fail(e);
        run_world_ticks(first, ticks);
        std::fputs(world_lines(ticks).c_str(), stdout);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--png") == 0) {
        if (!parse_world(argv[3], first)) return fail("bad world number \"" + std::string(argv[3]) + "\" (1..9999)");
        if (auto e = unavailable(first); !e.empty()) return fail(e);
        create(first);
        std::string error;
        if (!write_png(argv[2], map_picture(), picture_size, picture_size, error)) return fail(error);
        std::fputs(world_lines().c_str(), stdout);
        return 0;
    }
    return fail(usage);
}
