// The virtual drive when the host fails it: full and failing disks, kills
// at any moment, planted links, damaged copies in the user's folder, a
// folder that cannot be made, and host files that are no DOS files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "pc/dos_test_fixture.h"

namespace pc {
namespace {

using namespace dos_test;

// A host call that fails: the next `times` calls of `call` on a path whose
// file name (or whole path) is `file` fail with `error`.
struct HostFault {
    HostCall call;
    // A bare name matches in whichever folder the file lies. A whole path is needed to tell the
    // user's copy from the data folder's file, since both are called G.BIN.
    std::string file;
    int error;
    // Counted down by the hook, so with the default of 1 the first matching call fails and a retry
    // gets through.
    int times = 1;
};

// Adds host faults to the drive's fixture and looks at a failure from three sides: the registers a
// call returns, the bytes in the host files and the lines the drive says. Most of it turns on
// G.BIN, which is 40960 bytes of pictures followed by a two-byte progress word that a save
// rewrites.
class DosHostTest : public DosTest {
protected:
    // Replaces the drive's hook by one that goes through faults_ at each host call. A nonzero
    // return makes that call fail with this errno value, and 0 lets it go ahead. The hook reads
    // the list through this, so faults added later count too, and the first match with times left
    // wins.
    void fail_host(HostFault fault) {
        faults_.push_back(fault);
        dos_.set_host_hook([this](HostCall call, const fs::path& p) {
            for (HostFault& f : faults_)
                if (f.times > 0 && f.call == call && (p.filename() == f.file || p == f.file)) {
                    --f.times;
                    return f.error;
                }
            return 0;
        });
    }
    // The word is stored low byte first: bytes 02 01 give 0x0102. When fewer than two bytes come
    // back the result is 0xDEAD, so a failed read shows up as a wrong value in the caller's
    // comparison.
    uint16_t progress() {
        Bytes b = read_at("G.BIN", 40960, 2);
        return b.size() == 2 ? uint16_t(b[0] | b[1] << 8) : 0xDEAD;
    }
    // The lines said so far that contain every one of `parts`.
    int said(std::initializer_list<std::string> parts) const {
        int n = 0;
        for (const std::string& line : lines_) {
            bool all = true;
            for (const std::string& p : parts) all = all && line.find(p) != std::string::npos;
            // The parts must stand together in one line; spread over two lines they count for
            // nothing.
            n += all;
        }
        return n;
    }
    std::string all_said() const {
        std::string s;
        for (const std::string& l : lines_) s += l + "\n";
        return s;
    }
    // The word in g_, the contents G.BIN has in the data folder before a save.
    uint16_t old_progress() const { return uint16_t(g_[40960] | g_[40961] << 8); }
    // A new data folder and drive, for the next case of a table.
    void fresh() {
        // The framework runs these two once a test, so the cases of a table call them by hand.
        // faults_ belongs to this class and has to be emptied here, or a fault with times left
        // would act in the next case.
        TearDown();
        SetUp();
        faults_.clear();
    }

