#include "pc/ega.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <random>
#include <string>

namespace pc {
namespace {

// These are index ports. The data port of each is one higher, so a graphics controller value goes
// to 0x3CF.
constexpr uint16_t kSeq = 0x3C4, kGc = 0x3CE, kCrtc = 0x3D4;

// How the game writes a register: index, then value, to the next port.
void out16(Ega& ega, uint16_t port, uint8_t index, uint8_t value) {
    // The index has to go first: the data port writes to whichever register the index selected
    // last.
    ega.port_write(port, index);
    ega.port_write(uint16_t(port + 1), value);
}

// Pixel 0 is the leftmost and sits in bit 7. Plane p supplies bit p of the colour, so a byte of
// 0x80 in planes 0 and 2 alone makes pixel 0 colour 5.
int colour_at(const Ega& ega, uint16_t offset, int pixel) {
    int c = 0;
    for (int p = 0; p < 4; ++p) c |= ((ega.plane(p, offset) >> (7 - pixel)) & 1) << p;
    return c;
}

// The inverse of `colour_at()`. It assigns through the reference `plane()` returns, so no mask,
// write mode or latch takes part. Colours {3, 5, 3, 0, 15, 3, 7, 12} put 0xEE in plane 0, one bit
// for each odd colour.
void set_colours(Ega& ega, uint16_t offset, const int (&colours)[8]) {
    for (int p = 0; p < 4; ++p) {
        uint8_t b = 0;
        for (int k = 0; k < 8; ++k) b |= ((colours[k] >> p) & 1) << (7 - k);
        ega.plane(p, offset) = b;
    }
}

class EgaTest : public ::testing::Test {
protected:
    std::unique_ptr<Ega> ega_ = std::make_unique<Ega>();
    // Has to stay declared after `ega_`: members are initialised in declaration order, and this
    // one dereferences the pointer.
    Ega& ega = *ega_;
};

// --- write modes ---------------------------------------------------------

struct WriteCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    uint8_t mode;      // GC 5
    uint8_t function;  // GC 3 bits 3-4 (0 replace, 1 AND, 2 OR, 3 XOR)
    uint8_t rotate;    // GC 3 bits 0-2
    // GC 0, GC 1, GC 8 and sequencer 2. The bit mask has one bit per pixel; the other three have
    // one bit per plane, plane 0 lowest.
    uint8_t set_reset, enable_set_reset, bit_mask, map_mask;
    uint8_t cpu;
    // Destination bytes of planes 0 to 3 after the write.
    uint8_t expected[4];
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of a dump of
// the struct's bytes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// Latches come from a source byte {F0, CC, AA, 0F}; the destination byte
// holds {11, 22, 33, 44} before the write, so a plane shut out by the map
// mask keeps 11..44 while a pixel shut out by the bit mask takes the latch.
constexpr uint16_t kSource = 100, kDest = 5000;
// These four bytes and the four below all differ, so a result taken from the wrong plane, or from
// the destination instead of the latch, shows up.
constexpr uint8_t kLatch[4] = {0xF0, 0xCC, 0xAA, 0x0F};
constexpr uint8_t kDestBefore[4] = {0x11, 0x22, 0x33, 0x44};

// Two rows traced. m0_rotate_then_and: 0x1F rotated right by 4 is 0xF1, and ANDed with the latches
// F0, CC, AA, 0F it gives F0, C0, A0, 01. m2_one_pixel: colour 9 has bits 0 and 3, and mask 0x80
// lets only pixel 0 change, so plane 1 loses bit 7 (CC to 4C) while plane 3 gains it (0F to 8F).
const WriteCase kWriteCases[] = {
    // Write mode 0
    {"m0_replace_cpu", 0, 0, 0, 0x0, 0x0, 0xFF, 0xF, 0x5A, {0x5A, 0x5A, 0x5A, 0x5A}},
    {"m0_set_reset_all", 0, 0, 0, 0x5, 0xF, 0xFF, 0xF, 0x00, {0xFF, 0x00, 0xFF, 0x00}},
    {"m0_set_reset_partial_mask", 0, 0, 0, 0xA, 0xF, 0x0F, 0xF, 0x77, {0xF0, 0xCF, 0xA0, 0x0F}},
    {"m0_set_reset_some_planes", 0, 0, 0, 0x1, 0x3, 0xFF, 0xF, 0x3C, {0xFF, 0x00, 0x3C, 0x3C}},
    {"m0_and", 0, 1, 0, 0x0, 0x0, 0xFF, 0xF, 0x3C, {0x30, 0x0C, 0x28, 0x0C}},
    {"m0_or", 0, 2, 0, 0x0, 0x0, 0xFF, 0xF, 0x3C, {0xFC, 0xFC, 0xBE, 0x3F}},
    {"m0_xor", 0, 3, 0, 0x0, 0x0, 0xFF, 0xF, 0x3C, {0xCC, 0xF0, 0x96, 0x33}},
    {"m0_xor_set_reset", 0, 3, 0, 0xF, 0xF, 0xFF, 0xF, 0x00, {0x0F, 0x33, 0x55, 0xF0}},
    {"m0_or_partial_mask", 0, 2, 0, 0x0, 0x0, 0x0F, 0xF, 0x11, {0xF1, 0xCD, 0xAB, 0x0F}},
    {"m0_rotate_1", 0, 0, 1, 0x0, 0x0, 0xFF, 0xF, 0x81, {0xC0, 0xC0, 0xC0, 0xC0}},
    {"m0_rotate_3", 0, 0, 3, 0x0, 0x0, 0xFF, 0xF, 0x01, {0x20, 0x20, 0x20, 0x20}},
    {"m0_rotate_7", 0, 0, 7, 0x0, 0x0, 0xFF, 0xF, 0x81, {0x03, 0x03, 0x03, 0x03}},
    {"m0_rotate_not_for_set_reset", 0, 0, 5, 0x6, 0xF, 0xFF, 0xF, 0x01, {0x00, 0xFF, 0xFF, 0x00}},
    {"m0_rotate_then_and", 0, 1, 4, 0x0, 0x0, 0xFF, 0xF, 0x1F, {0xF0, 0xC0, 0xA0, 0x01}},
    {"m0_map_mask", 0, 0, 0, 0x0, 0x0, 0xFF, 0x5, 0x5A, {0x5A, 0x22, 0x5A, 0x44}},
    {"m0_map_mask_none", 0, 0, 0, 0xF, 0xF, 0xFF, 0x0, 0x5A, {0x11, 0x22, 0x33, 0x44}},
    {"m0_map_mask_high_bits_ignored", 0, 0, 0, 0x0, 0x0, 0xFF, 0xF8, 0x5A, {0x11, 0x22, 0x33, 0x5A}},
    {"m0_bit_mask_zero_gives_latches", 0, 0, 0, 0x0, 0x0, 0x00, 0xF, 0x5A, {0xF0, 0xCC, 0xAA, 0x0F}},
    // Write mode 1: the latches, whatever the CPU byte and the other registers
    {"m1_copy", 1, 0, 0, 0x0, 0x0, 0xFF, 0xF, 0x5A, {0xF0, 0xCC, 0xAA, 0x0F}},
    {"m1_ignores_mask_function_sr", 1, 3, 2, 0xF, 0xF, 0x0F, 0xF, 0x5A, {0xF0, 0xCC, 0xAA, 0x0F}},
    {"m1_map_mask", 1, 0, 0, 0x0, 0x0, 0xFF, 0x6, 0x5A, {0x11, 0xCC, 0xAA, 0x44}},
    // Write mode 2: CPU bits 0-3 are the colour
    {"m2_one_pixel", 2, 0, 0, 0x0, 0x0, 0x80, 0xF, 0x09, {0xF0, 0x4C, 0x2A, 0x8F}},
    {"m2_high_bits_ignored", 2, 0, 0, 0x0, 0x0, 0xFF, 0xF, 0xF6, {0x00, 0xFF, 0xFF, 0x00}},
    {"m2_ignores_rotate_and_sr", 2, 0, 3, 0x0, 0xF, 0xFF, 0xF, 0x0F, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"m2_and", 2, 1, 0, 0x0, 0x0, 0xFF, 0xF, 0x05, {0xF0, 0x00, 0xAA, 0x00}},
    {"m2_or", 2, 2, 0, 0x0, 0x0, 0xFF, 0xF, 0x0A, {0xF0, 0xFF, 0xAA, 0xFF}},
    {"m2_xor_partial_mask", 2, 3, 0, 0x0, 0x0, 0x3C, 0xF, 0x0F, {0xCC, 0xF0, 0x96, 0x33}},
    {"m2_map_mask", 2, 0, 0, 0x0, 0x0, 0xFF, 0x1, 0x0F, {0xFF, 0x22, 0x33, 0x44}},
};

class EgaWriteTest : public ::testing::TestWithParam<WriteCase> {
protected:
    std::unique_ptr<Ega> ega_ = std::make_unique<Ega>();
};

// Sets every register the formulas use, even those the row's mode should ignore, so a mode that
// wrongly consults one gives a wrong byte.
TEST_P(EgaWriteTest, StoresTheFormulaOfItsMode) {
    const WriteCase& c = GetParam();
    Ega& ega = *ega_;
    for (int p = 0; p < 4; ++p) {
        ega.plane(p, kSource) = kLatch[p];
        ega.plane(p, kDest) = kDestBefore[p];
    }
    // Called for its side effect: it loads the four latches from the source. The returned byte is
    // not needed.
    ega.read(kSource);
    out16(ega, kGc, 0, c.set_reset);
    out16(ega, kGc, 1, c.enable_set_reset);
    // The function goes above the three rotate bits: XOR with a rotate of 2 is 0x1A.
    out16(ega, kGc, 3, uint8_t(c.function << 3 | c.rotate));
    out16(ega, kGc, 5, c.mode);
    out16(ega, kGc, 8, c.bit_mask);
    out16(ega, kSeq, 2, c.map_mask);
    ega.write(kDest, c.cpu);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(ega.plane(p, kDest), c.expected[p]) << "plane " << p;
        // The destination held other bytes than the latches, so a write that reloaded them from
        // there would be caught.
        EXPECT_EQ(ega.latch(p), kLatch[p]) << "latch " << p << " changed by a write";
    }
}

// The lambda names each instance after its row instead of its number, so one row can be picked
// with a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, EgaWriteTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The graphics controller's and the map mask's registers, and what a write
// of `cpu` stores in plane p over its byte `before` with latch `l`: the
// per-plane formulas, written plainly.
struct WriteRegisters {
    uint8_t sr, esr, gc3, mode, mask, map;

