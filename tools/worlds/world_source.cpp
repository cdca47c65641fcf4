/*
 * Turns a world's text source into a WorldDesign, checks the design and lays it out as the bytes
 * of a record. read_world_source loads the file and hands its text to parse_world_source, which
 * runs a Parser over it line by line; design_problems then tests the limits that syntax alone
 * can't show, and encode_record writes the bytes. design_problems also calls encode_record itself,
 * as its last step, to try the finished record. The readers append to the caller's error list and
 * go on after a fault, so one pass can report several.
 */
#include "tools/worlds/world_source.h"

#include <cstdio>
#include <map>
#include <sstream>

#include "tools/common/tool_files.h"

namespace worlds {

// In the order of Kind: the parser uses the position of a matching name as the index into the
// design's object lists.
const std::array<const char*, kind_count> kind_names = {"tree", "necromancer", "token", "egg",
                                                        "stone", "soul", "palm"};

namespace {

// In the same order as kind_names. A 0 stands for no table limit, so tokens and palms are bounded
// only by the bytes the record has for its lists.
constexpr int table_capacity[kind_count] = {tree_capacity, necromancer_capacity, 0, egg_capacity,
                                            stone_capacity, soul_capacity, 0};

// Both bounds are inclusive and match the 16-bit type the value ends up in, so the casts in
// finish() lose nothing.
struct Field {
    const char* name;
    long min, max;
    bool land;  // a land parameter: required without a picture
};

// Every single-number field of a source, with its range.
const Field fields[] = {
    {"shape_count", 0, 65535, true},     {"size_limit_b", 0, 65535, true},   {"size_limit_a", 0, 65535, true},
    {"walk_limit", -32768, 32767, true}, {"wander_limit", -32768, 32767, true},
    {"disc_limit", -32768, 32767, true}, {"box_limit", 0, 65535, false},    {"merge_percent", -32768, 32767, true},
    {"land_seed", 0, 65535, false},      {"view_heading", 0, 65535, false}, {"blood_mode", 0, 65535, false},
    {"egg_period", 0, 65535, false},     {"soul_range", 0, 65535, false},   {"token_period", 0, 65535, false},
    {"pending_period", 0, 65535, false}, {"pending_tokens", 0, 65535, false}, {"energy", 0, 65535, false},
};

// Fields a source must give in any case (blood_mode and box_limit have defaults).
const char* const required[] = {"land_seed",    "view_heading",   "egg_period",     "soul_range",
                                "token_period", "pending_period", "pending_tokens", "energy"};

// Null means the word is no number field, which item() then reports as unknown.
const Field* find_field(const std::string& name) {
    for (const Field& f : fields)
        if (name == f.name) return &f;
    return nullptr;
}

// Takes plain decimal digits with an optional leading minus, the bounds included; "+5", "1x" and a
// lone "-" are refused. On failure `value` is left as it was.
bool parse_number(const std::string& word, long min, long max, long& value) {
    // Seven characters give at most 9999999, which fits even a 32-bit long, so the sum below can't
    // overflow before the range is tested.
    if (word.empty() || word.size() > 7) return false;
    size_t i = word[0] == '-' ? 1 : 0;
    if (i == word.size()) return false;
    long v = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
        v = v * 10 + (word[i] - '0');
    }
    if (word[0] == '-') v = -v;
    if (v < min || v > max) return false;
    value = v;
    return true;
}

// A line without its comment, split into words.
std::vector<std::string> words_of(const std::string& line) {
    std::string text = line;
    // A '#' inside a word stays part of it: "name A#1 # draft" yields the words "name" and "A#1".
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) {
            text.resize(i);
            break;
        }
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Serves one run over one text. Cells, names, bands and the picture go straight into the design,
// while the single numbers wait in values_ until finish(), because which of them are required
// depends on whether a picture turned up anywhere in the text.
class Parser {
public:
    Parser(const std::string& file, WorldDesign& d, std::vector<std::string>& errors)
        : file_(file), d_(d), errors_(errors) {}

