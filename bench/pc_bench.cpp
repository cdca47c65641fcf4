// Cost of the game's port accesses on the virtual PC.
#include <benchmark/benchmark.h>

#include "pc/machine.h"

namespace {

void BM_OutToHarmlessPort(benchmark::State& state) {
    pc::Machine m;
    m.make_current();
    uint8_t v = 0;
    for (auto _ : state) pc::out8(0x80, v++);  // POST diagnostics port: nothing there
}
BENCHMARK(BM_OutToHarmlessPort);

void BM_EgaRegisterWrite(benchmark::State& state) {
    pc::Machine m;
    m.make_current();
    uint8_t v = 0;
    for (auto _ : state) {
        pc::out16(0x3CE, uint16_t(v++ << 8 | 0x08));  // bit mask, as the game writes it
    }
}
BENCHMARK(BM_EgaRegisterWrite);

void BM_EgaMapMaskByte(benchmark::State& state) {
    pc::Machine m;
    m.make_current();
    pc::out8(0x3C4, 0x02);
    uint8_t v = 0;
    for (auto _ : state) pc::out8(0x3C5, v++ & 0x0F);
}
BENCHMARK(BM_EgaMapMaskByte);

void BM_SafePointNothingDue(benchmark::State& state) {
    pc::Machine m;
    m.make_current();
    for (auto _ : state) {
        m.safe_point();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SafePointNothingDue);

}  // namespace

BENCHMARK_MAIN();