    void program(Ega& ega) const {
        out16(ega, kGc, 0, sr);
        out16(ega, kGc, 1, esr);
        out16(ega, kGc, 3, gc3);
        out16(ega, kGc, 5, mode);
        out16(ega, kGc, 8, mask);
        out16(ega, kSeq, 2, map);
    }
    uint8_t stored(int p, uint8_t cpu, uint8_t l, uint8_t before) const {
        if (!(map >> p & 1) || (mode & 3) == 3) return before;
        const int rot = gc3 & 7;
        const uint8_t rotated = uint8_t((cpu >> rot) | (cpu << (8 - rot)));
        uint8_t a = 0;
        if ((mode & 3) == 0) a = (esr >> p & 1) ? ((sr >> p & 1) ? 0xFF : 0) : rotated;
        if ((mode & 3) == 2) a = (cpu >> p & 1) ? 0xFF : 0;
        uint8_t alu = a;
        switch (gc3 >> 3 & 3) {
            case 1: alu = a & l; break;
            case 2: alu = a | l; break;
            case 3: alu = a ^ l; break;
        }
        return (mode & 3) == 1 ? l : uint8_t((alu & mask) | (l & ~mask));
    }
};

// The per-plane formulas against the engine's for many random register
// settings.
TEST_F(EgaTest, WriteModesMatchThePlaneFormulasForRandomRegisters) {
    std::mt19937 rng(12345);
    auto byte = [&] { return uint8_t(rng()); };
    for (int i = 0; i < 20000; ++i) {
        const uint16_t src = uint16_t(rng()), dst = uint16_t(rng());
        uint8_t latch[4], before[4];
        for (int p = 0; p < 4; ++p) ega.plane(p, src) = latch[p] = byte();
        for (int p = 0; p < 4; ++p) before[p] = ega.plane(p, dst);
        if (src == dst) continue;
        const WriteRegisters r{uint8_t(byte() & 15), uint8_t(byte() & 15), uint8_t(byte() & 31),
                               uint8_t(byte() % 3), byte(), uint8_t(byte() & 15)};
        const uint8_t cpu = byte();
        ega.read(src);
        r.program(ega);
        ega.write(dst, cpu);
        for (int p = 0; p < 4; ++p)
            ASSERT_EQ(ega.plane(p, dst), r.stored(p, cpu, latch[p], before[p]))
                << "case " << i << " plane " << p;
    }
}

// The runs (REP STOSB, and a repeated read and write) work out once what
// their writes may change: against the formulas byte by byte, in every
// write mode (3 stores nothing) and function, with any masks, across the
// end of the planes, and with the frame marked changed exactly when a byte
// changed. A read-write run leaves the last byte's latches.
TEST_F(EgaTest, RunsMatchThePlaneFormulasForRandomRegisters) {
    std::mt19937 rng(4242);
    auto byte = [&] { return uint8_t(rng()); };
    for (int i = 0; i < 4000; ++i) {
        const bool reads = i % 2 == 1;
        const uint16_t count = uint16_t(rng() % 24), src = uint16_t(rng() % 65536);
        // Every tenth run from the last bytes of the planes on.
        const uint16_t first = i % 10 == 0 ? uint16_t(65536 - rng() % 12) : uint16_t(rng() % 65536);
        uint8_t latch[4];
        for (int p = 0; p < 4; ++p) latch[p] = ega.plane(p, src) = byte();
        // Runs of like bytes, as the view has them, now and then.
        const bool like = rng() % 4 == 0;
        for (uint16_t k = 0; k < count; ++k)
            for (int p = 0; p < 4; ++p)
                if (uint16_t(first + k) != src) ega.plane(p, uint16_t(first + k)) = like ? latch[p] : byte();
        uint8_t before[24][4];
        for (uint16_t k = 0; k < count; ++k)
            for (int p = 0; p < 4; ++p) before[k][p] = ega.plane(p, uint16_t(first + k));
        const WriteRegisters r{uint8_t(byte() & 15), uint8_t(byte() & 15), uint8_t(byte() & 31),
                               uint8_t(byte() % 4), byte(), uint8_t(byte() & 15)};
        const uint8_t cpu = byte();
        ega.read(src);
        r.program(ega);
        out16(ega, kGc, 5, uint8_t(r.mode | (byte() & 0x08)));  // read mode 1 now and then
        ega.latch_frame(true);
        if (reads) ega.read_write_run(first, count, cpu);
        else ega.write_run(first, count, cpu);
        SCOPED_TRACE(testing::Message() << "case " << i << (reads ? ", read-write" : ", write") << " run of "
                                        << count << " from " << first << ", write mode " << (r.mode & 3));
        const Ega& after = ega;  // reads that mark nothing
        bool changed = false;
        for (uint16_t k = 0; k < count; ++k) {
            const uint16_t at = uint16_t(first + k);
            for (int p = 0; p < 4; ++p) {
                const uint8_t l = reads ? before[k][p] : latch[p];
                const uint8_t want = r.stored(p, cpu, l, before[k][p]);
                changed = changed || want != before[k][p];
                ASSERT_EQ(after.plane(p, at), want) << "byte " << k << " plane " << p;
            }
        }
        for (int p = 0; p < 4; ++p)
            ASSERT_EQ(ega.latch(p), reads && count > 0 ? before[count - 1][p] : latch[p]) << "latch " << p;
        ASSERT_EQ(ega.changed_since_frame(), changed);
    }
}

// --- what the game's drawing relies on ----------------------------------

TEST_F(EgaTest, SetResetFillPaintsEveryPixelWithoutARead) {
    // Enabling set/reset for all four planes replaces the CPU byte. No read is needed because the
    // test counts on a new `Ega` having a full bit mask, which leaves no latch bit in the result.
    out16(ega, kGc, 1, 0x0F);
    for (int colour = 0; colour < 16; ++colour) {
        out16(ega, kGc, 0, uint8_t(colour));
        // Offsets 7, 47, 87 and so on are separate bytes, so no fill covers an earlier one.
        const uint16_t at = uint16_t(40 * colour + 7);
        ega.write(at, uint8_t(0xA5 ^ colour));  // the byte written does not matter
        for (int k = 0; k < 8; ++k) EXPECT_EQ(colour_at(ega, at, k), colour) << "pixel " << k;
    }
}

TEST_F(EgaTest, SpanStartChangesOnlyMaskedPixels) {
    const int before[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int p = 0; p < 8; ++p) {
        // Restores the byte, since the previous round painted part of it with colour 13.
        set_colours(ega, 321, before);
        out16(ega, kGc, 1, 0x0F);
        out16(ega, kGc, 0, 13);
        // Keeps pixels p to 7 writable. For p = 3 the mask is 0x1F: pixels 0 to 2 stay 1, 2, 3 and
        // the rest become 13.
        out16(ega, kGc, 8, uint8_t(0xFF >> p));
        // Pixels outside the mask are written back from the latches, so these must hold this
        // byte's old colours first.
        ega.read(321);
        ega.write(321, 0);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(colour_at(ega, 321, k), k >= p ? 13 : before[k]) << "start " << p << " pixel " << k;
    }
}

TEST_F(EgaTest, WriteModeTwoWithOneBitMaskSetsOnePixel) {
    const int before[8] = {15, 0, 9, 6, 3, 12, 5, 10};
    out16(ega, kGc, 5, 2);
    out16(ega, kGc, 1, 0x0F);  // as the game leaves it; mode 2 ignores it
    for (int k = 0; k < 8; ++k) {
        for (int colour = 0; colour < 16; ++colour) {
            set_colours(ega, 8000, before);
            out16(ega, kGc, 8, uint8_t(0x80 >> k));
            ega.read(8000);
            // The high four bits are set on purpose: colour 5 goes out as 0xF5 and must still come
            // out as 5.
            ega.write(8000, uint8_t(0xF0 | colour));
            for (int j = 0; j < 8; ++j)
                ASSERT_EQ(colour_at(ega, 8000, j), j == k ? colour : before[j])
                    << "pixel " << k << " colour " << colour;
        }
    }
}

TEST_F(EgaTest, WriteModeOneCopiesAllPlanes) {
    // The bytes differ by plane and by offset: plane 0 gets 11 and 12 (hex), plane 3 gets 44 and
    // 45. A swapped plane or a late latch load cannot pass.
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 2; ++i) ega.plane(p, uint16_t(16400 + i)) = uint8_t(0x11 * (p + 1) + i);
    out16(ega, kGc, 5, 1);
    for (int i = 0; i < 2; ++i) {
        // The latches hold one offset at a time, so each byte needs its own read directly before
        // its write. That single write then stores all four planes.
        ega.read(uint16_t(16400 + i));
        ega.write(uint16_t(8000 + 1566 + i), 0);
    }
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(ega.plane(p, uint16_t(9566 + i)), uint8_t(0x11 * (p + 1) + i));
}