    bool run(const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            // Text with CR LF line ends keeps the CR after getline, and it would make a picture
            // row 129 characters long.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        // The list may already hold errors from other sources, so success means that this run
        // added none.
        const size_t before = errors_.size();
        for (line_ = 0; line_ < lines.size(); ++line_) {
            const std::vector<std::string> w = words_of(lines[line_]);
            if (w.empty()) continue;
            if (w[0] == "picture") {
                // Gets the raw lines, as words_of would take a '#' for a comment where it means
                // land. It moves line_ to the last row it used, and the loop's own step goes on
                // from there.
                read_picture(lines);
                continue;
            }
            item(w);
        }
        finish();
        return errors_.size() == before;
    }

private:
    // `line` counts from 0; messages count from 1.
    void error(const std::string& what, size_t line) {
        errors_.push_back(file_ + ":" + std::to_string(line + 1) + ": " + what);
    }
    void error(const std::string& what) { error(what, line_); }

    // The first use of a key wins: a repeat is reported and its value dropped. Callers check the
    // item's form first, so a malformed line doesn't use up its key.
    bool once(const std::string& key) {
        if (seen_.count(key)) {
            error(key + " given twice");
            return false;
        }
        seen_[key] = line_;
        return true;
    }

    // `at` is the place of the row word, and the column must be the last word on the line. `c` is
    // set only on success.
    bool cell(const std::vector<std::string>& w, size_t at, Cell& c) {
        long row, column;
        if (w.size() != at + 2 || !parse_number(w[at], 0, 255, row) || !parse_number(w[at + 1], 0, 255, column)) {
            error(w[0] + " needs a row and a column, each 0..255");
            return false;
        }
        c = {uint8_t(row), uint8_t(column)};
        return true;
    }

    // A malformed line leaves its value unset, so finish() may report it again: "energy abc" gives
    // both the range message and "no energy".
    void item(const std::vector<std::string>& w) {
        const std::string& key = w[0];
        if (key == "world") {
            long n;
            if (w.size() != 2 || !parse_number(w[1], 1, 100, n)) return error("world needs a number 1..100");
            if (once(key)) d_.number = int(n);
            return;
        }
        if (key == "name") {
            std::string name;
            for (size_t i = 1; i < w.size(); ++i) name += (i > 1 ? " " : "") + w[i];
            if (once(key)) d_.name = name;
            return;
        }
        if (key == "band") return band(w);
        if (key == "start" || key == "obelisk") {
            Cell c;
            if (cell(w, 1, c) && once(key)) (key == "start" ? d_.start : d_.obelisk) = c;
            return;
        }
        for (int k = 0; k < kind_count; ++k) {
            if (key == kind_names[k]) {
                Cell c;
                // No call to once() here, since a kind may have many cells. They're kept in source
                // order, and two objects on one cell are left for design_problems to find.
                if (cell(w, 1, c)) d_.objects[k].push_back(c);
                return;
            }
        }
        if (const Field* f = find_field(key)) {
            long v;
            if (w.size() != 2 || !parse_number(w[1], f->min, f->max, v))
                return error(key + " needs one number " + std::to_string(f->min) + ".." + std::to_string(f->max));
            if (once(key)) values_[key] = v;
            return;
        }
        error("unknown item \"" + key + "\"");
    }

    void band(const std::vector<std::string>& w) {
        // The word count is tested first, so the fixed indexes below stay within the line, and K
        // is range-checked before it indexes placement_bands.
        long k, x, y, row, column, first;
        if (w.size() != 11 || !parse_number(w[1], 0, placement_band_count - 1, k) || w[2] != "x_range" ||
            !parse_number(w[3], 0, 255, x) || w[4] != "y_range" || !parse_number(w[5], 0, 255, y) ||
            w[6] != "base_cell" || !parse_number(w[7], 0, 255, row) || !parse_number(w[8], 0, 255, column) ||
            w[9] != "first_shape" || !parse_number(w[10], 0, 65535, first))
            return error("band needs: band K x_range X y_range Y base_cell ROW COLUMN first_shape F, K 0..3");
        if (!once("band " + w[1])) return;
        d_.land.placement_bands[k] = {uint8_t(x), uint8_t(y), cell_at(uint8_t(row), uint8_t(column)), uint16_t(first)};
        bands_given_ = true;
    }

