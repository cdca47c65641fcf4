#include "pc/dos.h"

#include <cstdlib>
#include <cstring>
#include <system_error>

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
    bad_origin = 1,
};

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

// The folder's own file of that name, in any case; an exact match wins
// where the host holds several.
std::optional<fs::path> find_in(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return std::nullopt;
    std::optional<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string host = entry.path().filename().string();
        if (upper(host) != name || !entry.is_regular_file(ec)) continue;
        if (host == name) return entry.path();
        if (!found || entry.path() < *found) found = entry.path();
    }
    return found;
}

}  // namespace

struct DosDrive::File {
    ~File() { std::fclose(fp); }
    std::FILE* fp = nullptr;  // always open
    fs::path path;     // the host file
    std::string name;  // canonical 8.3 name
    uint8_t access = 0;  // 0 read, 1 write, 2 both
    bool writable = false;  // fp is open for update
    bool in_overlay = false;
    uint32_t pos = 0;
};

DosDrive::DosDrive(uint8_t* ivt) : ivt_(ivt) {}

DosDrive::~DosDrive() = default;

void DosDrive::reset() {
    close_all();
    failures_.clear();
    for (bool& open : console_open_) open = true;
}

void DosDrive::set_folder(fs::path data, fs::path overlay) {
    close_all();
    data_ = std::move(data);
    overlay_ = std::move(overlay);
}

void DosDrive::inject_failure(const std::string& name, Failure what) {
    failures_[upper(name)] |= 1 << int(what);
}

fs::path DosDrive::default_overlay() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "kestralunde";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "kestralunde";
    return {};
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

    // A written file lives on in the overlay and hides the original.
    bool in_overlay = true;
    std::optional<fs::path> path = find_in(overlay_, name);
    if (!path) {
        in_overlay = false;
        path = find_in(data_, name);
    }
    if (!path) return fail(r, file_not_found);
    // Opened for reading; the first write turns it into a writable file.
    std::FILE* fp = std::fopen(path->c_str(), "rb");
    if (!fp) return fail(r, access_denied);
    files_[h].reset(new File{fp, *path, name, access, false, in_overlay, 0});
    succeed(r, h);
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
    if (std::fseek(f->fp, long(f->pos), SEEK_SET) != 0) return fail(r, access_denied);
    size_t n = std::fread(r.data, 1, r.cx, f->fp);
    if (std::ferror(f->fp)) {
        std::clearerr(f->fp);
        return fail(r, access_denied);
    }
    f->pos += uint32_t(n);
    succeed(r, uint16_t(n));
}

// Reopens `f` for update: in place when the data folder lets us, else as
// a copy in the overlay, which every later open then finds first.
bool DosDrive::make_writable(File& f) {
    if (f.writable) return true;
    if (f.in_overlay || !data_read_only_) {
        if (std::FILE* fp = std::fopen(f.path.c_str(), "r+b")) {
            std::fclose(f.fp);
            f.fp = fp;
            f.writable = true;
            return true;
        }
    }
    if (f.in_overlay || overlay_.empty()) return false;  // nowhere else to go

    std::error_code ec;
    fs::create_directories(overlay_, ec);
    fs::path target = overlay_ / f.path.filename();
    fs::path part = overlay_ / (f.path.filename().string() + ".partial");
    // Copied under another name first, so that a broken copy never hides
    // the original.
    if (!fs::copy_file(f.path, part, fs::copy_options::overwrite_existing, ec) || ec) {
        fs::remove(part, ec);
        return false;
    }
    // The copy is the user's own file, whatever the installed one allowed.
    fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    if (!ec) fs::rename(part, target, ec);
    if (ec) {
        fs::remove(part, ec);
        return false;
    }
    std::FILE* fp = std::fopen(target.c_str(), "r+b");
    if (!fp) return false;
    // Other handles on the original follow it to the copy.
    fs::path original = f.path;
    for (auto& [h, other] : files_) {
        if (other.get() == &f || other->in_overlay || other->path != original) continue;
        if (std::FILE* ofp = std::fopen(target.c_str(), "rb")) {
            std::fclose(other->fp);
            other->fp = ofp;
            other->path = target;
            other->in_overlay = true;
        }
    }
    std::fclose(f.fp);
    f.fp = fp;
    f.path = target;
    f.in_overlay = true;
    f.writable = true;
    return true;
}

void DosDrive::write(Regs& r) {
    File* f = handle(r);
    if (!f) return;
    if (f->access == 0 || (!r.data && r.cx)) return fail(r, access_denied);
    if (take_failure(f->name, Failure::write)) return fail(r, access_denied);
    if (!make_writable(*f)) return fail(r, access_denied);
    std::error_code ec;
    if (r.cx == 0) {
        // Truncates or extends the file to the pointer.
        std::fflush(f->fp);
        if (f->pos > kCapacity) return fail(r, access_denied);
        fs::resize_file(f->path, f->pos, ec);
        if (ec) return fail(r, access_denied);
        return succeed(r, 0);
    }
    size_t room = f->pos >= kCapacity ? 0 : size_t(kCapacity - f->pos);
    size_t want = r.cx < room ? r.cx : room;
    size_t n = 0;
    if (want) {
        if (std::fseek(f->fp, long(f->pos), SEEK_SET) != 0) return fail(r, access_denied);
        n = std::fwrite(r.data, 1, want, f->fp);
        if (std::fflush(f->fp) != 0 || std::ferror(f->fp)) {
            std::clearerr(f->fp);
            if (n == 0) return fail(r, access_denied);
        }
    }
    f->pos += uint32_t(n);
    succeed(r, uint16_t(n));  // fewer than asked: the disk is full
}

void DosDrive::seek(Regs& r) {
    File* f = handle(r);
    if (!f) return;
    int64_t base = 0;
    switch (r.al()) {
    case 0: base = 0; break;
    case 1: base = f->pos; break;
    case 2:
        std::fflush(f->fp);
        if (std::fseek(f->fp, 0, SEEK_END) != 0) return fail(r, access_denied);
        base = std::ftell(f->fp);
        break;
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