// --- reads and latches ---------------------------------------------------

TEST_F(EgaTest, ReadModeZeroReturnsTheSelectedPlaneAndLoadsAllLatches) {
    const uint8_t bytes[4] = {0x12, 0x34, 0x56, 0x78};
    // 0xFFFF is the last offset of a plane, so this also checks the upper end of the address
    // range.
    for (int p = 0; p < 4; ++p) ega.plane(p, 0xFFFF) = bytes[p];
    for (int map = 0; map < 4; ++map) {
        out16(ega, kGc, 4, uint8_t(map));
        EXPECT_EQ(ega.read(0xFFFF), bytes[map]);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(ega.latch(p), bytes[p]);
        // Offset 0 was never filled, so this zeroes the latches. The next round's check then
        // proves that its own read loaded them.
        ega.read(0);  // other latches in between
        EXPECT_EQ(ega.latch(map), 0);
    }
}

// `compare` goes to GC 2 and `dont_care` to GC 7. Despite the name, a set bit in `dont_care` means
// that the plane is compared; 0 leaves it out.
struct CompareCase {
    uint8_t compare, dont_care, expected;
};

TEST_F(EgaTest, ReadModeOneComparesColours) {
    const int colours[8] = {3, 5, 3, 0, 15, 3, 7, 12};
    set_colours(ega, 77, colours);
    // A result bit is 1 where the pixel matches, pixel 0 in bit 7. For {3, 0x3} the colours 3, 3,
    // 15, 3, 7 at pixels 0, 2, 4, 5, 6 match, giving 10101110, or 0xAE.
    const CompareCase cases[] = {
        {3, 0xF, 0xA4},  // pixels of colour 3
        {0, 0xF, 0x10},  // colour 0
        {3, 0x3, 0xAE},  // low two bits 11: colours 3, 15, 7
        {0xC, 0xC, 0x09},  // high two bits 11: colours 15, 12
        {9, 0x0, 0xFF},  // nothing compared
        {1, 0xF, 0x00},  // no pixel of colour 1
        {0xF3, 0xF, 0xA4},  // high bits of the compare register ignored
    };
    // Bit 3 selects read mode 1; the write mode bits stay 0.
    out16(ega, kGc, 5, 0x08);
    for (const CompareCase& c : cases) {
        out16(ega, kGc, 2, c.compare);
        out16(ega, kGc, 7, c.dont_care);
        EXPECT_EQ(ega.read(77), c.expected) << "compare " << int(c.compare) << " dont care "
                                            << int(c.dont_care);
        // A compare read returns no plane byte, yet it must load the latches like a plain read.
        for (int p = 0; p < 4; ++p) EXPECT_EQ(ega.latch(p), ega.plane(p, 77));
    }
}

