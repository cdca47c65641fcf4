// Cost of the virtual drive's file calls as the game makes them: an open
// and read of a land bitmap (with and without a saved copy in the user's
// folder, which an open checks against the data folder's file), and a save
// of the progress word (written and synced to the disk).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/dos.h"

namespace {

namespace fs = std::filesystem;

// A data folder with a G.BIN in the temporary folder (TMPDIR chooses the
// disk whose syncs are measured).
struct Drive {
    fs::path root;
    uint8_t ivt[1024] = {};
    pc::DosDrive dos{ivt};
    std::string name = "G.BIN";
    explicit Drive(bool with_copy) {
        root = fs::temp_directory_path() / ("kl_dos_bench_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        std::vector<char> g(40962, 1);
        std::ofstream(root / "data" / "G.BIN", std::ios::binary).write(g.data(), std::streamsize(g.size()));
        dos.set_folder(root / "data", root / "user");
        dos.set_data_read_only(with_copy);
        if (with_copy) save(2);
    }
    ~Drive() {
        dos.reset();
        fs::remove_all(root);
    }
    uint16_t call(pc::Regs r) {
        dos.int21(r);
        return r.ax;
    }
    uint16_t open() {
        pc::Regs r;
        r.ax = 0x3D02;
        r.data = name.data();
        return call(r);
    }
    void seek(uint16_t h, uint32_t at) {
        pc::Regs r;
        r.ax = 0x4200, r.bx = h, r.cx = uint16_t(at >> 16), r.dx = uint16_t(at);
        call(r);
    }
    void close(uint16_t h) {
        pc::Regs r;
        r.ax = 0x3E00, r.bx = h;
        call(r);
    }
    void save(uint16_t value) {
        uint16_t h = open();
        seek(h, 40960);
        uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
        pc::Regs r;
        r.ax = 0x4000, r.bx = h, r.cx = 2, r.data = b;
        call(r);
        close(h);
    }
};

void BM_ReadLandBitmap(benchmark::State& state) {
    Drive d(state.range(0) != 0);
    std::vector<uint8_t> bitmap(2048);
    for (auto _ : state) {
        uint16_t h = d.open();
        d.seek(h, 2048);
        pc::Regs r;
        r.ax = 0x3F00, r.bx = h, r.cx = 2048, r.data = bitmap.data();
        d.call(r);
        d.close(h);
    }
}
BENCHMARK(BM_ReadLandBitmap)->ArgName("saved_copy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SaveProgress(benchmark::State& state) {
    Drive d(state.range(0) != 0);
    uint16_t v = 3;
    for (auto _ : state) d.save(v++);
}
BENCHMARK(BM_SaveProgress)->ArgName("saved_copy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
