// The living world without a screen, as world_info --ticks runs it: every
// generated world created as the first game after program start and run
// for 3000 world ticks (ten minutes of play), the player standing still.
#include <benchmark/benchmark.h>

#include "play/play_state.h"
#include "play/simulation.h"
#include "world/world_map.h"
#include "world_ticks.h"

namespace {

constexpr uint32_t ticks_per_world = 3000;

void BM_EveryGeneratedWorldFor3000Ticks(benchmark::State& state) {
    for (auto _ : state) {
        for (int n = 101; n <= 9999; ++n) run_world_ticks(uint16_t(n), ticks_per_world);
        benchmark::DoNotOptimize(play.token_random);
    }
    state.counters["worlds"] = 9899;
    state.counters["ticks_per_s"] =
        benchmark::Counter(9899.0 * ticks_per_world, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EveryGeneratedWorldFor3000Ticks)->Unit(benchmark::kMillisecond);

// The same worlds with no ticks: what creation alone costs in this run.
void BM_EveryGeneratedWorldWithoutTicks(benchmark::State& state) {
    for (auto _ : state) {
        for (int n = 101; n <= 9999; ++n) run_world_ticks(uint16_t(n), 0);
        benchmark::DoNotOptimize(world.map[0]);
    }
}
BENCHMARK(BM_EveryGeneratedWorldWithoutTicks)->Unit(benchmark::kMillisecond);

// One world tick of one world, averaged over a few worlds' first 3000.
void BM_WorldTick(benchmark::State& state) {
    const int worlds[] = {101, 683, 1344, 5000, 9999};
    size_t w = 0;
    uint32_t done = ticks_per_world;
    for (auto _ : state) {
        if (done == ticks_per_world) {
            state.PauseTiming();
            run_world_ticks(uint16_t(worlds[w++ % 5]), 0);
            done = 0;
            state.ResumeTiming();
        }
        world_tick();
        ++done;
    }
}
BENCHMARK(BM_WorldTick)->Unit(benchmark::kNanosecond);

}  // namespace
