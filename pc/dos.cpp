#include "pc/dos.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace pc {

namespace fs = std::filesystem;

namespace {

// A process's handle table has 20 entries; 0 to 4 belong to the standard
// devices, of which 0 to 2 are the console.
constexpr uint16_t kConsoleHandles = 3;
constexpr uint16_t kFirstHandle = 5;
constexpr uint16_t kLastHandle = 19;
// The drive's capacity: a write beyond it finds the disk full, so a stray
// seek cannot grow a huge host file.
constexpr uint64_t kCapacity = 32u << 20;
// DOS paths are at most 128 bytes with their terminating zero.
constexpr int kMaxName = 128;

enum Error : uint16_t {
    invalid_function = 1,
    file_not_found = 2,
    path_not_found = 3,
    no_handles = 4,
    access_denied = 5,
    invalid_handle = 6,
    invalid_access = 0x0C,
    write_protected = 0x13,
    write_fault = 0x1D,
    read_fault = 0x1E,
    general_failure = 0x1F,
    disk_full = 0x27,
    bad_origin = 1,
};

// What the host's errno value is in DOS's terms.
uint16_t dos_error_of(int e, bool writing) {
    switch (e) {
    case ENOENT: return file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return path_not_found;
    case EMFILE:
    case ENFILE: return no_handles;
    case EACCES:
    case EPERM:
    case EISDIR: return access_denied;
    case EROFS: return write_protected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return disk_full;
    case EIO: return writing ? write_fault : read_fault;
    default: return general_failure;
    }
}

// The data folder cannot be written: the overlay takes the write.
bool unwritable(int e) { return e == EACCES || e == EPERM || e == EROFS; }

void fail(Regs& r, uint16_t code) {
    r.carry = true;
    r.ax = code;
}

void succeed(Regs& r, uint16_t ax) {
    r.carry = false;
    r.ax = ax;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string upper(std::string s) {
    for (char& c : s) c = upper(c);
    return s;
}

bool name_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    for (char ok : std::string("!#$%&'()-@^_`{}~"))
        if (c == ok) return true;
    return false;
}

// Reads the ASCIIZ name at `p` and makes it the drive's canonical form
// (upper case, 8.3, no trailing dot). Names with a drive or a directory
// in them are refused with "path not found", names that are no 8.3 name
// with "file not found": the drive has one folder and nothing else.
uint16_t canonical_name(const void* p, std::string& out) {
    if (!p) return path_not_found;
    const char* s = static_cast<const char*>(p);
    std::string name;
    for (int i = 0;; ++i) {
        if (i == kMaxName) return path_not_found;
        if (s[i] == 0) break;
        name += s[i];
    }
    if (name.find_first_of("/\\:") != std::string::npos) return path_not_found;
    if (name.find("..") != std::string::npos || name == ".") return path_not_found;
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return file_not_found;
    for (char c : base + ext)
        if (!name_char(c)) return file_not_found;
    out = upper(ext.empty() ? base : base + "." + ext);
    return 0;
}

}  // namespace


struct DosDrive::File {
    int fd = -1;       // the host file: open for reading, and for writing once written
    fs::path path;     // the host file
    std::string name;  // canonical 8.3 name
    uint8_t access = 0;  // 0 read, 1 write, 2 both
    bool writable = false;
    bool in_overlay = false;
    uint32_t pos = 0;
    HostFiles* host = nullptr;
    ~File() { host->close(fd); }
};

DosDrive::DosDrive(uint8_t* ivt) : ivt_(ivt), overlay_(host_, [this](const std::string& line) { report(line); }) {}

DosDrive::~DosDrive() = default;

void DosDrive::reset() {
    close_all();
    failures_.clear();
    for (bool& open : console_open_) open = true;
}

void DosDrive::set_folder(fs::path data, fs::path overlay) {
    close_all();
    data_ = std::move(data);
    overlay_.set_folders(data_, std::move(overlay));
}

void DosDrive::inject_failure(const std::string& name, Failure what) {
    failures_[upper(name)] |= 1 << int(what);
}

bool DosDrive::has_file(const std::string& name) const {
    std::string canonical;
    if (canonical_name(name.c_str(), canonical)) return false;
    std::error_code ec;
    for (const fs::path& folder : {overlay_.folder(), data_})
        if (auto p = find_entry(folder, canonical); p && fs::is_regular_file(*p, ec)) return true;
    return false;
}

