// World creation: every generated world, and single worlds grouped by
// their number of land shapes, with the builder's two ways of marking.
#include <benchmark/benchmark.h>

#include <vector>

#include "world/create_world.h"
#include "world/land_builder.h"
#include "world/world_map.h"

namespace {

void create(int n) {
    world.world_number = uint16_t(n);
    create_world();
}

// Every world from 101 to 9999, as one player going through them all.
void BM_CreateEveryGeneratedWorld(benchmark::State& state) {
    land_builder_full_sweeps = false;
    for (auto _ : state) {
        for (int n = 101; n <= 9999; ++n) create(n);
        benchmark::DoNotOptimize(world.random_seed);
    }
    state.counters["worlds"] = 9899;
}
BENCHMARK(BM_CreateEveryGeneratedWorld)->Unit(benchmark::kMillisecond);

// The worlds that have `shapes` land shapes (20..59: 60 would need a draw
// of exactly 255).
std::vector<int> worlds_with(int shapes) {
    std::vector<int> found;
    for (int n = 101; n <= 9999; ++n) {
        derive_world_parameters(uint16_t(n));
        if (world.world_record.shape_count == shapes) found.push_back(n);
    }
    return found;
}

// One world's creation, averaged over the worlds with a given shape count;
// the second argument 1 sweeps the whole map after every shape.
void BM_CreateWorldByShapeCount(benchmark::State& state) {
    const std::vector<int> worlds = worlds_with(int(state.range(0)));
    if (worlds.empty()) {
        state.SkipWithError("no world has this many shapes");
        return;
    }
    land_builder_full_sweeps = state.range(1) != 0;
    size_t i = 0;
    for (auto _ : state) {
        create(worlds[i++ % worlds.size()]);
        benchmark::DoNotOptimize(world.map[0]);
    }
    land_builder_full_sweeps = false;
    state.counters["worlds"] = double(worlds.size());
}
BENCHMARK(BM_CreateWorldByShapeCount)
    ->ArgsProduct({{20, 30, 40, 50, 59}, {0, 1}})
    ->ArgNames({"shapes", "full_sweeps"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