    void read_picture(const std::vector<std::string>& lines) {
        if (!once("picture")) return;
        d_.has_picture = true;
        d_.bitmap.fill(0);
        const size_t first = line_ + 1;
        for (int r = 0; r < land_bitmap_rows; ++r) {
            const size_t at = first + size_t(r);
            if (at >= lines.size()) {
                // Reported against the "picture" line itself. Moving line_ to the end then stops
                // the loop in run(), as the remaining lines were taken as rows.
                error("the picture has " + std::to_string(r) + " rows, not 128", line_);
                line_ = lines.size();
                return;
            }
            const std::string& row = lines[at];
            if (row.size() != 128 || row.find_first_not_of("#.") != std::string::npos) {
                error("a picture row is 128 characters, each '#' (land) or '.' (sea)", at);
                // A bad row still counts as one of the 128, so the rows after it keep their places
                // and are checked too.
                continue;
            }
            // The leftmost character is the top bit of its byte: column 10 falls in byte 1 of its
            // row with mask 0x80 >> 2 = 0x20.
            for (int c = 0; c < 128; ++c)
                if (row[size_t(c)] == '#') d_.bitmap[size_t(r * land_bitmap_row_bytes + c / 8)] |= uint8_t(0x80 >> (c % 8));
        }
        // Stops on the last row, not past it, because run() steps line_ once more.
        line_ = first + land_bitmap_rows - 1;
    }

    // Runs after the last line, when it's known what was given: reports what is absent, then fills
    // the design from values_. The fallbacks are written even after an error, but run() still
    // returns false.
    void finish() {
        const size_t end = line_ == 0 ? 0 : line_ - 1;
        if (!seen_.count("world")) error("no world line", end);
        for (const char* key : required)
            if (!values_.count(key)) error(std::string("no ") + key, end);
        if (!seen_.count("start")) error("no start", end);
        if (!seen_.count("obelisk")) error("no obelisk", end);
        if (!d_.has_picture) {
            for (const Field& f : fields)
                if (f.land && !values_.count(f.name)) error(std::string("no ") + f.name + " (a world without a picture builds its land from it)", end);
            if (!bands_given_) error("no band (a world without a picture places its shapes in bands)", end);
        }
        WorldRecord& p = d_.land;
        // Tests for the key before using [], which would otherwise insert a 0 and make the field
        // look given.
        auto value = [&](const char* key, long fallback) { return values_.count(key) ? values_[key] : fallback; };
        // A picture world reads only its land seed; the rest keeps the
        // record sound.
        p.shape_count = uint16_t(value("shape_count", 1));
        p.size_limit_b = uint16_t(value("size_limit_b", 0));
        p.size_limit_a = uint16_t(value("size_limit_a", 0));
        p.walk_limit = int16_t(value("walk_limit", 0));
        p.wander_limit = int16_t(value("wander_limit", 0));
        p.disc_limit = int16_t(value("disc_limit", 0));
        // box_limit and blood_mode may be left out without an error; they then become 100 and 1.
        p.box_limit = uint16_t(value("box_limit", 100));
        p.merge_percent = int16_t(value("merge_percent", 0));
        p.land_seed = uint16_t(value("land_seed", 0));
        // design_problems wants a band whose first_shape is 1 and a shape_count of at least 1.
        // This line and the fallback of 1 above let a picture world, which needs to give neither,
        // pass both tests.
        if (!bands_given_) p.placement_bands[0].first_shape = 1;
        d_.view_heading = uint16_t(value("view_heading", 0));
        d_.blood_mode = uint16_t(value("blood_mode", 1));
        d_.egg_period = uint16_t(value("egg_period", 0));
        d_.soul_range = uint16_t(value("soul_range", 0));
        d_.token_period = uint16_t(value("token_period", 0));
        d_.pending_period = uint16_t(value("pending_period", 0));
        d_.pending_tokens = uint16_t(value("pending_tokens", 0));
        d_.energy = uint16_t(value("energy", 0));
    }

    bool bands_given_ = false;
    std::string file_;
    WorldDesign& d_;
    std::vector<std::string>& errors_;
    // Index from 0 of the line being read; shared by the loop in run(), read_picture() and the
    // error messages.
    size_t line_ = 0;
    std::map<std::string, size_t> seen_;
    std::map<std::string, long> values_;
};

}  // namespace

bool parse_world_source(const std::string& text, const std::string& file, WorldDesign& design,
                        std::vector<std::string>& errors) {
    // Clears whatever the caller's design held, so values can't carry over from an earlier source.
    design = WorldDesign{};
    design.file = file;
    return Parser(file, design, errors).run(text);
}