TEST_F(EgaTest, WritesNeverChangeTheLatches) {
    // The cast drops the bits shifted out, so the planes get 81, 02, 04, 08 (hex).
    for (int p = 0; p < 4; ++p) ega.plane(p, 10) = uint8_t(0x81 << p);
    // The only read in the test: every check below sees these latches, even after the first write
    // has changed the byte they came from.
    ega.read(10);
    for (uint8_t mode = 0; mode < 3; ++mode) {
        out16(ega, kGc, 5, mode);
        ega.write(10, 0x00);  // the byte the latches came from
        ega.write(11, 0xFF);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(ega.latch(p), uint8_t(0x81 << p));
    }
}

// --- registers -----------------------------------------------------------

TEST_F(EgaTest, SetModeLeavesTheBiosRegisters) {
    // Disturbs a plane and several registers first, so that the checks cannot pass merely because
    // nothing had changed since construction.
    ega.plane(2, 1234) = 0x55;
    out16(ega, kGc, 8, 0x01);
    out16(ega, kGc, 5, 0x0A);
    out16(ega, kSeq, 2, 0x03);
    out16(ega, kCrtc, 0x0C, 0x1F);
    const uint8_t odd[17] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    ega.set_palette(odd);
    ega.set_mode_0d();
    EXPECT_EQ(ega.plane(2, 1234), 0);
    // Indexed by register number: compare all four planes in GC 7, and let every pixel through in
    // GC 8.
    const uint8_t gc_defaults[9] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF};
    for (uint8_t i = 0; i < 9; ++i) {
        // Writes just the index, then reads the data port, so checking a register does not alter
        // it.
        ega.port_write(kGc, i);
        EXPECT_EQ(ega.port_read(kGc + 1), gc_defaults[i]) << "GC " << int(i);
    }
    ega.port_write(kSeq, 2);
    EXPECT_EQ(ega.port_read(kSeq + 1), 0x0F);
    EXPECT_EQ(ega.start_address(), 0);
    EXPECT_EQ(ega.shown_start(), 0);
    // Colours 8 to 15 use 0x10 to 0x17, not 0x08 to 0x0F, as bit 4 is the one that brightens here.
    // The last entry is the border.
    const uint8_t palette[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10,
                                 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x00};
    for (int i = 0; i < 17; ++i) EXPECT_EQ(ega.palette(i), palette[i]) << "register " << i;
    // And the write path works as those registers say: plain replace.
    ega.write(50, 0x3C);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(ega.plane(p, 50), 0x3C);
}