    std::vector<HostFault> faults_;
};

// --- writes that the host cannot complete ---------------------------------

struct WriteFailure {
    const char* what;
    bool in_overlay;  // the write goes to the user's copy, else in place
    HostCall call;
    int error;
    uint16_t dos_error;
};

// The fault hits once, so the write that puts the old bytes back, and its sync, get through. In
// the sync cases the new bytes are already in the file when the error comes, and write_through has
// to take them out again. The expected codes are those of dos_error_of for a write: ENOSPC and
// EDQUOT give 0x27, EIO gives 0x1D.
TEST_F(DosHostTest, AWriteTheHostCannotCompleteFailsAndLeavesTheFileAsItWas) {
    const WriteFailure cases[] = {
        {"full disk in place", false, HostCall::write, ENOSPC, 0x27},
        {"I/O error in place", false, HostCall::write, EIO, 0x1D},
        {"sync fails in place", false, HostCall::sync, EIO, 0x1D},
        {"full disk in the copy", true, HostCall::write, ENOSPC, 0x27},
        {"sync fails in the copy", true, HostCall::sync, EIO, 0x1D},
        {"quota in the copy", true, HostCall::sync, EDQUOT, 0x27},
    };
    for (const WriteFailure& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        fs::path file = data_ / "G.BIN";
        // This first save makes the copy, so that the fault below meets a write into an existing
        // copy and not the making of one. The data folder must be read-only before it, or the save
        // would go in place.
        if (c.in_overlay) {
            dos_.set_data_read_only(true);
            ASSERT_FALSE(save_progress(0x0102).carry);
            file = overlay_ / "G.BIN";
        }
        const Bytes before = read_file(file);
        const uint16_t old = c.in_overlay ? 0x0102 : old_progress();
        lines_.clear();
        fail_host({c.call, "G.BIN", c.error});
        Regs r = save_progress(0x0304);
        EXPECT_TRUE(r.carry);
        EXPECT_EQ(r.ax, c.dos_error);
        EXPECT_EQ(read_file(file), before) << "the file holds what it held";
        EXPECT_EQ(progress(), old);
        ASSERT_EQ(lines_.size(), 1u) << all_said();
        EXPECT_EQ(said({"cannot write " + file.string(), std::strerror(c.error), "holds what it held before"}), 1)
            << all_said();
        // The disk recovers: the retry saves.
        lines_.clear();
        EXPECT_FALSE(save_progress(0x0304).carry);
        EXPECT_EQ(progress(), 0x0304);
        EXPECT_TRUE(lines_.empty()) << all_said();
    }
}

TEST_F(DosHostTest, ASuccessfulWriteIsSyncedBeforeItReturns) {
    dos_.set_data_read_only(true);
    std::vector<std::string> calls;
    dos_.set_host_hook([&](HostCall call, const fs::path& p) {
        // Calls of other kinds give null and are left out, so the list shows the order in which
        // written data and renames reach the disk.
        const char* what = call == HostCall::write ? "write " : call == HostCall::sync ? "sync " : call == HostCall::rename ? "rename " : nullptr;
        if (what) calls.push_back(what + p.filename().string());
        return 0;
    });
    // An open takes the file for reading. The copy is made by make_writable at the first write, so
    // the sequence below belongs to a single write call.
    uint16_t h = open_ok("G.BIN");
    seek(h, 0, 40960);
    uint8_t b[2] = {3, 0};
    ASSERT_EQ(write(h, b, 2).ax, 2);
    // The list of bytes written, then the copy, each through a temporary,
    // synced, renamed and the folder synced; then the two bytes, synced:
    // all before the call returns.
    const std::string list_temporary = HostFiles::temporary_name("G.BIN.written", 0);
    const std::string copy_temporary = HostFiles::temporary_name("G.BIN", 0);
    // The list is in place before the copy is renamed. A kill between the two renames therefore
    // leaves a list without a copy, and not a copy without its list, which would no longer take in
    // a newer data file.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "write " + list_temporary, "sync " + list_temporary, "rename G.BIN.written", "sync kestralunde",
                         "write " + copy_temporary, "sync " + copy_temporary, "rename G.BIN", "sync kestralunde",
                         "write G.BIN", "sync G.BIN"}));
    close(h);
}

// --- the user's folder cannot be made or written --------------------------

TEST_F(DosHostTest, AFolderThatCannotBeMadeFailsEachWriteWithOneLineNamingIt) {
    dos_.set_data_read_only(true);
    // The overlay's parent is a file: the folder cannot be made.
    fs::create_directories(overlay_.parent_path().parent_path());
    write_file(overlay_.parent_path(), Bytes{1});
    // Two saves give two lines: the second one fails afresh and is reported again, unlike a
    // damaged copy, which is said once.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        Regs r = save_progress(0x0102);
        EXPECT_TRUE(r.carry);
        EXPECT_EQ(said({"cannot make the folder " + overlay_.string(), std::strerror(ENOTDIR)}), attempt)
            << all_said();
        EXPECT_EQ(int(lines_.size()), attempt) << "one line a failure";
    }
    EXPECT_EQ(read_file(data_ / "G.BIN"), g_);
    EXPECT_EQ(progress(), old_progress());
}

