/*
 * Drives the DOS interrupt entry point with register sets, as a program would, and checks the
 * carry flag, AX, the buffers and the files left on the host. Most cases take the fixture's fresh
 * data folder and its one-call helpers, each of which loads a function number and gives back the
 * registers after the call. Handles, file pointers and injected failures live in the drive between
 * calls, so the order of calls within a case matters. The cases for a folder that cannot be
 * written run twice, once for each way of making it so.
 */
#include "pc/dos.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/dos_test_fixture.h"

namespace pc {
namespace {

using namespace dos_test;

// One refused open: the name as the program passes it, the access mode that goes into AL, and the
// DOS error expected in AX with carry set.
struct OpenCase {
    std::string name;
    uint8_t mode;
    uint16_t error;
};

TEST_F(DosTest, OpenRefusesBadNamesAndModesWithDosErrors) {
    const OpenCase cases[] = {
        {"NOPE.BIN", 2, 2},
        {"G.BIN", 3, 0x0C},
        {"G.BIN", 7, 0x0C},
        {"", 2, 2},
        {"TOOLONGNAME.BIN", 2, 2},
        {"G.BINS", 2, 2},
        {"A.B.BIN", 2, 2},
        {"G.BIN ", 2, 2},
        {"G*.BIN", 2, 2},
        {"SUB", 2, 5},  // a folder is refused, as DOS refuses one
        {"../SECRET.BIN", 2, 3},
        {"..", 2, 3},
        {"SUB/X.BIN", 2, 3},
        {"SUB\\X.BIN", 2, 3},
        {root_.string() + "/SECRET.BIN", 2, 3},
        {"C:G.BIN", 2, 3},
    };
    for (const auto& c : cases) {
        Regs r = open(c.name, c.mode);
        // The name is printed in quotes so that the empty one and the one with a trailing space
        // can be told apart in a failure.
        EXPECT_TRUE(r.carry) << '"' << c.name << '"';
        EXPECT_EQ(r.ax, c.error) << '"' << c.name << '"';
    }
}

// With the folder itself gone the error is 3, not the 2 that a missing file in an existing folder
// gives.
TEST_F(DosTest, MissingDataFolderIsPathNotFound) {
    dos_.set_folder(root_ / "nowhere", overlay_);
    Regs r = open("G.BIN");
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 3);
}

// The files on disk are spelled a.bin, Ten.Bin and G.BIN, so an exact match on a case-sensitive
// host would miss most of these. Their seeds 3, 9 and 0 tell from the first four bytes which file
// was opened.
TEST_F(DosTest, NamesMatchWithoutRegardToCase) {
    const struct {
        const char* name;
        Bytes first;
    } cases[] = {
        {"A.BIN", pattern(4, 3)}, {"a.bin", pattern(4, 3)}, {"A.bIn", pattern(4, 3)},
        {"ten.bin", pattern(4, 9)}, {"TEN.BIN", pattern(4, 9)}, {"g.bin", pattern(4, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(read_at(c.name, 0, 4), c.first) << c.name;
}

// Files take handles 5 to 19, so fifteen opens fill the table (5 + 14 = 19) and the sixteenth gets
// error 4, too many open files.
TEST_F(DosTest, HandlesStartAtFiveAndRunOut) {
    std::vector<uint16_t> handles;
    for (int i = 0; i < 15; ++i) handles.push_back(open_ok("G.BIN"));
    EXPECT_EQ(handles.front(), 5);
    EXPECT_EQ(handles.back(), 19);
    Regs r = open("G.BIN");
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 4);
    // Handle 7 is freed from the middle while its neighbours stay open, so the next open has to
    // search for the gap rather than count on.
    EXPECT_FALSE(close(7).carry);
    EXPECT_EQ(open_ok("G.BIN"), 7);  // the lowest free one again
}

TEST_F(DosTest, CallsOnHandlesNotOpenAreInvalidHandle) {
    uint16_t h = open_ok("G.BIN");
    EXPECT_FALSE(close(h).carry);
    uint8_t b[4];
    // Handles 3 and 4 lie between the console and the files and were not opened, h has just been
    // closed, and 99 is beyond the table.
    for (uint16_t bad : {uint16_t(3), uint16_t(4), h, uint16_t(99)}) {
        // A braced list is evaluated from left to right, so all four calls are made before the
        // first result is checked.
        for (Regs r : {close(bad), read(bad, b, 4), write(bad, b, 4), seek(bad, 0, 0)}) {
            EXPECT_TRUE(r.carry) << bad;
            EXPECT_EQ(r.ax, 6) << bad;
        }
    }
}

// What a stream given to the drive as the console received.
std::string contents(std::FILE* f) {
    // A stream that was written must be flushed or repositioned before it is read.
    std::fflush(f);
    std::rewind(f);
    std::string text;
    // c is an int so that a byte of FFh is not taken for EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
    return text;
}

TEST_F(DosTest, ConsoleHandlesWriteToTheHostAndReadNothing) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out && err);
    dos_.set_console(out, err);
    // CR and LF must reach the stream unchanged: all 18 bytes are counted in AX and found again in
    // err.
    const std::string message = "C.BIN is missing\r\n";
    Regs r = write(2, message.data(), uint16_t(message.size()));
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.ax, message.size());
    r = write(1, "to stdout", 9);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.ax, 9);
    // Handle 0 shares the stream of handle 1, which is why its text follows "to stdout" in out.
    EXPECT_EQ(write(0, "|con", 4).ax, 4) << "handle 0 is the console too";
    EXPECT_EQ(write(1, nullptr, 0).ax, 0);
    EXPECT_EQ(contents(err), message);
    EXPECT_EQ(contents(out), "to stdout|con");

    // The sevens show that a console read returning 0 bytes leaves the caller's buffer alone.
    uint8_t b[4] = {7, 7, 7, 7};
    for (uint16_t h : {0, 1, 2}) {
        r = read(h, b, 4);
        EXPECT_FALSE(r.carry) << h;
        EXPECT_EQ(r.ax, 0) << h << ": nothing typed";
        r = seek(h, 1, 100);
        EXPECT_FALSE(r.carry) << h;
        EXPECT_EQ(uint32_t(r.dx) << 16 | r.ax, 0u) << h << ": a device has no position";
    }
    EXPECT_EQ(Bytes(b, b + 4), Bytes(4, 7));
    // A null buffer was accepted above with a count of 0; with 3 bytes to fetch it is error 5.
    r = write(2, nullptr, 3);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 5);

    // Files keep their own range of handles.
    EXPECT_EQ(open_ok("G.BIN"), 5);
    dos_.reset();
    std::fclose(out);
    std::fclose(err);
}