TEST_F(EgaTest, SetModeCanKeepThePlanes) {
    ega.plane(3, 40000) = 0x99;
    out16(ega, kGc, 8, 0x01);
    // Passing false spares the planes only; the registers still go back to their defaults, as the
    // bit mask shows.
    ega.set_mode_0d(false);
    EXPECT_EQ(ega.plane(3, 40000), 0x99);
    ega.port_write(kGc, 8);
    EXPECT_EQ(ega.port_read(kGc + 1), 0xFF);
}

TEST_F(EgaTest, IndexPortKeepsItsValue) {
    ega.port_write(kGc, 8);
    ega.port_write(kGc + 1, 0x80);
    // The index is not written again: it must survive data writes, so one selection serves several
    // values.
    ega.port_write(kGc + 1, 0x40);  // same register again
    EXPECT_EQ(ega.port_read(kGc), 8);
    EXPECT_EQ(ega.port_read(kGc + 1), 0x40);
    ega.read(0);
    ega.write(0, 0xFF);  // latches 0, so only the masked pixel is set
    EXPECT_EQ(ega.plane(0, 0), 0x40);
    ega.port_write(kCrtc, 0x0D);
    ega.port_write(kCrtc + 1, 0x40);
    ega.port_write(kCrtc + 1, 0x41);
    // 0x0D is the low byte of the address. The high byte was not touched and stays 0.
    EXPECT_EQ(ega.start_address(), 0x0041);
}