TEST_F(DosHostTest, AFolderThatCannotBeWrittenFailsTheFirstSaveAndNamesIt) {
    dos_.set_data_read_only(true);
    // The list's temporary is the first file a save creates in the overlay, so failing its open
    // acts like a folder without write permission. EACCES becomes DOS error 5, and at that point
    // no copy exists yet.
    fail_host({HostCall::open, HostFiles::temporary_name("G.BIN.written", 0), EACCES});
    Regs r = save_progress(0x0102);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 5);
    EXPECT_EQ(said({"cannot write in the folder " + overlay_.string(), std::strerror(EACCES)}), 1) << all_said();
    EXPECT_FALSE(fs::exists(overlay_ / "G.BIN"));
    EXPECT_EQ(progress(), old_progress());
    EXPECT_FALSE(save_progress(0x0102).carry);  // the next try saves
    EXPECT_EQ(progress(), 0x0102);
}

TEST_F(DosHostTest, WithoutAFolderForACopyAReadOnlyDataFolderSaysWhy) {
    dos_.set_data_read_only(true);
    // With the read-only flag set and no overlay, make_writable gives up before it asks the host
    // to open the file for writing. The reason in its line is therefore its own and not a system
    // error text.
    dos_.set_folder(data_, {});
    Regs r = save_progress(0x0102);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(said({"cannot write " + (data_ / "G.BIN").string(), "read-only", "no folder"}), 1) << all_said();
}

// The read-only flag is off here, so the drive tries the data file first and the host's EACCES
// sends it to the overlay. Without an overlay that errno becomes the answer, DOS error 5.
TEST_F(DosHostTest, ADataFileTheHostWillNotWriteGoesToTheCopyOrTheWriteSaysWhy) {
    for (bool overlay : {true, false}) {
        SCOPED_TRACE(overlay ? "with a folder for the copy" : "without");
        fresh();
        if (!overlay) dos_.set_folder(data_, {});
        uint16_t h = open_ok("G.BIN");
        // Set after open_ok, because that is itself an open call on G.BIN and would use up the
        // single fault. Once spent on the reopening, it also lets the open of the new copy
        // through, which has the same file name.
        fail_host({HostCall::open, "G.BIN", EACCES});  // its reopening for writing
        seek(h, 0, 40960);
        uint8_t b[2] = {2, 1};
        Regs r = write(h, b, 2);
        close(h);
        EXPECT_EQ(r.carry, !overlay);
        EXPECT_EQ(read_file(data_ / "G.BIN"), g_);
        if (overlay) {
            EXPECT_EQ(progress(), 0x0102);
            EXPECT_TRUE(lines_.empty()) << all_said();
        } else {
            EXPECT_EQ(r.ax, 5);
            EXPECT_EQ(said({"cannot write " + (data_ / "G.BIN").string() + ": " + std::strerror(EACCES) +
                            "; no folder is given for a saved copy"}),
                      1)
                << all_said();
        }
    }
}

// --- the first save's temporary file --------------------------------------

