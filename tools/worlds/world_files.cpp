/*
 * Turns designs into the two file images, writes and checks those images, and feeds them to the
 * game's world builder. Designs pass through encode_record into the record image and through
 * bitmaps_of into the bitmaps. For building, use_world_files keeps the images in two file-level
 * vectors and installs hooks that copy from them; build_world then resets the global world and
 * play state and runs create_world. compare_with_design reads those same globals, so it must
 * follow build_world for the same world, before any play changes them.
 */
#include "tools/worlds/world_files.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "play/play_state.h"
#include "tools/common/tool_files.h"
#include "tools/worlds/progress_file.h"
#include "world/create_world.h"
#include "world/stored_world.h"
#include "world/world_map.h"

namespace worlds {

std::vector<uint8_t> record_file_bytes(const std::vector<WorldDesign>& designs) {
    // Filled with zeros first, so a world without a design leaves a zero record and the others
    // keep their places.
    std::vector<uint8_t> bytes(record_file_size, 0);
    for (const WorldDesign& d : designs) {
        const Record r = encode_record(d);
        // The number alone decides the place, not the order of the designs: with 512-byte records,
        // world 3 starts at byte 1024. The number must lie in 1..100, or the copy leaves the
        // buffer.
        std::copy(r.begin(), r.end(), bytes.begin() + std::ptrdiff_t(size_t(d.number - 1) * world_record_bytes));
    }
    return bytes;
}

namespace {

std::array<LandBitmap, land_bitmap_count> bitmaps_of(const std::vector<WorldDesign>& designs) {
    std::array<LandBitmap, land_bitmap_count> bitmaps{};
    // A negative index means the world has no bitmap slot. A slot whose design has no picture
    // stays all zero.
    for (const WorldDesign& d : designs)
        if (int i = special_world_index(uint16_t(d.number)); i >= 0 && d.has_picture) bitmaps[size_t(i)] = d.bitmap;
    return bitmaps;
}

}  // namespace

std::vector<uint8_t> progress_file_image(const std::vector<WorldDesign>& designs, uint16_t best_world) {
    return progress_file_bytes(bitmaps_of(designs), best_world);
}

bool write_world_files(const std::vector<WorldDesign>& designs, const std::filesystem::path& folder,
                       std::vector<std::string>& problems) {
    std::string error;
    // On false, a filled error means a file could not be written; it joins the list so that this
    // overload's caller has one place to look.
    if (write_world_files(designs, folder, problems, error)) return true;
    if (!error.empty()) problems.push_back(error);
    return false;
}

bool write_world_files(const std::vector<WorldDesign>& designs, const std::filesystem::path& folder,
                       std::vector<std::string>& problems, std::string& error) {
    std::set<int> numbers;
    // Every design is examined before anything is refused, so one run reports the faults of them
    // all.
    for (const WorldDesign& d : designs) {
        std::vector<std::string> p = design_problems(d);
        problems.insert(problems.end(), p.begin(), p.end());
        numbers.insert(d.number);
    }
    // The size test comes first because begin and rbegin of an empty set must not be dereferenced.
    // 100 distinct integers with least 1 and greatest 100 leave no gap.
    if (numbers.size() != size_t(stored_world_count) || *numbers.begin() != 1 || *numbers.rbegin() != stored_world_count)
        problems.push_back("the designs are not worlds 1 to 100, each once");
    // The whole list is tested, so entries the caller already had in it also stop the write.
    if (!problems.empty()) return false;
    const std::filesystem::path g = folder / "G.BIN";
    // The && leaves G.BIN untouched when F.BIN fails. kept_best_world is an argument, so it reads
    // the old progress word before write_progress_file replaces the file.
    return tools::write_file(folder / "F.BIN", record_file_bytes(designs), error) &&
           write_progress_file(g, bitmaps_of(designs), kept_best_world(g), error);
}

bool read_world_files(const std::filesystem::path& folder, WorldFileImages& files, std::string& error) {
    return tools::read_file(folder / "F.BIN", files.records, error) &&
           tools::read_file(folder / "G.BIN", files.progress, error);
}

std::vector<std::string> check_world_files(const std::vector<WorldDesign>& designs,
                                           const WorldFileImages& files) {
    const std::vector<uint8_t>& f = files.records;
    const std::vector<uint8_t>& g = files.progress;
    if (f.size() != record_file_size)
        return {"F.BIN: size " + std::to_string(f.size()) + ", expected " + std::to_string(record_file_size)};
    // This also settles the size of G.BIN, which the bitmap comparison below relies on for its
    // range. The size of F.BIN is settled above for the same reason.
    std::vector<std::string> problems = check_progress_bytes(g);
    if (!problems.empty()) return problems;
    for (int n = 1; n <= stored_world_count; ++n) {
        const uint8_t* record = f.data() + size_t(n - 1) * world_record_bytes;
        if (const char* fault = world_record_fault(record))
            problems.push_back("F.BIN: world " + std::to_string(n) + ": " + fault);
    }
    for (const WorldDesign& d : designs) {
        const Record r = encode_record(d);
        if (!std::equal(r.begin(), r.end(), f.begin() + std::ptrdiff_t(size_t(d.number - 1) * world_record_bytes)))
            problems.push_back("F.BIN: the record of world " + std::to_string(d.number) + " is not its source's");
        // Bitmaps lie end to end from byte 0 in index order, so bitmap i starts at i *
        // land_bitmap_bytes.
        if (int i = special_world_index(uint16_t(d.number)); i >= 0 &&
            !std::equal(d.bitmap.begin(), d.bitmap.end(), g.begin() + std::ptrdiff_t(size_t(i) * land_bitmap_bytes)))
            problems.push_back("G.BIN: land bitmap " + std::to_string(i) + " is not the picture of world " +
                               std::to_string(d.number));
    }
    return problems;
}

std::vector<std::string> check_world_files(const std::vector<WorldDesign>& designs,
                                           const std::filesystem::path& folder) {
    WorldFileImages files;
    std::string error;
    if (!read_world_files(folder, files, error)) return {error};
    return check_world_files(designs, files);
}

namespace {

// The hooks receive no file argument, so the images in use live here. An empty record_file means
// that use_world_files has not been called yet.
std::vector<uint8_t> record_file;
std::vector<uint8_t> progress_file;

bool read_record(uint8_t* record) {
    // The record is chosen by the global world number, which must be set, within 1..100, before
    // create_world runs. World 1 is at offset 0.
    const size_t at = size_t(world.world_number - 1) * world_record_bytes;
    std::memcpy(record, record_file.data() + at, world_record_bytes);
    return true;
}

bool read_bitmap(int index, uint8_t* bitmap) {
    std::memcpy(bitmap, progress_file.data() + size_t(index) * land_bitmap_bytes, land_bitmap_bytes);
    return true;
}

}  // namespace

void use_world_files(std::vector<uint8_t> f, std::vector<uint8_t> g) {
    record_file = std::move(f);
    progress_file = std::move(g);
    // Resizing fixes both lengths, so the hooks can copy without checking: a short image is padded
    // with zeros, a long one cut. For G.BIN the cut drops the progress word, which read_bitmap
    // doesn't need.
    record_file.resize(record_file_size);
    progress_file.resize(progress_word_offset);
    world_record_hook = read_record;
    land_bitmap_hook = read_bitmap;
}

bool use_world_files_in(const std::filesystem::path& folder, std::string& error) {
    WorldFileImages files;
    if (!read_world_files(folder, files, error)) return false;
    // Returns false so that a caller can fill error and leave in one statement.
    auto short_file = [&](const char* name, size_t size, size_t needed, const char* what) {
        error = (folder / name).string() + ": " + std::to_string(size) + " bytes, less than the " +
                std::to_string(needed) + " of " + what;
        return false;
    };
    // Lengths must be checked before the hand-over, because use_world_files would pad a short file
    // with zeros without a word. G.BIN is accepted without its progress word.
    if (files.records.size() < record_file_size)
        return short_file("F.BIN", files.records.size(), record_file_size, "100 world records");
    if (files.progress.size() < progress_word_offset)
        return short_file("G.BIN", files.progress.size(), progress_word_offset, "20 land bitmaps");
    use_world_files(std::move(files.records), std::move(files.progress));
    return true;
}

bool stored_world_sound(uint16_t n, std::string& error) {
    // Worlds outside 1..100 have no record to test, and without images in use there is nothing to
    // judge; both count as sound, with error untouched.
    if (n < 1 || n > stored_world_count || record_file.empty()) return true;
    if (const char* fault = world_record_fault(record_file.data() + size_t(n - 1) * world_record_bytes)) {
        error = "the record of world " + std::to_string(n) + " is damaged: " + fault;
        return false;
    }
    return true;
}

bool build_world(uint16_t n, std::string& error) {
    // Both refusals come before the resets below, so a failed call leaves the current world and
    // play state as they were.
    if (!stored_world_sound(n, error)) return false;
    if (!world_available(n)) {
        error = "world " + std::to_string(n) + " cannot be built here";
        return false;
    }
    world = WorldState{};
    play = PlayState{};
    // Must come after the reset, which would wipe it, and before create_world, since read_record
    // finds the record by it.
    world.world_number = n;
    create_world();
    return true;
}

namespace {

std::string at(Cell c) { return "row " + std::to_string(c.row) + " column " + std::to_string(c.column); }

Cell cell_of(uint16_t index) { return {cell_row(index), cell_column(index)}; }

}  // namespace

std::vector<std::string> compare_with_design(const WorldDesign& d) {
    std::vector<std::string> out;
    const std::string w = "world " + std::to_string(d.number) + ": ";
    auto differ = [&](const std::string& what) { out.push_back(w + what); };

    // The high bytes of y and x are the row and column, and together they form a cell index: y
    // 0x2A80 and x 0x1580 give cell 0x2A15. The low bytes are the position inside the cell, so
    // 0x80 is its centre.
    const Cell start = cell_of(uint16_t((play.player_y & 0xFF00) | play.player_x >> 8));
    if (start != d.start) differ("the player starts at " + at(start) + ", the source says " + at(d.start));
    if ((play.player_x & 0xFF) != 0x80 || (play.player_y & 0xFF) != 0x80) differ("the player is off the start's centre");
    if (cell_of(world.obelisk_cell) != d.obelisk) differ("the obelisk stands at " + at(cell_of(world.obelisk_cell)));

    // Compares one game table with the design's list entry by entry, so order matters.
    // cell_of_entry hides how each table stores its cell. When the counts differ it reports only
    // that and returns, since pairing entries could run past the shorter list.
    auto table = [&](Kind k, int count, auto cell_of_entry) {
        const std::vector<Cell>& want = d.list(k);
        if (size_t(count) != want.size()) {
            differ(std::string(kind_names[size_t(k)]) + " count " + std::to_string(count) + ", the source has " +
                   std::to_string(want.size()));
            return;
        }
        for (int i = 0; i < count; ++i)
            if (cell_of(cell_of_entry(i)) != want[size_t(i)])
                differ(std::string(kind_names[size_t(k)]) + " " + std::to_string(i + 1) + " at " +
                       at(cell_of(cell_of_entry(i))) + ", the source says " + at(want[size_t(i)]));
    };
    table(Kind::tree, world.tree_count, [](int i) { return world.tree_table[i].cell; });
    table(Kind::necromancer, world.necromancer_count, [](int i) { return world.necromancer_table[i].cell; });
    table(Kind::egg, world.egg_count, [](int i) { return world.egg_table[i]; });
    table(Kind::stone, world.stone_count, [](int i) { return world.stone_table[i].cell; });
    // Souls store a position like the player's, so the cell is put together from the same high
    // bytes.
    table(Kind::soul, world.soul_count, [](int i) {
        return uint16_t((world.soul_table[i].y & 0xFF00) | world.soul_table[i].x >> 8);
    });

    // Every object on the map stands where the source put one of its kind.
    std::array<uint8_t, map_cells> expected{};
    // Builds the object nibble wanted in each cell; unmarked cells stay 0, so a stray object
    // counts as wrong too. Tokens and palms are compared only here, as no table call above covers
    // them.
    auto mark = [&](Cell c, uint8_t code) { expected[c.index()] = object_bits(code); };
    for (Cell c : d.list(Kind::tree)) mark(c, object_tree);
    for (Cell c : d.list(Kind::necromancer)) mark(c, object_necromancer);
    for (Cell c : d.list(Kind::token)) mark(c, object_energy_token);
    for (Cell c : d.list(Kind::egg)) mark(c, object_egg);
    for (Cell c : d.list(Kind::stone)) mark(c, object_stone);
    mark(d.obelisk, object_obelisk);
    for (Cell c : d.list(Kind::soul)) mark(c, object_soul);
    for (Cell c : d.list(Kind::palm)) mark(c, object_palm);
    int wrong = 0;
    // Each comparison adds 0 or 1. A palm that stands one cell off counts twice: once where it is
    // missing and once where it shouldn't be.
    for (int i = 0; i < map_cells; ++i) wrong += (world.map[i] & 0xF0) != expected[size_t(i)];
    if (wrong) differ(std::to_string(wrong) + " cells hold other objects than the source's");

    if (d.has_picture) {
        int off = 0;
        for (int i = 0; i < map_cells; ++i) {
            // Shifts map coordinates into the 128 by 128 picture. Cells outside it count as not
            // drawn, so land there is a difference; the range tests come first to keep the bitmap
            // index valid. The leftmost column is the top bit: column 10 is byte 1 of its row,
            // mask 0x20.
            const int r = cell_row(uint16_t(i)) - land_bitmap_origin, c = cell_column(uint16_t(i)) - land_bitmap_origin;
            const bool drawn = r >= 0 && r < 128 && c >= 0 && c < 128 &&
                               (d.bitmap[size_t(r * land_bitmap_row_bytes + c / 8)] & (0x80 >> (c % 8)));
            const bool land = (world.map[i] & 3) != 0;  // quicksand or land, clean or blooded
            off += drawn != land;
        }
        if (off) differ(std::to_string(off) + " cells of land or sea are not the picture's");
    }

    // Widening to long lets fields of different types share one table. egg_countdown is held
    // against egg_period because a fresh world must start with a full countdown.
    struct Value {
        const char* name;
        long got, want;
    } values[] = {
        {"view_heading", play.view_heading, d.view_heading},
        {"blood_mode", play.blood_mode, d.blood_mode},
        {"egg_period", play.egg_period, d.egg_period},
        {"egg_countdown", play.egg_countdown, d.egg_period},
        {"soul_range", play.soul_range, d.soul_range},
        {"token_period", play.token_period, d.token_period},
        {"pending_period", play.pending_period, d.pending_period},
        {"pending_tokens", play.pending_tokens, d.pending_tokens},
        {"energy", play.energy, d.energy},
        {"random_seed", world.random_seed, d.land.land_seed},
    };
    for (const Value& v : values)
        if (v.got != v.want) differ(std::string(v.name) + " " + std::to_string(v.got) + ", the source says " + std::to_string(v.want));
    return out;
}

}  // namespace worlds
