// For the tests: a data folder with pictures whose glyphs can be read
// back from the screen, and runs of a game routine on a fresh virtual PC
// in the headless host.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flow/data_files.h"
#include "flow/game_main.h"
#include "flow/game_state.h"
#include "flow/picture_format.h"
#include "flow/text.h"
#include "flow/world_loop.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "pc/machine.h"
#include "render/view_geometry.h"

// A game's result in the tests' messages, by its number.
inline void PrintTo(GameResult result, std::ostream* os) { *os << int(result); }

namespace flow_test {

namespace fs = std::filesystem;

// The test pictures: every title pixel has colour 1; every glyph but the
// blank one has its index (plus 0x80) as the bit pattern of line 0, lines
// 1..7 solid, lines 8 and 9 clear, all in colour 15 (the CGA build's
// value 3).
constexpr uint8_t title_colour = 1;
constexpr uint8_t glyph_colour = 15;

inline void write_bytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline bool glyph_pixel(int glyph, int line, int x) {
    if (glyph == blank_glyph) return false;
    if (line == 0) return ((glyph | 0x80) >> (7 - x)) & 1;
    return line < 8;
}

constexpr size_t picture_pixels = size_t(picture_width) * picture_height;

inline std::vector<uint8_t> sprite_picture() {
    std::vector<uint8_t> pixels(picture_pixels, 0);
    for (int i = 0; i < glyph_count; ++i)
        for (int line = 0; line < glyph_height; ++line)
            for (int x = 0; x < 8; ++x) {
                bool set = glyph_pixel(i, line, x);
                pixels[(glyph_y + line) * picture_width + 8 * i + x] = set ? glyph_colour : 0;
                // The CGA mask: value 3 (colour 3) where the screen shows through.
                pixels[(glyph_mask_y + line) * picture_width + 8 * i + x] = set ? 0 : 3;
            }
    std::vector<uint8_t> file(picture_file_size, 0);
    encode_picture(pixels.data(), file.data());
    return file;
}

inline std::vector<uint8_t> ega_title_picture() {
    std::vector<uint8_t> pixels(picture_pixels, title_colour);
    std::vector<uint8_t> file(picture_file_size, 0);
    encode_picture(pixels.data(), file.data());
    return file;
}

inline std::vector<uint8_t> cga_title_picture() {
    std::vector<uint8_t> values(picture_pixels, title_colour);
    std::vector<uint8_t> file(cga_title_file_size, 0);
    encode_cga_title(values.data(), file.data());
    return file;
}

// A fresh data folder under the test binary folder, one for each test (the
// tests of both builds may run at once): the build's tables, its world
// records (F.BIN) and land bitmaps (G.BIN, here with `best_world`), and the
// test pictures of both builds.
inline fs::path make_data_folder(const std::string& name, uint16_t best_world = 1) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string owner = test ? std::string(test->test_suite_name()) + "." + test->name() + "." : "";
    fs::path dir = fs::path(KL_BINARY_DIR) / "flow_test_data" / (owner + name);
    fs::remove_all(dir);
    fs::create_directories(dir / "overlay");
    for (TableFile t : table_files)
        fs::copy_file(fs::path(KL_DATA_DIR) / table_file_name(t), dir / table_file_name(t));
    fs::copy_file(fs::path(KL_DATA_DIR) / world_record_file.name, dir / world_record_file.name);
    std::vector<uint8_t> g = read_bytes(fs::path(KL_DATA_DIR) / progress_file.name);
    g.resize(progress_file.size);
    g[progress_offset] = uint8_t(best_world & 0xFF);
    g[progress_offset + 1] = uint8_t(best_world >> 8);
    write_bytes(dir / progress_file.name, g);
    std::vector<uint8_t> sprites = sprite_picture();
    write_bytes(dir / "J.BIN", sprites);
    write_bytes(dir / "E.BIN", sprites);
    write_bytes(dir / "K.BIN", cga_title_picture());
    write_bytes(dir / "H.BIN", ega_title_picture());
    return dir;
}