TEST_F(DosHostTest, PlantedLinksAndLeftoversAtTheTemporaryNamesAreNeverFollowed) {
    dos_.set_data_read_only(true);
    fs::create_directories(overlay_);
    const fs::path victim = root_ / "victim.txt";
    write_file(victim, Bytes{'k', 'e', 'e', 'p'});
    // Links to the victim at the first names the drive tries, a dangling
    // link, and an empty read-only file such as a kill left behind.
    for (const char* file : {"G.BIN", "G.BIN.written"}) {
        // Writing through such a link would overwrite the victim, so a name that exists has to be
        // passed over, whatever it leads to.
        for (int i = 0; i < 5; ++i)
            fs::create_symlink(victim, overlay_ / HostFiles::temporary_name(file, i));
        // A check that follows links finds nothing at this name, yet creating the file through the
        // link would make the target.
        fs::create_symlink(root_ / "nowhere", overlay_ / HostFiles::temporary_name(file, 5));
        const fs::path leftover = overlay_ / HostFiles::temporary_name(file, 6);
        write_file(leftover, {});
        fs::permissions(leftover, fs::perms::owner_read);
    }
    write_file(overlay_ / "G.BIN.partial", {});  // an earlier version's fixed name
    fs::permissions(overlay_ / "G.BIN.partial", fs::perms::owner_read);

    Regs r = save_progress(0x0102);
    EXPECT_FALSE(r.carry) << all_said();
    EXPECT_EQ(read_file(victim), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(fs::exists(root_ / "nowhere"));
    EXPECT_EQ(read_file(overlay_ / "G.BIN"), g_with(0x0102));
    EXPECT_FALSE(fs::is_symlink(overlay_ / "G.BIN"));
    // Names 0 to 6 are taken, so the save uses number 7 and renames it to G.BIN.
    EXPECT_FALSE(fs::exists(overlay_ / HostFiles::temporary_name("G.BIN", 7))) << "the temporary is gone";
}

// The temporary files of saves killed part way are removed at the next
// save, once the process that made each is gone; those of a process that
// still runs (it may be saving now), and every other file, stay.
TEST_F(DosHostTest, TemporariesOfSavesKilledPartWayGoAtTheNextSave) {
    dos_.set_data_read_only(true);
    fs::create_directories(overlay_);
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    auto left_by = [](pid_t pid, const std::string& name, int attempt) {
        return name + "." + std::to_string(pid) + "-" + std::to_string(attempt) + ".partial";
    };
    const std::vector<std::string> go = {left_by(gone, "G.BIN", 0), left_by(gone, "G.BIN.written", 3),
                                         left_by(gone, "A.BIN", 1)};
    const std::vector<std::string> stay = {left_by(getppid(), "G.BIN", 0),
                                           HostFiles::temporary_name("G.BIN", 9), "G.BIN.partial",
                                           "G.BIN.x-0.partial", "notes.txt"};
    for (const std::string& f : go) write_file(overlay_ / f, Bytes{1});
    for (const std::string& f : stay) write_file(overlay_ / f, Bytes{2});
    fs::create_directory(overlay_ / left_by(gone, "D.BIN", 0));  // a folder is no save's

    ASSERT_FALSE(save_progress(0x0102).carry) << all_said();
    for (const std::string& f : go) EXPECT_FALSE(fs::exists(fs::symlink_status(overlay_ / f))) << f;
    for (const std::string& f : stay) EXPECT_EQ(read_file(overlay_ / f), Bytes{2}) << f;
    EXPECT_TRUE(fs::is_directory(overlay_ / left_by(gone, "D.BIN", 0)));
    EXPECT_EQ(progress(), 0x0102);
    // A later save, which writes the copy in place, clears them too.
    write_file(overlay_ / go[0], Bytes{1});
    ASSERT_FALSE(save_progress(0x0203).carry) << all_said();
    EXPECT_FALSE(fs::exists(fs::symlink_status(overlay_ / go[0])));
    EXPECT_EQ(progress(), 0x0203);
}

// The list is written before the copy, so taking the list's names alone stops the save. The reason
// given in the line is that of a taken name, EEXIST.
TEST_F(DosHostTest, EveryTemporaryNameTakenFailsTheSaveWithoutHarm) {
    dos_.set_data_read_only(true);
    fs::create_directories(overlay_);
    const fs::path victim = root_ / "victim.txt";
    write_file(victim, Bytes{1, 2});
    for (int i = 0; i < HostFiles::kTemporaryAttempts; ++i)
        fs::create_symlink(victim, overlay_ / HostFiles::temporary_name("G.BIN.written", i));
    Regs r = save_progress(0x0102);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(said({"cannot write in the folder", std::strerror(EEXIST)}), 1) << all_said();
    EXPECT_EQ(read_file(victim), (Bytes{1, 2}));
    EXPECT_EQ(progress(), old_progress());
}

// --- kills at every moment -----------------------------------------------

// Runs `step` in a child process that is killed (ends at once, as SIGKILL
// would end it) just before its host call number `at`. True when the child
// was killed, false when it got through with fewer calls.
bool killed_at(int at, DosDrive& dos, const std::function<void()>& step) {
    pid_t pid = fork();
    if (pid == 0) {
        int calls = 0;
        dos.set_host_hook([&](HostCall, const fs::path&) {
            // _exit runs no destructors and no exit handlers, so the child tidies nothing up and
            // leaves the fixture's folders alone. Status 3 sets this end apart from the 0 of a
            // step that got through.
            if (calls++ == at) _exit(3);
            return 0;
        });
        step();
        _exit(0);
    }
    int status = 0;
    // The parent has to wait here, or it would look at the files while the child is still writing
    // them.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 3;
}

TEST_F(DosHostTest, AKillAtAnyMomentOfASaveLeavesTheOldBestWorldOrTheNewOne) {
    struct Phase {
        const char* what;
        uint16_t old_value, new_value;
        bool copy_first;   // a copy exists before the save
        bool new_bitmaps;  // the data folder's file changes first
    } phases[] = {
        {"first save", old_progress(), 0x0102, false, false},
        {"later save", 0x0102, 0x0304, true, false},
        {"save after new land pictures", 0x0102, 0x0304, true, true},
    };
    for (const Phase& phase : phases) {
        for (int at = 0;; ++at) {
            SCOPED_TRACE(std::string(phase.what) + ", killed before host call " + std::to_string(at));
            fresh();
            dos_.set_data_read_only(true);
            if (phase.copy_first) {
                ASSERT_FALSE(save_progress(0x0102).carry);
            }
            Bytes data = phase.new_bitmaps ? pattern(40962, 77) : g_;
            if (phase.new_bitmaps) write_file(data_ / "G.BIN", data);
            bool killed = killed_at(at, dos_, [&] { save_progress(phase.new_value); });

            // The next run of the program.
            dos_.set_host_hook({});
            dos_.set_folder(data_, overlay_);
            dos_.reset();
            lines_.clear();
            uint16_t seen = progress();
            EXPECT_TRUE(seen == phase.old_value || seen == phase.new_value) << seen;
            EXPECT_EQ(read_at("G.BIN", 0, 40960), Bytes(data.begin(), data.begin() + 40960));
            EXPECT_EQ(read_file(data_ / "G.BIN"), data) << "the data folder is never written";
            EXPECT_FALSE(save_progress(0x0506).carry);
            EXPECT_EQ(progress(), 0x0506);
            EXPECT_TRUE(lines_.empty()) << all_said();
            // Nothing the killed save left behind outlives the next one.
            for (const auto& e : fs::directory_iterator(overlay_))
                EXPECT_FALSE(e.path().extension() == ".partial") << e.path();
            if (!killed) break;
            ASSERT_LT(at, 100);
        }
    }
}

// --- a damaged copy in the user's folder ----------------------------------

TEST_F(DosHostTest, ADamagedCopyIsSaidOnceTheDataFolderIsUsedAndTheCopyKept) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& copy)> damage;
        std::string reason;
    } cases[] = {
        {"cut short", [](const fs::path& copy) { fs::resize_file(copy, 1000); },
         "is damaged (cut short: 1000 of 40962 bytes)"},
        // A list saying the copy stands on its own, with no length the
        // program gave it: it must hold all the data folder's file held.
        {"cut short, its list saying all",
         [](const fs::path& copy) {
             write_file(written_list_of(copy), Bytes{'a', 'l', 'l', '\n'});
             fs::resize_file(copy, 1000);
         },
         "is damaged (cut short: 1000 of 40962 bytes)"},
        {"a folder", [](const fs::path& copy) { fs::remove(copy), fs::create_directory(copy); },
         std::string("cannot be read (") + std::strerror(EISDIR) + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        dos_.set_data_read_only(true);
        ASSERT_FALSE(save_progress(0x0102).carry);
        const fs::path copy = overlay_ / "G.BIN";
        c.damage(copy);
        const bool folder = fs::is_directory(copy);
        const Bytes damaged = folder ? Bytes{} : read_file(copy);
        dos_.set_folder(data_, overlay_);  // the next start
        lines_.clear();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(progress(), old_progress()) << "the data folder's G.BIN";
        EXPECT_EQ(read_at("G.BIN", 0, 4), Bytes(g_.begin(), g_.begin() + 4));
        ASSERT_EQ(lines_.size(), 1u) << all_said();
        EXPECT_EQ(said({"the saved copy " + copy.string() + " " + c.reason, "using " + (data_ / "G.BIN").string(),
                        "keeping the copy"}),
                  1)
            << all_said();
        if (!folder) {
            EXPECT_EQ(read_file(copy), damaged) << "kept as it was";
        }

        // A save moves it aside and makes a new copy.
        EXPECT_FALSE(save_progress(0x0304).carry) << all_said();
        EXPECT_EQ(progress(), 0x0304);
        EXPECT_EQ(read_file(copy), g_with(0x0304));
        const fs::path aside = overlay_ / "G.BIN.damaged";
        EXPECT_EQ(said({"kept the damaged copy " + copy.string() + " as " + aside.string()}), 1) << all_said();
        if (!folder) {
            EXPECT_EQ(read_file(aside), damaged);
        } else {
            EXPECT_TRUE(fs::is_directory(aside));
        }
        EXPECT_EQ(read_file(data_ / "G.BIN"), g_);
    }
}

