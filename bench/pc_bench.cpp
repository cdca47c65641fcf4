// Cost of the game's calls into the virtual PC: port writes, and EGA bytes
// through the latches as the renderers make them (each call a safe point,
// each byte of a run too); and of a display frame, still or changed.
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "pc/machine.h"

namespace {

// A powered-on machine that the pc:: calls reach.
std::unique_ptr<pc::Machine> current_machine() {
    auto m = std::make_unique<pc::Machine>();
    m->make_current();
    return m;
}

void BM_OutToHarmlessPort(benchmark::State& state) {
    auto m = current_machine();
    uint8_t v = 0;
    for (auto _ : state) pc::out8(0x80, v++);  // POST diagnostics port: nothing there
}
BENCHMARK(BM_OutToHarmlessPort);

void BM_EgaRegisterWrite(benchmark::State& state) {
    auto m = current_machine();
    uint8_t v = 0;
    for (auto _ : state) {
        pc::out16(0x3CE, uint16_t(v++ << 8 | 0x08));  // bit mask, as the game writes it
    }
}
BENCHMARK(BM_EgaRegisterWrite);

void BM_EgaMapMaskByte(benchmark::State& state) {
    auto m = current_machine();
    pc::out8(0x3C4, 0x02);
    uint8_t v = 0;
    for (auto _ : state) pc::out8(0x3C5, v++ & 0x0F);
}
BENCHMARK(BM_EgaMapMaskByte);

// A sprite pixel as the game draws it: write mode 2 under a one-bit mask,
// a read to load the latches, then the write.
void BM_EgaLatchedPixel(benchmark::State& state) {
    auto m = current_machine();
    pc::out16(0x3CE, 0x0205);
    pc::out16(0x3CE, 0x1008);
    uint16_t at = 0;
    uint8_t colour = 0;
    for (auto _ : state) {
        pc::ega_read(at);
        pc::ega_write(at, colour);
        at = uint16_t((at + 1) & 0x3FFF);
        colour = uint8_t((colour + 1) & 15);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EgaLatchedPixel);

// A sprite pixel as the EGA build's blitter makes it: the bit mask for the
// pixel (OUT DX,AX), then a read-modify-write of its byte in write mode 2.
void BM_EgaSpritePixel(benchmark::State& state) {
    auto m = current_machine();
    pc::out16(0x3CE, 0x0205);
    uint16_t at = 0;
    uint8_t colour = 0, mask = 0x80;
    for (auto _ : state) {
        pc::out16(0x3CE, uint16_t(mask << 8 | 0x08));
        pc::ega_read_write_run(at, 1, colour);
        mask = uint8_t(mask >> 1 | mask << 7);
        if (mask == 0x80) at = uint16_t((at + 1) & 0x3FFF);
        colour = uint8_t((colour + 1) & 15);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EgaSpritePixel);

// A page copy byte: write mode 1 from the latches of another offset.
void BM_EgaLatchCopyByte(benchmark::State& state) {
    auto m = current_machine();
    pc::out16(0x3CE, 0x0105);
    uint16_t at = 0;
    for (auto _ : state) {
        pc::ega_read(uint16_t(at + 8000));
        pc::ega_write(at, 0);
        at = uint16_t(at + 1 == 8000 ? 0 : at + 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EgaLatchCopyByte);

// A row of the EGA build's sky: 32 bytes through set/reset in one REP
// STOSB, and a span's bytes read and written in one run; per byte.
void BM_EgaWriteRun(benchmark::State& state) {
    auto m = current_machine();
    pc::out16(0x3CE, 0x0F01);
    uint16_t at = 0;
    for (auto _ : state) {
        pc::ega_write_run(at, 32, 0);
        at = uint16_t((at + 40) % 8000);
    }
    state.SetItemsProcessed(32 * state.iterations());
}
BENCHMARK(BM_EgaWriteRun);

void BM_EgaReadWriteRun(benchmark::State& state) {
    auto m = current_machine();
    pc::out16(0x3CE, 0x0F01);
    uint16_t at = 0;
    for (auto _ : state) {
        pc::ega_read_write_run(at, 8, 0);
        at = uint16_t((at + 40) % 8000);
    }
    state.SetItemsProcessed(8 * state.iterations());
}
BENCHMARK(BM_EgaReadWriteRun);

void BM_SafePointNothingDue(benchmark::State& state) {
    auto m = current_machine();
    for (auto _ : state) {
        m->safe_point();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SafePointNothingDue);

// The machine's frame: at each retrace start the adapter of the mode in
// force looks whether what it shows changed; a host that shows the picture
// asks for it after a change, and it is scanned out then.
enum class FrameChange { none, shown, unseen };

void machine_frames(benchmark::State& state, FrameChange change) {
    auto m = current_machine();
    const bool ega = state.range(0) == 0x0D;
    pc::Regs r;
    r.ax = uint16_t(state.range(0));
    pc::interrupt(0x10, r);
    for (int i = 0; i < 0x4000; ++i) m->memory()[0xB8000 + i] = uint8_t(i * 7);
    for (int i = 0; i < 65536; ++i)
        for (int p = 0; p < 4; ++p) m->ega().plane(p, uint16_t(i)) = uint8_t(i * (p + 3));
    // Frame k ends k frame periods on, to the nanosecond: every step holds
    // one retrace start, however many steps.
    const pc::Nanos start = m->now();
    uint64_t k = 0;
    auto next_frame = [&] {
        ++k;
        m->advance_to(start + pc::Nanos((unsigned __int128)k * pc::kDotsPerLine * pc::kLinesPerFrame *
                                         pc::kSecond / pc::kDotHz));
    };
    next_frame();
    const uint64_t first_frame = m->frames(), first_change = m->picture_changes();
    uint16_t at = 0;
    for (auto _ : state) {
        if (change != FrameChange::none) {
            // One byte a frame turned over: of the page shown, or (EGA) of the other page.
            const uint16_t offset = uint16_t(at + (change == FrameChange::unseen ? 8000 : 0));
            if (ega) pc::ega_write(offset, uint8_t(~std::as_const(m->ega()).plane(0, offset)));
            else m->memory()[0xB8000 + offset] ^= 0xFF;
            at = uint16_t(at + 1 == 8000 ? 0 : at + 1);
        }
        next_frame();
        benchmark::DoNotOptimize(m->picture().data());
    }
    if (m->frames() - first_frame != uint64_t(state.iterations())) state.SkipWithError("not one frame a step");
    const uint64_t changes = m->picture_changes() - first_change;
    if (changes != (change == FrameChange::shown ? uint64_t(state.iterations()) : 0))
        state.SkipWithError("the picture changed at other frames than the ones changed");
    state.SetLabel(ega ? "EGA mode 0Dh" : "CGA mode 4");
}

void BM_MachineFrameStill(benchmark::State& state) { machine_frames(state, FrameChange::none); }
BENCHMARK(BM_MachineFrameStill)->Arg(0x04)->Arg(0x0D);

void BM_MachineFrameChanged(benchmark::State& state) { machine_frames(state, FrameChange::shown); }
BENCHMARK(BM_MachineFrameChanged)->Arg(0x04)->Arg(0x0D)->Unit(benchmark::kMicrosecond);

// EGA only: the page drawn is not the page shown.
void BM_MachineFrameUnseenPageChanged(benchmark::State& state) { machine_frames(state, FrameChange::unseen); }
BENCHMARK(BM_MachineFrameUnseenPageChanged)->Arg(0x0D);

}  // namespace

BENCHMARK_MAIN();