bool read_world_source(const std::filesystem::path& path, WorldDesign& design, std::vector<std::string>& errors) {
    std::vector<uint8_t> bytes;
    std::string error;
    // A file that can't be read leaves `design` untouched, and its message has no line number.
    if (!tools::read_file(path, bytes, error)) {
        errors.push_back(error);
        return false;
    }
    return parse_world_source(std::string(bytes.begin(), bytes.end()), path.string(), design, errors);
}

// The number is padded to three digits: 7 gives world_007.txt.
std::filesystem::path world_source_path(const std::filesystem::path& folder, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "world_%03d.txt", n);
    return folder / name;
}

bool read_world_sources(const std::filesystem::path& folder, std::vector<WorldDesign>& designs,
                        std::vector<std::string>& errors) {
    // World n sits at index n - 1. A source that fails keeps its place in the list, so the others
    // don't shift.
    designs.assign(stored_world_count, WorldDesign{});
    const size_t before = errors.size();
    for (int n = 1; n <= stored_world_count; ++n) {
        const std::filesystem::path path = world_source_path(folder, n);
        WorldDesign& d = designs[size_t(n - 1)];
        if (!read_world_source(path, d, errors)) continue;
        // The file name decides the slot; a different number inside is an error, but the design
        // stays where it is.
        if (d.number != n) errors.push_back(path.string() + ": says world " + std::to_string(d.number));
    }
    return errors.size() == before;
}

namespace {

// A design that wasn't read from a file has no path, so its number names it.
std::string where(const WorldDesign& d) { return d.file.empty() ? "world " + std::to_string(d.number) : d.file; }

std::string cell_text(Cell c) { return "row " + std::to_string(c.row) + " column " + std::to_string(c.column); }

// Bytes the object lists take from 0x40 on: seven counts, their cells, the
// unread word and the obelisk.
size_t list_bytes(const WorldDesign& d) {
    // Nine words are there even with empty lists. Three trees and nothing else make 9 + 3 = 12
    // words, 24 bytes.
    size_t words = kind_count + 2;
    for (const auto& list : d.objects) words += list.size();
    return 2 * words;
}

// Low byte first, for the land parameters and bands: 0x1234 is stored as 34 12.
void put_little(Record& r, int at, uint16_t v) {
    r[size_t(at)] = uint8_t(v);
    r[size_t(at) + 1] = uint8_t(v >> 8);
}

// High byte first, for the play values, the start cell and the object lists: 0x1234 is stored as
// 12 34.
void put_big(Record& r, int at, uint16_t v) {
    r[size_t(at)] = uint8_t(v >> 8);
    r[size_t(at) + 1] = uint8_t(v);
}

}  // namespace

// Gathers the problems instead of stopping at the first; an empty result means the design may be
// encoded.
std::vector<std::string> design_problems(const WorldDesign& d) {
    std::vector<std::string> problems;
    auto problem = [&](const std::string& what) { problems.push_back(where(d) + ": " + what); };
    const bool picture_world = special_world_index(uint16_t(d.number)) >= 0;
    if (picture_world && !d.has_picture) problem("world " + std::to_string(d.number) + " takes its land from a picture");
    if (!picture_world && d.has_picture)
        problem("only worlds 5, 10, ..., 100 have a picture; world " + std::to_string(d.number) + " has land parameters");
    for (int k = 0; k < kind_count; ++k)
        if (table_capacity[k] && d.objects[size_t(k)].size() > size_t(table_capacity[k]))
            problem(std::to_string(d.objects[size_t(k)].size()) + " " + kind_names[size_t(k)] + " cells, more than its table's " +
                    std::to_string(table_capacity[k]));
    // 448 bytes are 224 words. Nine are fixed, which leaves 215 cells for all seven lists
    // together, whatever the single tables could hold.
    if (record_lists + list_bytes(d) > size_t(world_record_bytes))
        problem("the object lists take " + std::to_string(list_bytes(d)) + " bytes, more than the 448 from 0x40");
    if (d.land.shape_count < 1 || d.land.shape_count > 100) problem("shape_count outside 1..100");
    bool first_band = false;
    for (const PlacementBand& b : d.land.placement_bands) first_band |= b.first_shape == 1;
    if (!first_band) problem("no band has first_shape 1");
    if (d.view_heading > 359) problem("view_heading outside 0..359");
    if (d.blood_mode > 1) problem("blood_mode is 0 or 1");
    if (d.egg_period < 1) problem("egg_period below 1");
    if (d.token_period < 1) problem("token_period below 1");
    if (d.pending_period < 1) problem("pending_period below 1");

    // Maps a cell index to the first thing put there. emplace keeps that first entry, so a third
    // object on a cell is reported against the first, not the second. The start cell isn't
    // entered.
    std::map<uint16_t, std::string> taken;
    auto occupy = [&](Cell c, const std::string& what) {
        auto [at, fresh] = taken.emplace(c.index(), what);
        if (!fresh) problem("the " + what + " and the " + at->second + " share " + cell_text(c));
    };
    occupy(d.obelisk, "obelisk");
    for (int k = 0; k < kind_count; ++k)
        for (Cell c : d.objects[size_t(k)]) occupy(c, kind_names[size_t(k)]);

    // The encoded bytes are tested only once the checks above pass, since encode_record leaves out
    // list words that don't fit and the result would be a cut record.
    if (problems.empty()) {
        const Record r = encode_record(d);
        if (const char* fault = world_record_fault(r.data())) problem(fault);
    }
    return problems;
}