TEST_F(DosHostTest, AnUnreadableCopyIsNamedWithTheSystemsReason) {
    dos_.set_data_read_only(true);
    ASSERT_FALSE(save_progress(0x0102).carry);
    dos_.set_folder(data_, overlay_);
    lines_.clear();
    // Its reads fail (a failing disk); the data folder's are sound.
    fail_host({HostCall::read, (overlay_ / "G.BIN").string(), EIO, 100});
    // The whole path in the fault leaves the data folder's G.BIN readable. Its 100 times are meant
    // to outlast the three rounds, so the copy stays unreadable throughout while the line comes
    // once.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(progress(), old_progress());
    EXPECT_EQ(lines_.size(), 1u) << all_said();
    EXPECT_EQ(said({"the saved copy " + (overlay_ / "G.BIN").string(), std::strerror(EIO)}), 1) << all_said();
}

TEST_F(DosHostTest, AGarbledListKeepsTheCopyAsItStands) {
    dos_.set_data_read_only(true);
    ASSERT_FALSE(save_progress(0x0102).carry);
    // The list tells which bytes the game wrote. When it cannot be parsed, nothing separates them
    // from the pictures around them, so the copy is used whole and the newer data file written
    // next is not merged into it.
    write_file(overlay_ / "G.BIN.written", Bytes{'x', 'y', '\n'});
    write_file(data_ / "G.BIN", pattern(40962, 50));  // new land pictures
    dos_.set_folder(data_, overlay_);
    lines_.clear();
    EXPECT_EQ(progress(), 0x0102) << "nothing the game wrote is lost";
    EXPECT_EQ(read_at("G.BIN", 0, 4), Bytes(g_.begin(), g_.begin() + 4)) << "the copy as it stands";
    EXPECT_EQ(said({"the list " + (overlay_ / "G.BIN.written").string(), "does not read"}), 1) << all_said();
}