void DosDrive::report(const std::string& line) {
    if (reporter_) return reporter_(line);
    if (console_err_) {
        std::fprintf(console_err_, "%s\n", line.c_str());
        std::fflush(console_err_);
    }
}

void DosDrive::int21(Regs& r) {
    switch (r.ah()) {
    case 0x25:
        if (ivt_) {
            uint8_t* e = ivt_ + 4 * r.al();
            e[0] = r.dx & 0xFF;
            e[1] = r.dx >> 8;
            e[2] = r.ds & 0xFF;
            e[3] = r.ds >> 8;
        }
        break;
    case 0x35:
        if (ivt_) {
            const uint8_t* e = ivt_ + 4 * r.al();
            r.bx = uint16_t(e[0] | e[1] << 8);
            r.es = uint16_t(e[2] | e[3] << 8);
        }
        break;
    case 0x3D: open(r); break;
    case 0x3E:
    case 0x3F:
    case 0x40:
    case 0x42:
        if (r.bx < kConsoleHandles) console(r);
        else if (r.ah() == 0x3E) close(r);
        else if (r.ah() == 0x3F) read(r);
        else if (r.ah() == 0x40) write(r);
        else seek(r);
        break;
    case 0x43: attributes(r); break;
    case 0x47: current_directory(r); break;
    case 0x4C:
        close_all();  // DOS closes a program's files when it ends
        throw ProgramExit{r.al()};
    default: fail(r, invalid_function); break;
    }
}

// Get current directory (DL = drive, 0 the default; DS:SI = 64 bytes). The
// virtual drive's current directory is the data folder, named by its host
// path so that a message can tell the player where the files are; a path
// longer than DOS allows keeps its last part behind "...".
void DosDrive::current_directory(Regs& r) {
    constexpr size_t kDirectoryBytes = 64;
    const uint8_t drive = r.dx & 0xFF;
    if ((drive != 0 && drive != 3) || !r.data) return fail(r, 0x0F);  // invalid drive
    std::string path = data_.string();
    if (path.size() >= kDirectoryBytes) path = "..." + path.substr(path.size() - (kDirectoryBytes - 4));
    std::memcpy(r.data, path.c_str(), path.size() + 1);
    succeed(r, 0x0100);
}

// The console: output to the host's streams, no input, no position.
void DosDrive::console(Regs& r) {
    const uint16_t h = r.bx;
    if (!console_open_[h]) return fail(r, invalid_handle);
    switch (r.ah()) {
    case 0x3E:
        console_open_[h] = false;
        return succeed(r, r.ax);
    case 0x3F: return succeed(r, 0);
    case 0x40: {
        if (!r.data && r.cx) return fail(r, access_denied);
        std::FILE* to = h == 2 ? console_err_ : console_out_;
        size_t n = 0;
        if (to && r.cx) {
            n = std::fwrite(r.data, 1, r.cx, to);
            std::fflush(to);
        }
        return succeed(r, uint16_t(n));
    }
    default:
        if (r.al() > 2) return fail(r, bad_origin);
        r.dx = 0;
        return succeed(r, 0);
    }
}

bool DosDrive::take_failure(const std::string& name, Failure what) {
    auto it = failures_.find(name);
    int bit = 1 << int(what);
    if (it == failures_.end() || !(it->second & bit)) return false;
    it->second &= ~bit;
    if (!it->second) failures_.erase(it);
    return true;
}

DosDrive::File* DosDrive::handle(Regs& r) {
    auto it = files_.find(r.bx);
    if (it == files_.end()) {
        fail(r, invalid_handle);
        return nullptr;
    }
    return it->second.get();
}

void DosDrive::close_all() {
    files_.clear();
}