// --- scan-out ------------------------------------------------------------

TEST_F(EgaTest, StartAddressTakesEffectOnlyWhenLatched) {
    // High byte 0x1F and low byte 0x40 make 0x1F40 = 8000, which is 200 lines of 40 bytes: the
    // start of page 1.
    out16(ega, kCrtc, 0x0C, 0x1F);
    out16(ega, kCrtc, 0x0D, 0x40);
    EXPECT_EQ(ega.start_address(), 0x1F40);
    EXPECT_EQ(ega.shown_start(), 0);
    ega.plane(0, 8000) = 0x80;  // top-left pixel of page 1, colour 1
    auto picture = std::make_unique<Picture>();
    // Not latched yet, so this still shows page 0, which is empty.
    ega.scan_out(*picture);
    EXPECT_EQ((*picture)[0], 0x000000u);
    ega.latch_start_address();
    EXPECT_EQ(ega.shown_start(), 0x1F40);
    ega.scan_out(*picture);
    EXPECT_EQ((*picture)[0], 0x0000AAu);
}

TEST_F(EgaTest, ScanOutLinesWrapWithinThePlane) {
    // Start 40 bytes before the end: line 0 is the plane's last 40 bytes,
    // line 1 its first 40.
    for (int i = 0; i < 40; ++i) {
        ega.plane(1, uint16_t(0xFFD8 + i)) = 0xFF;  // colour 2 on line 0
        ega.plane(2, uint16_t(i)) = 0xFF;           // colour 4 on line 1
    }
    ega.plane(3, 40 * 10 + 39) = 0x01;  // colour 8: line 11, last pixel
    // 0xFFD8 is 65536 - 40.
    out16(ega, kCrtc, 0x0C, 0xFF);
    out16(ega, kCrtc, 0x0D, 0xD8);
    ega.latch_start_address();
    auto picture = std::make_unique<Picture>();
    ega.scan_out(*picture);
    for (int x = 0; x < kScreenWidth; ++x) {
        ASSERT_EQ((*picture)[x], 0x00AA00u) << x;
        ASSERT_EQ((*picture)[kScreenWidth + x], 0xAA0000u) << x;
    }
    EXPECT_EQ((*picture)[11 * kScreenWidth + 319], 0x555555u);
    EXPECT_EQ((*picture)[11 * kScreenWidth + 318], 0x000000u);
}