TEST_F(DosTest, ClosedConsoleHandleIsInvalidUntilTheNextProgram) {
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(err);
    // Handle 1 gets no stream here, which the write to it below relies on.
    dos_.set_console(nullptr, err);
    EXPECT_FALSE(close(2).carry);
    // The read passes a null buffer and no count and still gets 6, so the handle is checked first.
    // The second close of handle 2 fails as well.
    for (Regs r : {write(2, "x", 1), read(2, nullptr, 0), close(2), seek(2, 0, 0)}) {
        EXPECT_TRUE(r.carry);
        EXPECT_EQ(r.ax, 6);
    }
    // The search for a free file handle starts at 5 even though 2 is free.
    EXPECT_EQ(open_ok("G.BIN"), 5) << "a closed console handle is no file handle";
    EXPECT_EQ(write(1, "y", 1).ax, 0) << "no stream: nothing written, no error";
    // The reset stands for the start of the next program: handle 2 is open again and still leads
    // to the stream given to set_console, where "z" arrives.
    dos_.reset();
    EXPECT_EQ(write(2, "z", 1).ax, 1);
    EXPECT_EQ(contents(err), "z");
    std::fclose(err);
}

TEST(DosConsole, GoesToTheProcessStreamsByDefault) {
    // Console output needs no interrupt table, so the drive is built without memory.
    DosDrive dos(nullptr);
    Regs r;
    r.ax = 0x4000, r.bx = 2, r.cx = 6, r.data = const_cast<char*>("error\n");
    ::testing::internal::CaptureStderr();
    dos.int21(r);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "error\n");
    // The registers are loaded anew because the first call returned its result in AX.
    r.ax = 0x4000, r.bx = 1, r.cx = 3, r.data = const_cast<char*>("out");
    ::testing::internal::CaptureStdout();
    dos.int21(r);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "out");
}