// Fixed fields go to fixed offsets; the lists follow one another from record_lists, each starting
// where the last one ended. Bytes that nothing writes stay 0.
Record encode_record(const WorldDesign& d) {
    Record r{};
    const WorldRecord& p = d.land;
    put_little(r, 0x00, p.shape_count);
    put_little(r, 0x02, p.size_limit_b);
    put_little(r, 0x04, p.size_limit_a);
    // The cast keeps the bits of a negative limit: -1 is stored as 0xFFFF.
    put_little(r, 0x06, uint16_t(p.walk_limit));
    put_little(r, 0x08, uint16_t(p.wander_limit));
    put_little(r, 0x0A, uint16_t(p.disc_limit));
    put_little(r, 0x0C, p.box_limit);
    put_little(r, 0x0E, uint16_t(p.merge_percent));
    put_little(r, record_land_seed, p.land_seed);
    for (int b = 0; b < placement_band_count; ++b) {
        const PlacementBand& band = p.placement_bands[b];
        const int at = record_bands + record_band_bytes * b;
        r[size_t(at)] = band.x_range;
        r[size_t(at) + 1] = band.y_range;
        put_little(r, at + 2, band.base_cell);
        put_little(r, at + 4, band.first_shape);
    }
    put_big(r, record_view_heading, d.view_heading);
    // Flips the lowest bit, so 1 is stored as 0 and 0 as 1. This is an inversion only for those
    // two values, which design_problems demands.
    put_big(r, record_blood_mode, uint16_t(d.blood_mode ^ 1));
    put_big(r, record_egg_period, d.egg_period);
    put_big(r, record_soul_range, d.soul_range);
    put_big(r, record_token_period, d.token_period);
    put_big(r, record_pending_period, d.pending_period);
    put_big(r, record_pending_tokens, d.pending_tokens);
    put_big(r, record_energy, d.energy);
    put_big(r, record_start_cell, stored_cell_word(d.start.index()));

    int at = record_lists;
    // `at` moves on even when a word no longer fits, so words past the record's end are dropped,
    // not written outside the array.
    auto word = [&](uint16_t v) {
        if (at + 2 <= world_record_bytes) put_big(r, at, v);
        at += 2;
    };
    // The count comes first, then that many cells; an empty list is a single 0 word.
    auto list = [&](Kind k) {
        word(uint16_t(d.list(k).size()));
        for (Cell c : d.list(k)) word(stored_cell_word(c.index()));
    };
    // Written out one by one, not looped over Kind, because two words that belong to no list stand
    // between the stones and the souls. With all lists empty the obelisk is the seventh word, at
    // 0x4C.
    list(Kind::tree);
    list(Kind::necromancer);
    list(Kind::token);
    list(Kind::egg);
    list(Kind::stone);
    word(0);  // not read
    word(stored_cell_word(d.obelisk.index()));
    list(Kind::soul);
    list(Kind::palm);
    return r;
}

// The inverse of read_picture, with the same bit order, so its lines can stand below a "picture"
// line as they are. Each row ends in a newline, the last included.
std::string picture_text(const LandBitmap& bitmap) {
    std::string out;
    for (int r = 0; r < land_bitmap_rows; ++r) {
        for (int c = 0; c < 128; ++c)
            out += (bitmap[size_t(r * land_bitmap_row_bytes + c / 8)] & (0x80 >> (c % 8))) ? '#' : '.';
        out += '\n';
    }
    return out;
}

}  // namespace worlds