TEST_F(EgaTest, ScanOutShowsEveryPixelInPlaceWithTheDefaultPalette) {
    // Colour of (x, y) = (x + 3y) mod 16, drawn through write mode 2.
    out16(ega, kGc, 5, 2);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            // 40 bytes per line and 8 pixels per byte: pixel (319, 199) is in byte 7999.
            const uint16_t at = uint16_t(40 * y + x / 8);
            out16(ega, kGc, 8, uint8_t(0x80 >> (x % 8)));
            // Needed before every pixel: the write stores the whole byte, and the other seven
            // pixels come from the latches. Without it, pixels drawn earlier in this byte would be
            // lost.
            ega.read(at);
            ega.write(at, uint8_t((x + 3 * y) % 16));
        }
    // Colours as 0xRRGGBB, by pixel colour. Pixel (5, 2) has colour 11 and must show 0x55FFFF.
    const uint32_t cga16[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    auto picture = std::make_unique<Picture>();
    ega.scan_out(*picture);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            ASSERT_EQ((*picture)[y * kScreenWidth + x], cga16[(x + 3 * y) % 16]) << x << "," << y;
}

// --- frames --------------------------------------------------------------

TEST_F(EgaTest, AFrameIsTakenOnlyWhenWhatItShowsChanged) {
    const uint8_t palette[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10,
                                 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x00};
    EXPECT_TRUE(ega.latch_frame(true)) << "a renewed frame always counts";
    EXPECT_FALSE(ega.latch_frame(false)) << "nothing written";
    ega.read(10);
    ega.write(10, 0);  // write mode 0: zero over zero
    EXPECT_FALSE(ega.changed_since_frame()) << "a write that stores what was there";
    ega.write(8000, 0xFF);  // the first byte of page 1, not shown
    EXPECT_TRUE(ega.changed_since_frame());
    EXPECT_FALSE(ega.latch_frame(false));
    ega.write(7999, 0x01);  // the last byte shown: line 199, pixel 319
    EXPECT_TRUE(ega.latch_frame(false));
    ega.set_palette(palette);  // the default again
    EXPECT_FALSE(ega.latch_frame(false));
    uint8_t brown[17];
    std::copy(palette, palette + 17, brown);
    brown[15] = 0x06;
    ega.set_palette(brown);
    EXPECT_TRUE(ega.latch_frame(false));
    // The start address counts once latched, as on the monitor.
    out16(ega, kCrtc, 0x0D, 0x40);
    out16(ega, kCrtc, 0x0C, 0x1F);
    EXPECT_FALSE(ega.latch_frame(false));
    ega.latch_start_address();
    EXPECT_TRUE(ega.latch_frame(false)) << "page 1 is shown";
    ega.plane(2, 100) = 0x80;  // page 0 now, not shown
    EXPECT_FALSE(ega.latch_frame(false));
    EXPECT_TRUE(ega.latch_frame(true));
}