TEST_F(DosTest, AccessModeLimitsReadAndWrite) {
    uint8_t b[4] = {};
    // Both handles are on the same file, so a refusal can come only from the mode each was opened
    // with, not from the file.
    uint16_t ro = open_ok("TEN.BIN", 0);
    uint16_t wo = open_ok("TEN.BIN", 1);
    Regs r = write(ro, b, 4);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 5);
    r = read(wo, b, 4);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 5);
    EXPECT_EQ(read(ro, b, 4).ax, 4);
    EXPECT_EQ(write(wo, b, 4).ax, 4);
}

TEST_F(DosTest, ReadsAreShortAtEndOfFileAndZeroAtEnd) {
    uint16_t h = open_ok("TEN.BIN");
    Bytes buf(16, 0xEE);
    // The ten bytes are used up in turn: 4, then 6 of the 10 asked for, then 0 at the end. A count
    // of 0 is no error either.
    const struct {
        uint16_t ask, got;
    } steps[] = {{4, 4}, {10, 6}, {10, 0}, {0, 0}};
    size_t at = 0;
    Bytes all = pattern(10, 9);
    for (const auto& s : steps) {
        // EEh does not occur in the file, whose bytes run from 9 to 72, so a byte stored too far
        // shows up.
        std::fill(buf.begin(), buf.end(), 0xEE);
        Regs r = read(h, buf.data(), s.ask);
        EXPECT_FALSE(r.carry);
        // Stops the test here, since the later steps count on the pointer having moved by exactly
        // this much.
        ASSERT_EQ(r.ax, s.got);
        EXPECT_EQ(Bytes(buf.begin(), buf.begin() + s.got), Bytes(all.begin() + at, all.begin() + at + s.got));
        EXPECT_EQ(buf[s.got], 0xEE);  // nothing written past what was read
        at += s.got;
    }
}

TEST_F(DosTest, SeekOriginsAndPastTheEnd) {
    uint16_t h = open_ok("A.BIN");  // 100 bytes
    // Each step starts where the one before left the pointer: 10 + 5 = 15, 15 - 3 = 12, then 100 -
    // 1 = 99 from the end. 12345h needs more than 16 bits, so it checks DX as well as AX.
    const struct {
        uint8_t origin;
        int32_t offset;
        uint32_t pos;
    } steps[] = {
        {0, 10, 10}, {1, 5, 15}, {1, -3, 12}, {2, 0, 100}, {2, -1, 99},
        {0, 0x12345, 0x12345}, {1, -0x12345, 0}, {0, 200, 200},
    };
    for (const auto& s : steps) {
        Regs r = seek(h, s.origin, s.offset);
        EXPECT_FALSE(r.carry);
        // The new position comes back in DX:AX, for 12345h as DX = 1 and AX = 2345h.
        EXPECT_EQ(uint32_t(r.dx) << 16 | r.ax, s.pos) << int(s.origin) << " " << s.offset;
    }
    uint8_t b[4];
    Regs r = read(h, b, 4);  // at 200: nothing there, no error
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.ax, 0);
    // Puts the pointer at a known place before the seek with origin 3, which is refused with error
    // 1, invalid function.
    seek(h, 0, 12);
    r = seek(h, 3, 0);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 1);
    r = read(h, b, 1);  // the bad seek left the pointer alone
    EXPECT_EQ(b[0], pattern(100, 3)[12]);
}