// --- a newer data file under a copy ---------------------------------------

TEST_F(DosHostTest, NewLandPicturesInTheDataFolderComeThroughTheCopyWithTheBestWorldKept) {
    dos_.set_data_read_only(true);
    ASSERT_FALSE(save_progress(0x0102).carry);
    Bytes list = read_file(overlay_ / "G.BIN.written");
    // An entry is an offset and a length: here two bytes at 40960, the progress word.
    EXPECT_TRUE(std::string(list.begin(), list.end()).ends_with("\n40960 2\n"));
    // A newer game: other land pictures, its own progress word of 1.
    Bytes newer = pattern(40962, 99);
    // A word different from the saved 0x0102, so that the reads below show which of the two won.
    newer[40960] = 1, newer[40961] = 0;
    write_file(data_ / "G.BIN", newer);
    dos_.set_folder(data_, overlay_);
    // Outside the listed ranges the newer data file wins, inside them the copy.
    EXPECT_EQ(read_at("G.BIN", 2048, 2048), Bytes(newer.begin() + 2048, newer.begin() + 4096));
    EXPECT_EQ(progress(), 0x0102);
    Bytes expect = newer;
    expect[40960] = 0x02, expect[40961] = 0x01;
    EXPECT_EQ(read_file(overlay_ / "G.BIN"), expect) << "the copy itself is brought up to date";
    EXPECT_TRUE(lines_.empty());
    // Later saves go on in the copy.
    ASSERT_FALSE(save_progress(0x0203).carry);
    expect[40960] = 0x03, expect[40961] = 0x02;
    EXPECT_EQ(read_file(overlay_ / "G.BIN"), expect);
    EXPECT_EQ(read_file(data_ / "G.BIN"), newer);
}

