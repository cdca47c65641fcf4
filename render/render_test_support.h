// For the renderer's tests: a fresh CGA machine in the headless host with
// the game's own data files (tables and artwork) loaded and the rendering
// tables built, a world to stand in, and the view as a picture.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flow/display.h"
#include "flow/game_main.h"
#include "flow/game_state.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "host/png.h"
#include "pc/machine.h"
#include "render/cga/cga_render_state.h"
#include "render/cga/cga_screen.h"
#include "world/create_world.h"

namespace render_test {

namespace fs = std::filesystem;

inline fs::path output_folder() {
    fs::path dir = fs::path(KL_BINARY_DIR) / "render_test_output";
    fs::create_directories(dir);
    return dir;
}

// Runs `body` on a fresh machine (drawing costs no time) after the steps
// of start-up that load the data files and pictures, build the rendering
// tables and select the palette of play. `script` feeds the keyboard and
// mouse; its length is the run's time. Returns the machine afterwards.
inline std::unique_ptr<pc::Machine> with_view(const std::function<void(pc::Machine&)>& body,
                                              const std::string& script = "wait 3600\n") {
    host::ScriptParse parsed = host::parse_script(script);
    if (!parsed.ok()) throw std::runtime_error("script: " + parsed.error);
    pc::MachineOptions options;
    options.speed = pc::Speed::fast;
    options.data_folder = KL_DATA_DIR;
    options.overlay_folder = output_folder() / "overlay";
    auto m = std::make_unique<pc::Machine>(options);
    m->make_current();
    reset_game_state();
    host::HeadlessHost h(std::move(parsed.script));
    m->set_host(&h);
    try {
        h.start(*m);
        take_over_machine();
        build_rendering_tables();
        select_play_palette();
        body(*m);
    } catch (const pc::ProgramExit&) {
        ADD_FAILURE() << "the script ended before the test did";
    }
    m->set_host(nullptr);
    return m;
}

// World n as creation leaves it: the player at the start, looking along
// the start heading.
inline void enter_world(uint16_t n) {
    world.world_number = n;
    create_world();
}

// The picture the screen memory shows now, in the palette in force.
inline pc::Picture screen_picture(pc::Machine& m) {
    pc::Picture p;
    m.cga().scan_out(p);
    return p;
}

inline void save_png(const pc::Picture& p, const std::string& name) {
    std::string error;
    if (!host::write_png(output_folder() / name, p, error)) ADD_FAILURE() << error;
}

// 2-bit pixel (x, y) of view_buffer: buffer column x (0..351), buffer row y
// (0 at the bottom of the view).
inline int buffer_pixel(int x, int y) {
    const uint8_t byte = cga_render.view_buffer[y * view_buffer_row_bytes + x / 4];
    return (byte >> (6 - 2 * (x % 4))) & 3;
}

// 2-bit pixel (x, y) of the CGA screen.
inline int screen_pixel(int x, int y) {
    const uint8_t byte = cga_screen()[cga_offset(y, x / 4)];
    return (byte >> (6 - 2 * (x % 4))) & 3;
}

}  // namespace render_test
