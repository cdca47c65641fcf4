// For the virtual drive's tests: a data folder with G.BIN and a few
// small files, an overlay folder not yet made, and the DOS calls as a
// program makes them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/dos.h"

namespace pc::dos_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The last term changes every 256 bytes; without it the blocks would repeat, since 7 * 256 is 0 in
// a byte. With seed 0, byte 0 is 0 but byte 256 is 1. A shorter pattern with the same seed is the
// start of a longer one.
inline Bytes pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + seed + (i >> 8));
    return b;
}

inline void write_file(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A file that is missing reads as empty, so a comparison fails without an exception.
inline Bytes read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A data folder and an overlay folder (not yet created) under the test's
// own temporary folder.
class DosTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int serial = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Names of parameterised tests contain slashes, which would make further folders.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id and the counter keep apart tests that run at the same time or are
        // repeated.
        root_ = fs::temp_directory_path() /
                ("kl-dos-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + "-" + name);
        fs::remove_all(root_);
        data_ = root_ / "data";
        overlay_ = root_ / "user" / "share" / "kestralunde";
        fs::create_directories(data_);
        write_file(data_ / "G.BIN", g_);
        write_file(data_ / "a.bin", pattern(100, 3));
        write_file(data_ / "Ten.Bin", pattern(10, 9));
        // Outside the data folder but really there, so a refusal of a path to it is not just a
        // missing file.
        write_file(root_ / "SECRET.BIN", pattern(5, 1));
        fs::create_directories(data_ / "SUB");
        write_file(data_ / "SUB" / "X.BIN", pattern(5, 2));
        dos_.set_folder(data_, overlay_);
        dos_.reset();
        dos_.set_data_read_only(false);
        dos_.set_host_hook({});
        lines_.clear();
        dos_.set_reporter([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        // Closes the drive's open files before their folder is removed.
        dos_.reset();
        std::error_code ec;
        // A test may have taken the write bits away, and without them on the folder its files
        // could not be deleted.
        fs::permissions(data_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& e : fs::directory_iterator(data_, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }

    // Takes the registers by value, so the caller's set stays as it was and can be used again.
    Regs call(Regs r) {
        dos_.int21(r);
        return r;
    }
    Regs open(const std::string& name, uint8_t mode = 2) {
        // Kept in a member because the registers handed back still point to the text.
        name_ = name;
        Regs r;
        r.ax = uint16_t(0x3D00 | mode);
        r.data = name_.data();
        return call(r);
    }
    // A refusal is recorded but does not stop the test; the value returned is then the error code.
    uint16_t open_ok(const std::string& name, uint8_t mode = 2) {
        Regs r = open(name, mode);
        EXPECT_FALSE(r.carry) << name << " AX=" << r.ax;
        return r.ax;
    }
    Regs read(uint16_t h, void* buf, uint16_t n) {
        Regs r;
        r.ax = 0x3F00, r.bx = h, r.cx = n, r.data = buf;
        return call(r);
    }
    Regs write(uint16_t h, const void* buf, uint16_t n) {
        Regs r;
        r.ax = 0x4000, r.bx = h, r.cx = n, r.data = const_cast<void*>(buf);
        return call(r);
    }
    Regs seek(uint16_t h, uint8_t origin, int32_t offset) {
        Regs r;
        r.ax = uint16_t(0x4200 | origin), r.bx = h;
        // The signed offset is split over CX:DX, -3 becoming FFFFh and FFFDh.
        r.cx = uint16_t(uint32_t(offset) >> 16), r.dx = uint16_t(offset);
        return call(r);
    }
    Regs close(uint16_t h) {
        Regs r;
        r.ax = 0x3E00, r.bx = h;
        return call(r);
    }
    // Opens, seeks, reads n bytes and closes, as the game does.
    Bytes read_at(const std::string& name, int32_t at, uint16_t n) {
        uint16_t h = open_ok(name);
        seek(h, 0, at);
        Bytes b(n);
        Regs r = read(h, b.data(), n);
        EXPECT_FALSE(r.carry);
        // Cut to the count in AX, so a short read shows in the size.
        b.resize(r.ax);
        close(h);
        return b;
    }
    // The progress record's write: 2 bytes at 40960 of G.BIN.
    Regs save_progress(uint16_t value) {
        uint16_t h = open_ok("G.BIN");
        seek(h, 0, 40960);
        uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
        Regs r = write(h, b, 2);
        close(h);
        // The registers of the write, not those of the close after it.
        return r;
    }
    Bytes g_with(uint16_t value) const {
        Bytes b = g_;
        b[40960] = uint8_t(value), b[40961] = uint8_t(value >> 8);
        return b;
    }

    // The interrupt table, 256 vectors of 4 bytes. It is declared before the drive and so is
    // zeroed by the time the drive gets it.
    uint8_t memory_[1024] = {};
    DosDrive dos_{memory_};
    fs::path root_, data_, overlay_;
    std::string name_;
    std::vector<std::string> lines_;  // what the drive said on the terminal
    // 40960 bytes and the two of the progress record at the end.
    const Bytes g_ = pattern(40962, 0);
};

}  // namespace pc::dos_test
