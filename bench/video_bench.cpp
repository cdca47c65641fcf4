// The display adapters on the renderer's hot paths: one EGA byte through the
// latches (a sprite pixel and a span byte) and the scan-out of one frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "pc/cga.h"
#include "pc/ega.h"

namespace {

void out16(pc::Ega& ega, uint16_t port, uint8_t index, uint8_t value) {
    ega.port_write(port, index);
    ega.port_write(uint16_t(port + 1), value);
}

// A sprite pixel: read (latch load), then a write-mode-2 write under a
// one-bit mask, moving along a row as the blitter does.
void BM_EgaSpritePixel(benchmark::State& state) {
    auto ega = std::make_unique<pc::Ega>();
    out16(*ega, 0x3CE, 5, 2);
    out16(*ega, 0x3CE, 8, 0x10);
    uint16_t at = 0;
    uint8_t colour = 0;
    for (auto _ : state) {
        ega->read(at);
        ega->write(at, colour);
        at = uint16_t((at + 1) & 0x3FFF);
        colour = uint8_t((colour + 1) & 15);
    }
    benchmark::DoNotOptimize(ega->plane(0, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EgaSpritePixel);

// A ground span byte: read, then a write-mode-0 write with set/reset.
void BM_EgaSetResetByte(benchmark::State& state) {
    auto ega = std::make_unique<pc::Ega>();
    out16(*ega, 0x3CE, 1, 0x0F);
    out16(*ega, 0x3CE, 0, 6);
    out16(*ega, 0x3CE, 8, 0x1F);
    uint16_t at = 0;
    for (auto _ : state) {
        ega->read(at);
        ega->write(at, 0);
        at = uint16_t((at + 1) & 0x3FFF);
    }
    benchmark::DoNotOptimize(ega->plane(0, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EgaSetResetByte);

// A bit-mask register change between pixels, as the sprite blitter does.
void BM_EgaBitMaskWrite(benchmark::State& state) {
    auto ega = std::make_unique<pc::Ega>();
    ega->port_write(0x3CE, 8);
    uint8_t mask = 0x80;
    for (auto _ : state) {
        ega->port_write(0x3CF, mask);
        mask = uint8_t(mask >> 1 | mask << 7);
    }
    benchmark::DoNotOptimize(ega->port_read(0x3CF));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EgaBitMaskWrite);

void BM_EgaScanOut(benchmark::State& state) {
    auto ega = std::make_unique<pc::Ega>();
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 65536; ++i) ega->plane(p, uint16_t(i)) = uint8_t(i * (p + 3));
    out16(*ega, 0x3D4, 0x0C, 0x1F);
    out16(*ega, 0x3D4, 0x0D, 0x40);
    ega->latch_start_address();
    auto picture = std::make_unique<pc::Picture>();
    for (auto _ : state) {
        ega->scan_out(*picture);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EgaScanOut)->Unit(benchmark::kMicrosecond);

void BM_CgaScanOut(benchmark::State& state) {
    std::vector<uint8_t> memory(0x4000);
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = uint8_t(i * 7);
    pc::Cga cga(memory.data());
    auto picture = std::make_unique<pc::Picture>();
    for (auto _ : state) {
        cga.scan_out(*picture);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CgaScanOut)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