// The progress word as the drive keeps it (the overlay copy first).
inline uint16_t stored_best_world(const fs::path& dir) {
    fs::path overlay = dir / "overlay" / progress_file.name;
    std::vector<uint8_t> bytes = read_bytes(fs::exists(overlay) ? overlay : dir / progress_file.name);
    return bytes.size() < progress_file.size ? 0
                                             : uint16_t(bytes[progress_offset] | bytes[progress_offset + 1] << 8);
}

class RecordingHost : public host::HeadlessHost {
public:
    RecordingHost(host::Script script, std::function<void(pc::Machine&)> on_frame)
        : HeadlessHost(std::move(script)), on_frame_(std::move(on_frame)) {}
    void frame(pc::Machine& m) override {
        HeadlessHost::frame(m);
        if (on_frame_) on_frame_(m);
    }

private:
    std::function<void(pc::Machine&)> on_frame_;
};

struct RunResult {
    std::unique_ptr<pc::Machine> machine;
    int exit_code = -1;
    bool exited = false;  // the program ended itself (not the script's end)
};

// Runs `main` on a fresh machine and game state until it ends or the
// script is over; `on_frame` sees every display frame.
inline RunResult run(void (*main)(), const std::string& script_text, const fs::path& data,
               std::function<void(pc::Machine&)> on_frame = {}, bool mouse = true) {
    host::ScriptParse script = host::parse_script(script_text);
    if (!script.ok()) throw std::runtime_error("script: " + script.error);
    pc::MachineOptions options;
    options.mouse = mouse;
    options.data_folder = data;
    options.overlay_folder = data / "overlay";
    RunResult r;
    r.machine = std::make_unique<pc::Machine>(options);
    pc::Machine& m = *r.machine;
    m.make_current();
    reset_game_state();
    RecordingHost h(std::move(script.script), std::move(on_frame));
    m.set_host(&h);
    try {
        h.start(m);
        main();
    } catch (const pc::ProgramExit& e) {
        r.exit_code = e.code;
        r.exited = !h.script_done(m);
    }
    m.set_host(nullptr);
    return r;
}

// --- Watching the game's calls -------------------------------------------

// The game's DOS calls (INT 21h), seen on their way to DOS: what went to
// the terminal's error output, every open with the floppy register's value
// at that moment, every seek, and a hook that may change what a read gave
// back. install() goes first thing in the routine that `run` runs.
struct DosWatch {
    struct Open {
        std::string file;
        uint8_t port_3f2;
    };
    struct Seek {
        std::string file;
        uint32_t offset;
    };
    static inline std::string error_output;
    static inline std::vector<Open> opens;
    static inline std::vector<Seek> seeks;
    // Called after DOS answered a read of `file` (as the game named it).
    static inline std::function<void(const std::string& file, pc::Regs&)> after_read;

    static void install() {
        error_output.clear();
        opens.clear();
        seeks.clear();
        after_read = nullptr;
        handles().clear();
        pc::Machine& m = pc::Machine::current();
        dos() = m.vector(0x21);
        m.set_vector(0x21, pc::code_address(handler));
    }

private:
    static pc::FarPtr& dos() {
        static pc::FarPtr p;
        return p;
    }
    static std::map<uint16_t, std::string>& handles() {
        static std::map<uint16_t, std::string> h;
        return h;
    }
    static void handler(pc::Regs& r) {
        const uint8_t function = r.ah();
        const uint16_t handle = r.bx;
        std::string name = function == 0x3D && r.data ? static_cast<const char*>(r.data) : "";
        if (function == 0x3D) opens.push_back({name, pc::Machine::current().port_3f2()});
        if (function == 0x40 && handle == 2 && r.data) error_output.append(static_cast<const char*>(r.data), r.cx);
        if (function == 0x42 && r.al() == 0 && handles().count(handle))
            seeks.push_back({handles()[handle], uint32_t(r.cx) << 16 | r.dx});
        pc::call_far(dos(), r);
        if (function == 0x3D && !r.carry) handles()[r.ax] = name;
        if (function == 0x3E) handles().erase(handle);
        if (function == 0x3F && after_read && handles().count(handle)) after_read(handles()[handle], r);
    }
};