TEST_F(DosTest, WritePastTheEndFillsWithZerosAndZeroCountSetsLength) {
    uint16_t h = open_ok("TEN.BIN");
    // Ten bytes past the end of a ten-byte file: bytes 10 to 19 become zeros, the two written
    // follow, and the length is 22.
    seek(h, 0, 20);
    uint8_t b[2] = {0xAB, 0xCD};
    EXPECT_EQ(write(h, b, 2).ax, 2);
    Bytes expect = pattern(10, 9);
    expect.resize(20, 0);
    expect.push_back(0xAB), expect.push_back(0xCD);
    // The file is read back while the handle is still open, so a write must reach the host at once
    // and not wait for the close.
    EXPECT_EQ(read_file(data_ / "Ten.Bin"), expect);

    seek(h, 0, 5);
    Regs r = write(h, b, 0);  // truncates to the pointer
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(read_file(data_ / "Ten.Bin"), pattern(5, 9));
    seek(h, 0, 8);
    write(h, b, 0);  // and extends
    expect = pattern(5, 9);
    expect.resize(8, 0);
    EXPECT_EQ(read_file(data_ / "Ten.Bin"), expect);
}

// The seek wraps as unsigned 32-bit arithmetic does, 0 - 16 giving FFFFFFF0h. DOS reports a full
// disk with carry clear and AX below the count asked for, so a caller has to compare the two.
TEST_F(DosTest, PointerBeforeTheStartWrapsAndWritesThereFindTheDiskFull) {
    uint16_t h = open_ok("TEN.BIN");
    Regs r = seek(h, 0, -16);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(uint32_t(r.dx) << 16 | r.ax, 0xFFFFFFF0u);
    uint8_t b[2] = {1, 2};
    r = write(h, b, 2);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.ax, 0);  // nothing written: the drive is full out there
    EXPECT_EQ(read_file(data_ / "Ten.Bin"), pattern(10, 9));
}

TEST_F(DosTest, WritableDataFolderIsWrittenInPlace) {
    EXPECT_EQ(save_progress(0x1234).ax, 2);
    EXPECT_EQ(read_file(data_ / "G.BIN"), g_with(0x1234));
    // With a writable data folder not even the overlay's folder is made.
    EXPECT_FALSE(fs::exists(overlay_));
}

// The data folder cannot be written: forced by the drive's option, or by
// the host's permissions (which root ignores, so that case then skips).
class ReadOnlyDataTest : public DosTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter picks the way: false sets the drive's own option, true takes the write bits
    // from each entry and from the folder, so that files can be neither changed nor created.
    void make_read_only() {
        if (!GetParam()) {
            dos_.set_data_read_only(true);
            return;
        }
        for (const auto& e : fs::directory_iterator(data_))
            fs::permissions(e.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        fs::permissions(data_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        // Tries whether the bits hold for this user. Mode "r+b" neither creates nor truncates, so
        // G.BIN stays as it was.
        if (std::FILE* f = std::fopen((data_ / "G.BIN").c_str(), "r+b")) {
            std::fclose(f);
            // The skip returns from this helper alone, so a test that calls it must check
            // IsSkipped() itself and leave.
            GTEST_SKIP() << "permission bits do not stop this user";
        }
    }
};

TEST_P(ReadOnlyDataTest, WriteLandsInOverlayAndLaterOpensReadIt) {
    make_read_only();
    if (IsSkipped()) return;
    Regs r = save_progress(0x0102);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.ax, 2);
    EXPECT_EQ(read_file(data_ / "G.BIN"), g_);  // the original untouched
    EXPECT_EQ(read_file(overlay_ / "G.BIN"), g_with(0x0102));  // every other byte kept

    // The value 0102h is stored low byte first, and the name in lower case finds the overlay copy
    // too.
    EXPECT_EQ(read_at("g.bin", 40960, 2), (Bytes{0x02, 0x01}));
    // These 2048 bytes end right before the two changed ones (38912 + 2048 = 40960), so the copy
    // has to hold the whole file.
    EXPECT_EQ(read_at("G.BIN", 38912, 2048), Bytes(g_.begin() + 38912, g_.begin() + 40960));

    // The next save writes the overlay copy itself.
    EXPECT_EQ(save_progress(0x0304).ax, 2);
    EXPECT_EQ(read_file(overlay_ / "G.BIN"), g_with(0x0304));
    EXPECT_EQ(read_file(data_ / "G.BIN"), g_);
    // Files never written are still read from the data folder.
    EXPECT_EQ(read_at("A.BIN", 0, 4), pattern(4, 3));
    // read_at opens for reading and writing, so this shows that such an open makes no copy until
    // something is written.
    EXPECT_FALSE(fs::exists(overlay_ / "a.bin"));
}