TEST_F(DosHostTest, ACopyWithoutItsListStandsOnItsOwn) {
    dos_.set_data_read_only(true);
    ASSERT_FALSE(save_progress(0x0102).carry);
    // A missing list is handled like a garbled one as far as the contents go, with the copy used
    // whole, but it is no cause for a line.
    fs::remove(overlay_ / "G.BIN.written");
    write_file(data_ / "G.BIN", pattern(40962, 99));
    dos_.set_folder(data_, overlay_);
    EXPECT_EQ(read_file(overlay_ / "G.BIN"), g_with(0x0102));
    EXPECT_EQ(read_at("G.BIN", 0, 40962), g_with(0x0102));
    EXPECT_TRUE(lines_.empty());
}

TEST_F(DosHostTest, TheListJoinsTheRangesWritten) {
    dos_.set_data_read_only(true);
    uint16_t h = open_ok("TEN.BIN");
    uint8_t b[3] = {1, 2, 3};
    for (int at : {6, 2, 3, 2, 0}) {
        seek(h, 0, at);
        ASSERT_EQ(write(h, b, at == 0 ? 1 : 2).ax, at == 0 ? 1 : 2);
    }
    close(h);
    Bytes list = read_file(overlay_ / "Ten.Bin.written");
    std::string text(list.begin(), list.end());
    EXPECT_NE(text.find("\n0 1\n2 3\n6 2\n"), std::string::npos) << text;
    // Setting the length makes the copy stand alone.
    h = open_ok("TEN.BIN");
    seek(h, 0, 4);
    EXPECT_FALSE(write(h, b, 0).carry);
    close(h);
    list = read_file(overlay_ / "Ten.Bin.written");
    text.assign(list.begin(), list.end());
    EXPECT_NE(text.find("\nall\nlength 4\n"), std::string::npos) << text;
    EXPECT_EQ(read_at("TEN.BIN", 0, 10), (Bytes{1, pattern(10, 9)[1], 1, 2, }));
    // At the next start the copy is as short as the program made it, and
    // sound; a later length is kept too.
    dos_.set_folder(data_, overlay_);
    EXPECT_EQ(read_at("TEN.BIN", 0, 10), (Bytes{1, pattern(10, 9)[1], 1, 2, }));
    EXPECT_TRUE(lines_.empty()) << all_said();
    h = open_ok("TEN.BIN");
    seek(h, 0, 2);
    EXPECT_FALSE(write(h, b, 0).carry);
    close(h);
    list = read_file(overlay_ / "Ten.Bin.written");
    text.assign(list.begin(), list.end());
    EXPECT_NE(text.find("\nall\nlength 2\n"), std::string::npos) << text;
    dos_.set_folder(data_, overlay_);
    EXPECT_EQ(read_at("TEN.BIN", 0, 10), (Bytes{1, pattern(10, 9)[1]}));
    EXPECT_TRUE(lines_.empty()) << all_said();
}

// --- host files that are no DOS files --------------------------------------

TEST_F(DosHostTest, AFolderIsRefusedAsDosRefusesOneAndItsAttributesSaySo) {
    // The host lets a folder be opened for reading, so the refusal comes from the check of its
    // kind in DosDrive::open. That check reports a pipe or device but stays silent for a folder.
    fs::create_directory(data_ / "F.BIN");
    Regs r = open("F.BIN");
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 5);
    EXPECT_TRUE(lines_.empty()) << "DOS's own answer; nothing for the host to say";
    const struct {
        const char* name;
        bool carry;
        uint16_t value;  // CX, or the error
    } cases[] = {{"F.BIN", false, 0x10}, {"g.bin", false, 0x20}, {"NONE.BIN", true, 2}, {"SUB/X.BIN", true, 3}};
    for (const auto& c : cases) {
        name_ = c.name;
        Regs q;
        q.ax = 0x4300;
        q.data = name_.data();
        q = call(q);
        EXPECT_EQ(q.carry, c.carry) << c.name;
        EXPECT_EQ(c.carry ? q.ax : q.cx, c.value) << c.name;
    }
    name_ = "G.BIN";
    Regs set;
    // AL = 1 asks to set the attributes, which is refused with error 5 even for a file that
    // exists.
    set.ax = 0x4301;
    set.data = name_.data();
    EXPECT_TRUE(call(set).carry);
}

