// render_view, one frame of the 3-D view (render_bench: the CGA build;
// render_bench_ega: the EGA build), on a machine at fast speed (the modelled drawing time of the period does not count): a
// view of world 101 with the most objects in it, a view full of objects
// (the list's 250 cells, each a palm on its trunk), and an empty sea; each
// drawn only, and drawn and shown on the screen in step with the display.
#include <benchmark/benchmark.h>

#include <memory>

#include "flow/display.h"
#include "flow/game_main.h"
#include "flow/game_state.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "pc/machine.h"
#include "play/play_state.h"
#include "render/render_state.h"
#include "render/renderer.h"
#include "world/create_world.h"
#include "world/world_map.h"

namespace {

// A machine with the game's data loaded and the rendering tables built,
// its clock driven by a headless host that has days of time to give.
struct View {
    std::unique_ptr<pc::Machine> machine;
    std::unique_ptr<host::HeadlessHost> host;
    View() {
        pc::MachineOptions options;
        options.speed = pc::Speed::fast;
        options.data_folder = KL_DATA_DIR;
        machine = std::make_unique<pc::Machine>(options);
        machine->make_current();
        reset_game_state();
        host = std::make_unique<host::HeadlessHost>(host::parse_script("wait 600000\n").script);
        machine->set_host(host.get());
        host->start(*machine);
        take_over_machine();
        build_rendering_tables();
        select_play_palette();
        world.world_number = 101;
        create_world();
    }
    ~View() { machine->set_host(nullptr); }
};

View& view_machine() {
    static View v;
    return v;
}

// Argument 1: the frame is shown (the copy to the screen after a retrace
// wait, in which the virtual PC scans out one display frame: see
// video_bench's BM_CgaScanOut); 0: drawn only (no_screen_copy).
// One timed frame; a function of its own so that an instruction count can
// be taken of the timed frames alone:
//   valgrind --tool=callgrind --toggle-collect='*timed_frame*' build/bench/render_bench
[[gnu::noinline]] void timed_frame() {
    render_view();
    benchmark::DoNotOptimize(render.visible_count);
}

void run(benchmark::State& state) {
    render.no_screen_copy = state.range(0) ? 0 : 1;
    for (auto _ : state) timed_frame();
    render.no_screen_copy = 0;
    state.counters["objects"] = render.visible_count;
}

// World 101 from its start, at the heading that shows the most objects.
void BM_BusyView(benchmark::State& state) {
    view_machine();
    world.world_number = 101;
    create_world();
    int best = 0, best_heading = 0;
    for (int h = 0; h < 360; h += 2) {
        play.view_heading = int16_t(h);
        render_view();
        if (render.visible_count > best) {
            best = render.visible_count;
            best_heading = h;
        }
    }
    play.view_heading = int16_t(best_heading);
    play.just_absorbed_cell = play.just_spawned_cell = 0;
    run(state);
}
BENCHMARK(BM_BusyView)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// As many objects as the list holds, every one a palm on its trunk.
void BM_FullOfObjects(benchmark::State& state) {
    view_machine();
    for (uint8_t& c : world.map) c = object_bits(object_palm) | terrain_land_even;
    play.view_heading = 30;
    run(state);
}
BENCHMARK(BM_FullOfObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_EmptySea(benchmark::State& state) {
    view_machine();
    for (uint8_t& c : world.map) c = terrain_sea;
    play.view_heading = 30;
    run(state);
}
BENCHMARK(BM_EmptySea)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