TEST_P(ReadOnlyDataTest, WithoutAnOverlayTheWriteFailsAndReadsStillWork) {
    make_read_only();
    if (IsSkipped()) return;
    // An empty path means that there is no overlay.
    dos_.set_folder(data_, {});
    uint16_t h = open_ok("G.BIN");  // read/write open of a read-only file
    uint8_t b[2] = {1, 2};
    Regs r = write(h, b, 2);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 5);
    close(h);
    EXPECT_EQ(read_file(data_ / "G.BIN"), g_);
    EXPECT_EQ(read_at("G.BIN", 40960, 2), Bytes(g_.begin() + 40960, g_.end()));
}

INSTANTIATE_TEST_SUITE_P(Forced, ReadOnlyDataTest, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Permissions, ReadOnlyDataTest, ::testing::Values(true));

TEST_F(DosTest, OtherHandlesFollowTheFileToTheOverlay) {
    dos_.set_data_read_only(true);
    // The reader opens the data folder's file before any overlay copy exists. The first write
    // makes the copy, and the reader must then see its bytes: 99 and 102 as before, 100 and 101
    // new.
    uint16_t reader = open_ok("G.BIN", 0);
    uint16_t writer = open_ok("G.BIN");
    seek(writer, 0, 100);
    uint8_t b[2] = {0x55, 0xAA};
    EXPECT_EQ(write(writer, b, 2).ax, 2);
    seek(reader, 0, 99);
    uint8_t got[4];
    EXPECT_EQ(read(reader, got, 4).ax, 4);
    EXPECT_EQ(Bytes(got, got + 4), (Bytes{g_[99], 0x55, 0xAA, g_[102]}));
}

TEST_F(DosTest, InjectedFailuresFireOncePerInjection) {
    const struct {
        DosDrive::Failure what;
        uint16_t error;
    } cases[] = {
        {DosDrive::Failure::open, 2},
        {DosDrive::Failure::read, 5},
        {DosDrive::Failure::write, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.what));
        // The second round shows that a failure can be injected again once the first has fired.
        for (int round = 0; round < 2; ++round) {
            dos_.inject_failure("g.bin", c.what);
            uint8_t b[2] = {0x77, 0x66};
            for (int attempt = 0; attempt < 2; ++attempt) {
                // The first attempt uses the injection up and the second must succeed.
                bool should_fail = attempt == 0;
                Regs r = open("G.BIN");
                if (c.what == DosDrive::Failure::open) {
                    EXPECT_EQ(r.carry, should_fail);
                    if (should_fail) {
                        EXPECT_EQ(r.ax, c.error);
                    }
                    if (!r.carry) close(r.ax);
                    // The open case ends here, as a refused open leaves no handle to read or
                    // write.
                    continue;
                }
                ASSERT_FALSE(r.carry);
                uint16_t h = r.ax;
                // The last two bytes of the file, so a read that succeeds still returns its full
                // count of 2.
                seek(h, 0, 40960);
                r = c.what == DosDrive::Failure::read ? read(h, b, 2) : write(h, b, 2);
                EXPECT_EQ(r.carry, should_fail);
                EXPECT_EQ(r.ax, should_fail ? c.error : 2);
                close(h);
            }
        }
        // Other files never saw it.
        EXPECT_EQ(read_at("A.BIN", 0, 4), pattern(4, 3));
    }
}