TEST_F(DosHostTest, APipeIsRefusedAtOnceAndNamed) {
    // Opening a pipe for reading waits for a writer unless O_NONBLOCK is given. With it the open
    // returns, the size call finds a kind that is neither file nor folder, and the drive closes
    // the pipe and names it.
    ASSERT_EQ(mkfifo((data_ / "P.BIN").c_str(), 0644), 0);
    Regs r = open("P.BIN");  // would wait for a writer if it were followed
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 5);
    EXPECT_EQ(said({"cannot open " + (data_ / "P.BIN").string(), "not a file"}), 1) << all_said();
}

TEST_F(DosHostTest, AFileOfFourGibibytesOrMoreEndsAtTheLastPosition) {
    const fs::path big = data_ / "BIG.BIN";
    write_file(big, pattern(16, 4));
    // 5 GiB + 7 is 0x140000007. Cut to 32 bits it would be 0x40000007, a place in the middle of
    // the file, so seek limits the length to 0xFFFFFFFF before it computes the pointer.
    fs::resize_file(big, (5ull << 30) + 7);  // sparse
    uint16_t h = open_ok("BIG.BIN");
    Regs r = seek(h, 2, 0);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(uint32_t(r.dx) << 16 | r.ax, 0xFFFFFFFFu);
    EXPECT_EQ(read_at("BIG.BIN", 0, 16), pattern(16, 4));
    close(h);
    fs::remove(big);
}

struct OpenFailure {
    HostCall call;
    int error;
    uint16_t dos_error;
    const char* said;
};

TEST_F(DosHostTest, HostFailuresOnOpenAndReadAreDosErrorsAndNamed) {
    const OpenFailure cases[] = {
        {HostCall::open, EACCES, 5, "cannot open"},
        {HostCall::open, EMFILE, 4, "cannot open"},
        {HostCall::read, EIO, 0x1E, "cannot read"},
    };
    for (const OpenFailure& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        lines_.clear();
        // The fault uses the host's spelling, a.bin, although the program asks for A.BIN: the hook
        // is given the path that the lookup found.
        fail_host({c.call, "a.bin", c.error});
        Regs r = open("A.BIN");
        // A read fault leaves the open alone, so the failing call has to be made on the handle it
        // returned. That handle is saved first because r is reused for the read's result.
        if (c.call == HostCall::read) {
            ASSERT_FALSE(r.carry);
            uint8_t b[4];
            uint16_t h = r.ax;
            r = read(h, b, 4);
            close(h);
        }
        EXPECT_TRUE(r.carry);
        EXPECT_EQ(r.ax, c.dos_error);
        EXPECT_EQ(said({std::string(c.said) + " " + (data_ / "a.bin").string(), std::strerror(c.error)}), 1)
            << all_said();
        EXPECT_EQ(read_at("A.BIN", 0, 4), pattern(4, 3)) << "the next call works";
    }
}

TEST_F(DosHostTest, HasFileKnowsTheDrivesFilesOnly) {
    dos_.set_data_read_only(true);
    ASSERT_FALSE(save_progress(0x0102).carry);
    fs::remove(data_ / "G.BIN");  // only the copy now
    for (const char* yes : {"G.BIN", "g.bin", "A.BIN", "ten.bin"}) EXPECT_TRUE(dos_.has_file(yes)) << yes;
    // The names fail at different points. canonical_name refuses a slash, an empty name and an
    // extension of more than three characters, which is how G.BIN.WRITTEN keeps the list out of
    // the program's sight. The others are well formed, but neither folder has a regular file of
    // that name.
    for (const char* no : {"SUB", "X.BIN", "SUB/X.BIN", "../SECRET.BIN", "SECRET.BIN", "G.BIN.WRITTEN", ""})
        EXPECT_FALSE(dos_.has_file(no)) << no;
}

}  // namespace
}  // namespace pc