// The video BIOS calls (INT 10h) the game makes, by AX, in order.
struct VideoWatch {
    static inline std::vector<uint16_t> calls;
    static void install() {
        calls.clear();
        pc::Machine& m = pc::Machine::current();
        bios() = m.vector(0x10);
        m.set_vector(0x10, pc::code_address(handler));
    }
    static bool mode_set() {
        return std::any_of(calls.begin(), calls.end(), [](uint16_t ax) { return ax >> 8 == 0; });
    }

private:
    static pc::FarPtr& bios() {
        static pc::FarPtr p;
        return p;
    }
    static void handler(pc::Regs& r) {
        calls.push_back(r.ax);
        pc::call_far(bios(), r);
    }
};

// The machine as the game found it: text mode, the BIOS's keyboard and
// timer handlers and the timer's standard rate.
inline void expect_machine_put_back(pc::Machine& m) {
    EXPECT_EQ(m.video_bios().mode(), 3);
    EXPECT_EQ(m.vector(8), pc::Machine::kBiosTimer);
    EXPECT_EQ(m.vector(9), pc::Machine::kBiosKeyboard);
    EXPECT_EQ(m.pit().divisor(0), 65536u);
}

// --- Reading the screen ----------------------------------------------------

// The colour the test glyphs show in: CGA colour 3 of the palette in force,
// EGA palette register 15.
inline uint32_t shown_glyph_rgb(const pc::Machine& m, bool ega) {
    if (ega) return pc::Ega::rgb_of(const_cast<pc::Machine&>(m).ega().palette(15));
    uint32_t rgb[4];
    const_cast<pc::Machine&>(m).cga().palette_rgb(rgb);
    return rgb[3];
}

// The character shown at (column, row), or 0 when the cell shows no test
// glyph. A blank glyph reads as ' ' only where the cell is colour `blank`.
inline char char_in(const pc::Picture& p, uint32_t on, int column, int row) {
    auto lit = [&](int line, int x) { return p[(8 * row + line) * pc::kScreenWidth + 8 * column + x] == on; };
    for (int line = 1; line < 8; ++line)
        for (int x = 0; x < 8; ++x)
            if (!lit(line, x)) return 0;
    int index = 0;
    for (int x = 0; x < 8; ++x) index = index << 1 | (lit(0, x) ? 1 : 0);
    if (!(index & 0x80)) return 0;
    index &= 0x7F;
    if (index <= 9) return char('0' + index);
    if (index == 10) return '?';
    if (index >= 12 && index <= 37) return char('A' + index - 12);
    if (index == 38) return '[';
    if (index == 39) return '\\';
    return 0;
}

inline char char_at(const pc::Machine& m, bool ega, int column, int row) {
    return char_in(m.picture(), shown_glyph_rgb(m, ega), column, row);
}

inline std::string text_in(const pc::Picture& p, uint32_t on, int column, int row, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) {
        char c = char_in(p, on, column + i, row);
        s += c ? c : ' ';
    }
    return s;
}

// The text shown from (column, row) on, `length` cells; cells without a
// glyph read as ' '.
inline std::string text_at(const pc::Machine& m, bool ega, int column, int row, int length) {
    return text_in(m.picture(), shown_glyph_rgb(m, ega), column, row, length);
}

// The same text in display memory as it is now, drawn or not yet shown.
inline std::string text_in_memory(pc::Machine& m, bool ega, int column, int row, int length) {
    static pc::Picture now;
    m.video_bios().scan_out(now);
    return text_in(now, shown_glyph_rgb(m, ega), column, row, length);
}

// Seconds of PC time for a number of display frames.
inline double frames_to_seconds(double frames) {
    return frames * double(pc::kDotsPerLine * pc::kLinesPerFrame) / double(pc::kDotHz);
}

// A result no game ends with: a test's game routine sets it when it is
// done.
constexpr GameResult routine_done = GameResult(0x77);

// A game routine for the tests of saving: the machine taken over, world 7
// solved with best world 7 (the progress word becomes 8), then a halt for
// the script to end.
inline void solve_world_seven() {
    take_over_machine();
    world.world_number = 7;
    flow.best_world = 7;
    flow.game_result = GameResult::solved;
    finish_game();
    flow.game_result = routine_done;
    for (;;) pc::hlt();
}

}  // namespace flow_test