TEST_F(DosTest, FailedReadLeavesPointerAndFailedWriteLeavesFile) {
    dos_.inject_failure("TEN.BIN", DosDrive::Failure::read);
    // Both failures wait side by side on one file: the failed write must not use up the one meant
    // for the read.
    dos_.inject_failure("TEN.BIN", DosDrive::Failure::write);
    uint16_t h = open_ok("ten.bin");
    uint8_t b[3] = {9, 9, 9};
    EXPECT_TRUE(write(h, b, 3).carry);
    EXPECT_EQ(read_file(data_ / "Ten.Bin"), pattern(10, 9));
    EXPECT_TRUE(read(h, b, 3).carry);
    // Reading the first three bytes now shows that neither failed call moved the pointer from 0.
    EXPECT_EQ(read(h, b, 3).ax, 3);
    EXPECT_EQ(Bytes(b, b + 3), pattern(3, 9));
}

TEST_F(DosTest, ResetClosesFilesAndForgetsInjections) {
    uint16_t h = open_ok("G.BIN");
    dos_.inject_failure("G.BIN", DosDrive::Failure::open);
    dos_.reset();
    uint8_t b[2];
    // The handle from before the reset is no longer valid, and the open below succeeds because the
    // injection is gone too.
    EXPECT_EQ(read(h, b, 2).ax, 6);
    EXPECT_EQ(open_ok("G.BIN"), 5);
}

TEST_F(DosTest, ProgramEndThrowsTheReturnCodeAndClosesFiles) {
    for (int code : {0, 3, 255}) {
        // Left open on purpose: handle 5 can come back after the exit only if ending the program
        // closed it, as the reset comes later.
        open_ok("G.BIN");
        Regs r;
        r.ax = uint16_t(0x4C00 | code);
        try {
            dos_.int21(r);
            // The call must leave by the exception, so getting here is a failure.
            ADD_FAILURE() << "4Ch returned";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.code, code);
        }
        EXPECT_EQ(open_ok("G.BIN"), 5);
        dos_.reset();
    }
}

TEST_F(DosTest, VectorsAreFarPointersInTheTable) {
    Regs r;
    // Function 25h sets vector 33h, whose entry is at 4 * 33h = CCh: offset word first, then
    // segment, each low byte first. The entry before it must stay zero.
    r.ax = 0x2533, r.ds = 0x1234, r.dx = 0x5678;
    call(r);
    EXPECT_EQ(Bytes(memory_ + 0xCC, memory_ + 0xD0), (Bytes{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(Bytes(memory_ + 0xC8, memory_ + 0xCC), Bytes(4, 0));
    // Cleared so that the values found in ES and BX can come only from the table.
    r = Regs{};
    r.ax = 0x3533;
    r = call(r);
    EXPECT_EQ(r.es, 0x1234);
    EXPECT_EQ(r.bx, 0x5678);
}

TEST_F(DosTest, CurrentDirectoryNamesTheDataFolderWithinDosLimit) {
    char buffer[64];
    Regs r;
    r.ax = 0x4700, r.dx = 0, r.data = buffer;
    dos_.set_folder("/games/kestralunde/data", overlay_);
    Regs out = call(r);
    ASSERT_FALSE(out.carry);
    EXPECT_EQ(std::string(buffer), "/games/kestralunde/data");

    // A folder whose path does not fit keeps its last part behind "...".
    const fs::path deep = data_ / std::string(80, 'd');
    dos_.set_folder(deep, overlay_);
    // The filler makes a missing end mark show as a wrong length.
    std::memset(buffer, 'x', sizeof buffer);
    // The same registers serve again because call() works on a copy.
    out = call(r);
    ASSERT_FALSE(out.carry);
    const std::string shown(buffer);
    // 63 characters and the closing zero fill the 64 bytes: three dots and the last 60 of the
    // path.
    EXPECT_EQ(shown.size(), 63u);
    EXPECT_EQ(shown.substr(0, 3), "...");
    EXPECT_EQ(shown.substr(3), deep.string().substr(deep.string().size() - 60));

    r.dx = 1;  // drive A: is not the virtual drive
    out = call(r);
    EXPECT_TRUE(out.carry);
    EXPECT_EQ(out.ax, 0x0F);
}

}  // namespace
}  // namespace pc