void DosDrive::open(Regs& r) {
    std::string name;
    if (uint16_t e = canonical_name(r.data, name)) return fail(r, e);
    uint8_t access = r.al() & 7;
    if (access > 2) return fail(r, invalid_access);
    if (take_failure(name, Failure::open)) return fail(r, file_not_found);
    std::error_code ec;
    if (data_.empty() || !fs::is_directory(data_, ec)) return fail(r, path_not_found);

    uint16_t h = kFirstHandle;
    while (h <= kLastHandle && files_.count(h)) ++h;
    if (h > kLastHandle) return fail(r, no_handles);

    // A written file lives on in the overlay and hides the original; it is
    // not rewritten under a handle that has it open.
    bool open_already = std::any_of(files_.begin(), files_.end(), [&](const auto& f) { return f.second->name == name; });
    std::optional<DosOverlay::Source> source = overlay_.resolve(name, !open_already);
    if (!source) return fail(r, file_not_found);
    // Opened for reading; the first write makes it writable. O_NONBLOCK:
    // a pipe of that name must not hang the open.
    int fd = -1;
    if (int e = host_.open(source->path, O_RDONLY | O_NONBLOCK, fd)) {
        if (e != ENOENT) report("cannot open " + source->path.string() + ": " + host_error_text(e));
        return fail(r, dos_error_of(e, false));
    }
    uint64_t bytes = 0;
    HostKind kind{};
    int e = host_.size(fd, source->path, bytes, kind);
    if (e || kind != HostKind::regular) {
        host_.close(fd);
        // A folder is refused as DOS refuses one (43h tells it apart).
        if (e) report("cannot open " + source->path.string() + ": " + host_error_text(e));
        else if (kind == HostKind::other) report("cannot open " + source->path.string() + ": it is not a file");
        return fail(r, e ? dos_error_of(e, false) : uint16_t(access_denied));
    }
    auto f = std::make_unique<File>();
    f->fd = fd;
    f->path = source->path;
    f->name = name;
    f->access = access;
    f->in_overlay = source->in_overlay;
    f->host = &host_;
    files_[h] = std::move(f);
    succeed(r, h);
}

// Get (AL = 0) the attributes of a file: CX = 10h for a folder, 20h for a
// file. Setting them (AL = 1) is refused.
void DosDrive::attributes(Regs& r) {
    std::string name;
    if (uint16_t e = canonical_name(r.data, name)) return fail(r, e);
    if (r.al() != 0) return fail(r, r.al() == 1 ? access_denied : invalid_function);
    std::optional<DosOverlay::Source> source = overlay_.resolve(name, false);
    if (!source) return fail(r, file_not_found);
    std::error_code ec;
    fs::file_status st = fs::status(source->path, ec);
    if (ec) return fail(r, dos_error_of(ec.value(), false));
    r.cx = fs::is_directory(st) ? 0x10 : 0x20;
    succeed(r, r.cx);
}

void DosDrive::close(Regs& r) {
    if (!handle(r)) return;
    files_.erase(r.bx);
    succeed(r, r.ax);
}

void DosDrive::read(Regs& r) {
    File* f = handle(r);
    if (!f) return;
    if (f->access == 1 || (!r.data && r.cx)) return fail(r, access_denied);
    if (take_failure(f->name, Failure::read)) return fail(r, access_denied);
    size_t got = 0;
    if (int e = host_.read_at(f->fd, f->path, r.data, r.cx, f->pos, got)) {
        report("cannot read " + f->path.string() + ": " + host_error_text(e));
        return fail(r, dos_error_of(e, false));
    }
    f->pos += uint32_t(got);
    succeed(r, uint16_t(got));
}

// Reopens `f` for update: in place when the data folder lets us, else as
// a copy in the overlay, which every later open then finds first. 0 or a
// DOS error (said on the terminal).
uint16_t DosDrive::make_writable(File& f, uint32_t at, uint32_t count) {
    if (f.writable) return 0;
    int fd = -1;
    if (f.in_overlay || !data_read_only_) {
        int e = host_.open(f.path, O_RDWR, fd);
        if (!e) {
            host_.close(f.fd);
            f.fd = fd;
            f.writable = true;
            return 0;
        }
        if (f.in_overlay || !unwritable(e) || overlay_.folder().empty()) {
            bool no_copy = !f.in_overlay && unwritable(e);
            report("cannot write " + f.path.string() + ": " + host_error_text(e) +
                   (no_copy ? "; no folder is given for a saved copy" : ""));
            return dos_error_of(e, true);
        }
    } else if (overlay_.folder().empty()) {
        report("cannot write " + f.path.string() + ": the data folder is read-only and no folder is given for a saved copy");
        return access_denied;
    }

    fs::path copy;
    if (int e = overlay_.make_copy(f.path, at, count, copy)) return dos_error_of(e, true);
    if (int e = host_.open(copy, O_RDWR, fd)) {
        report("cannot write " + copy.string() + ": " + host_error_text(e));
        return dos_error_of(e, true);
    }
    // Other handles on the original follow it to the copy.
    const fs::path original = f.path;
    for (auto& [h, other] : files_) {
        if (other.get() == &f || other->in_overlay || other->path != original) continue;
        int ofd = -1;
        if (!host_.open(copy, O_RDONLY, ofd)) {
            host_.close(other->fd);
            other->fd = ofd;
            other->path = copy;
            other->in_overlay = true;
        }
    }
    host_.close(f.fd);
    f.fd = fd;
    f.path = copy;
    f.in_overlay = true;
    f.writable = true;
    return 0;
}