TEST_F(EgaTest, TheFramesPictureIsThePlanesAsTheyWereAtItsRetrace) {
    // Start 40 bytes before the end of the planes: line 0 is their last
    // 40 bytes, line 1 their first.
    out16(ega, kCrtc, 0x0C, 0xFF);
    out16(ega, kCrtc, 0x0D, 0xD8);
    ega.latch_start_address();
    ega.plane(0, 0xFFD8) = 0x80;     // (0, 0): colour 1
    ega.plane(1, 0) = 0x01;          // (7, 1): colour 2
    ega.plane(3, 40 * 198 + 39) = 0x01;  // (319, 199): colour 8
    // The capture point: planes, palette and start address as they are now make the picture.
    ASSERT_TRUE(ega.latch_frame(false));
    ega.plane(0, 0xFFD8) = 0;  // after the retrace: the next frame's
    // Also changed after the capture, so the first picture must keep the default colours.
    uint8_t palette[17] = {};
    ega.set_palette(palette);
    auto picture = std::make_unique<Picture>();
    ega.scan_out_frame(*picture);
    EXPECT_EQ((*picture)[0], 0x0000AAu);
    EXPECT_EQ((*picture)[kScreenWidth + 7], 0x00AA00u);
    EXPECT_EQ((*picture)[kScreenWidth + 6], 0x000000u);
    EXPECT_EQ((*picture)[199 * kScreenWidth + 319], 0x555555u);
    // The cleared pixel and the new palette are first seen by this capture.
    ASSERT_TRUE(ega.latch_frame(false));
    ega.scan_out_frame(*picture);
    for (uint32_t px : *picture) ASSERT_EQ(px, 0x000000u) << "every register black";
}

// --- palette -------------------------------------------------------------

TEST(EgaPalette, GameValuesShowTheirTwoHundredLineColours) {
    struct Entry {
        uint8_t value;
        uint32_t rgb;
    };
    // Colour numbers 0..15 of the game, in order.
    const Entry game[16] = {
        {0x00, 0x000000}, {0x06, 0xAA5500}, {0x14, 0xFF5555}, {0x04, 0xAA0000},
        {0x01, 0x0000AA}, {0x16, 0xFFFF55}, {0x12, 0x55FF55}, {0x02, 0x00AA00},
        {0x00, 0x000000}, {0x11, 0x5555FF}, {0x05, 0xAA00AA}, {0x15, 0xFF55FF},
        {0x10, 0x555555}, {0x13, 0x55FFFF}, {0x07, 0xAAAAAA}, {0x17, 0xFFFFFF},
    };
    // Bits 0, 1 and 2 add 0xAA of blue, green and red, and bit 4 adds 0x55 to all three: 0x12
    // gives 0x55FF55. Value 0x06 is the exception, brown 0xAA5500 instead of 0xAAAA00.
    for (const Entry& e : game) EXPECT_EQ(Ega::rgb_of(e.value), e.rgb) << "value " << int(e.value);
    // Bits 3 and 5 (and 6, 7) are not seen by a 200-line monitor.
    EXPECT_EQ(Ega::rgb_of(0x3E), Ega::rgb_of(0x16));
    // 0x28 has only the unseen bits 3 and 5, so it is black; 0xC6 without bits 6 and 7 is 0x06.
    EXPECT_EQ(Ega::rgb_of(0x28), 0x000000u);
    EXPECT_EQ(Ega::rgb_of(0xC6), 0xAA5500u);

    auto ega = std::make_unique<Ega>();
    uint8_t table[17];
    for (int i = 0; i < 16; ++i) table[i] = game[i].value;
    table[16] = 0;
    ega->set_palette(table);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(ega->palette(i), game[i].value);
    // Pixel colour i on screen through register i.
    for (int x = 0; x < 16; ++x)
        for (int p = 0; p < 4; ++p)
            if (x >> p & 1) ega->plane(p, uint16_t(x / 8)) |= uint8_t(0x80 >> (x % 8));
    auto picture = std::make_unique<Picture>();
    ega->scan_out(*picture);
    // Pixel x was drawn in colour x, so its colour on screen comes from palette register x.
    for (int x = 0; x < 16; ++x) EXPECT_EQ((*picture)[x], game[x].rgb) << "colour " << x;
}

// Register 16 belongs to no pixel colour, so reading it back is how it is checked.
TEST(EgaPalette, BorderIsStored) {
    auto ega = std::make_unique<Ega>();
    uint8_t table[17] = {};
    table[16] = 0x14;
    ega->set_palette(table);
    EXPECT_EQ(ega->palette(16), 0x14);
}

}  // namespace
}  // namespace pc