// Writes `count` bytes at the pointer (0: sets the file's length there) and
// syncs them to the disk. When the host fails on the way, the bytes that
// were there are put back, so that the file holds what it held before.
uint16_t DosDrive::write_through(File& f, const uint8_t* data, uint32_t count) {
    uint64_t length = 0;
    HostKind kind{};
    int e = host_.size(f.fd, f.path, length, kind);
    std::vector<uint8_t> before;
    if (!e && f.pos < length) {
        before.resize(std::min<uint64_t>(count, length - f.pos));
        size_t got = 0;
        e = host_.read_at(f.fd, f.path, before.data(), before.size(), f.pos, got);
        before.resize(got);
    }
    bool changed = false;
    if (!e) {
        e = count ? host_.write_at(f.fd, f.path, data, count, f.pos) : host_.truncate(f.fd, f.path, f.pos);
        changed = !e || count;
    }
    if (!e) e = host_.sync(f.fd, f.path);
    if (!e) return 0;
    if (changed && count) {
        // Best effort: the host is failing already.
        host_.write_at(f.fd, f.path, before.data(), before.size(), f.pos);
        if (f.pos + count > length) host_.truncate(f.fd, f.path, length);
        host_.sync(f.fd, f.path);
    }
    report("cannot write " + f.path.string() + ": " + host_error_text(e) + "; it holds what it held before");
    return dos_error_of(e, true);
}

void DosDrive::write(Regs& r) {
    File* f = handle(r);
    if (!f) return;
    if (f->access == 0 || (!r.data && r.cx)) return fail(r, access_denied);
    if (take_failure(f->name, Failure::write)) return fail(r, access_denied);
    if (r.cx == 0 && f->pos > kCapacity) return fail(r, access_denied);
    uint32_t room = f->pos >= kCapacity ? 0 : uint32_t(kCapacity - f->pos);
    uint32_t want = std::min<uint32_t>(r.cx, room);
    if (r.cx && !want) return succeed(r, 0);  // the drive is full out there
    if (uint16_t e = make_writable(*f, f->pos, want)) return fail(r, e);
    if (f->in_overlay) {
        if (int e = overlay_.note_write(f->path, f->pos, want)) {
            report("cannot write in the folder " + f->path.parent_path().string() + ": " + host_error_text(e) + "; " +
                   f->path.string() + " is as it was");
            return fail(r, dos_error_of(e, true));
        }
    }
    if (uint16_t e = write_through(*f, static_cast<const uint8_t*>(r.data), want)) return fail(r, e);
    f->pos += want;
    succeed(r, uint16_t(want));  // fewer than asked: the disk is full
}

void DosDrive::seek(Regs& r) {
    File* f = handle(r);
    if (!f) return;
    int64_t base = 0;
    switch (r.al()) {
    case 0: base = 0; break;
    case 1: base = f->pos; break;
    case 2: {
        uint64_t length = 0;
        HostKind kind{};
        if (int e = host_.size(f->fd, f->path, length, kind)) {
            report("cannot read " + f->path.string() + ": " + host_error_text(e));
            return fail(r, dos_error_of(e, false));
        }
        // The most a DOS file can say of its length.
        base = int64_t(std::min<uint64_t>(length, 0xFFFFFFFFu));
        break;
    }
    default: return fail(r, bad_origin);
    }
    int32_t offset = int32_t(uint32_t(r.cx) << 16 | r.dx);
    // The pointer is a 32-bit number: a move before the start wraps, as
    // in DOS, and later reads there find nothing.
    f->pos = uint32_t(base + offset);
    r.dx = uint16_t(f->pos >> 16);
    succeed(r, uint16_t(f->pos));
}

}  // namespace pc
