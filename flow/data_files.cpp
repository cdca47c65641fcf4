#include "flow/data_files.h"

#include <cstdio>
#include <cstring>

#include "flow/display.h"
#include "flow/dos_file.h"
#include "flow/flow_state.h"
#include "flow/game_main.h"
#include "flow/text.h"
#include "platform/input.h"
#include "render/view_geometry.h"
#include "world/stored_world.h"
#include "world/world_map.h"

namespace {

constexpr TextRecord disk_error_text{8, 5, "A DISK ERROR HAS OCCURED"};
constexpr TextRecord press_space_text{10, 10, "PRESS SPACE TO RETRY"};
constexpr TextRecord creating_text{5, 8, "CREATING  KESTRALUNDE"};

// Reads `count` bytes at `offset`; a read that gives fewer is a failure.
bool read_at(const char* name, uint32_t offset, uint8_t* dest, uint16_t count) {
    int handle = dos::open(name);
    if (handle < 0) return false;
    uint16_t got = 0;
    bool ok = dos::seek(handle, offset) && dos::read(handle, dest, count, got) && got == count;
    dos::close(handle);
    return ok;
}

void wait_for_space() {
    while (wait_for_input() != input_space) {
    }
}

// What went wrong with a read of world creation, for the terminal.
struct ReadTrouble {
    enum class Kind { none, cannot_open, cannot_read, short_read, damaged } kind = Kind::none;
    uint16_t error = 0;      // DOS's code, where it gave one
    uint16_t got = 0;        // the bytes a short read gave
    const char* fault = "";  // what is wrong with a damaged record
};
using ReadKind = ReadTrouble::Kind;

// Reads `count` bytes at `offset`; a read that gives fewer is a failure.
ReadTrouble read_part(const char* name, uint32_t offset, uint8_t* dest, uint16_t count) {
    ReadTrouble t;
    int handle = dos::open(name);
    if (handle < 0) {
        t.kind = ReadKind::cannot_open;
        t.error = uint16_t(-handle);
        return t;
    }
    if (!dos::seek(handle, offset) || !dos::read(handle, dest, count, t.got, &t.error))
        t.kind = ReadKind::cannot_read;
    else if (t.got < count)
        t.kind = ReadKind::short_read;
    dos::close(handle);
    return t;
}

// One line on the terminal for a failed read of world creation: the file,
// the data folder, which part of the file, what is wrong, and the keys of
// the retry screen (which shows only its two lines).
void say_read_trouble(const DataFile& file, const char* part, uint16_t size, const ReadTrouble& t,
                      bool return_goes_on) {
    char folder[128];
    dos::current_directory(folder, sizeof folder);
    char what[160];
    switch (t.kind) {
    case ReadKind::cannot_open:
        std::snprintf(what, sizeof what, "cannot be read: the file cannot be opened (%s)",
                      dos::error_text(t.error));
        break;
    case ReadKind::short_read:
        std::snprintf(what, sizeof what, "is cut short (%u of %u bytes)", unsigned(t.got), unsigned(size));
        break;
    case ReadKind::damaged: std::snprintf(what, sizeof what, "is damaged: %s", t.fault); break;
    default:
        if (t.error) std::snprintf(what, sizeof what, "cannot be read (%s)", dos::error_text(t.error));
        else std::snprintf(what, sizeof what, "cannot be read");
        break;
    }
    char message[480];
    std::snprintf(message, sizeof message,
                  "Kestralunde: %s%s%s: the %s of world %u %s. Space reads it again%s, Esc goes back to the "
                  "world selection.\r\n",
                  file.name, folder[0] ? " in the data folder " : "", folder, part,
                  unsigned(world.world_number), what, return_goes_on ? ", Return goes on without it" : "");
    dos::write_text(2, message);
}

// What the player answers on the retry screen of world creation: Space,
// Esc, or (where the build takes it for a land bitmap) Return.
enum class RetryAnswer { read_again, leave_world, go_on_without };

// MEND: Esc leaves the screen for the world selection, with the world not
// played. The game took only Space here, and a damaged record or a file
// cut short reads the same on every retry: the player was kept there for
// ever, the program's only way out a kill.
RetryAnswer ask_retry(bool return_goes_on) {
    for (;;) {
        uint8_t code = wait_for_input();
        if (code == input_space) return RetryAnswer::read_again;
        if (code == input_esc) return RetryAnswer::leave_world;
        if (code == input_return && return_goes_on) return RetryAnswer::go_on_without;
    }
}

DataFile table_data_file(TableFile table) {
    return {table_file_name(table), uint16_t(table_file_size(table))};
}

// What went wrong with a file at start-up, for the terminal: its kind,
// the DOS error code where DOS gave one, and the length found.
struct Trouble {
    enum class Kind { none, missing, folder, cannot_open, cannot_read, short_file, too_large } kind = Kind::none;
    uint16_t error = 0;
    uint32_t length = 0;
};
using TroubleKind = Trouble::Kind;

// The most a DOS file can say of its length: a file of 4 294 967 295 bytes
// ends there, and so does every host file of 4 GiB or more, so a length
// there is all that is known.
constexpr uint32_t length_at_limit = 0xFFFFFFFF;

Trouble examine(const DataFile& file, uint8_t* scratch, bool read_it) {
    Trouble t;
    int handle = dos::open(file.name);
    if (handle < 0) {
        t.error = uint16_t(-handle);
        // DOS refuses a folder as it refuses a file it may not open; its
        // attributes tell the two apart.
        int attributes = t.error == 5 ? dos::attributes(file.name) : -1;
        if (attributes >= 0 && (attributes & 0x10)) t.kind = TroubleKind::folder;
        else t.kind = t.error == 2 ? TroubleKind::missing : TroubleKind::cannot_open;
        return t;
    }
    if (!dos::length(handle, t.length)) {
        t.kind = TroubleKind::cannot_read;
    } else if (t.length < file.size) {
        t.kind = TroubleKind::short_file;
    } else if (t.length == length_at_limit) {
        t.kind = TroubleKind::too_large;
    } else if (read_it) {
        uint16_t got = 0;
        if (!dos::seek(handle, 0) || !dos::read(handle, scratch, file.size, got, &t.error))
            t.kind = TroubleKind::cannot_read;
        else if (got < file.size) t.kind = TroubleKind::short_file, t.length = got;
    }
    dos::close(handle);
    return t;
}

[[noreturn]] void report_and_leave(const DataFile& file, Trouble t) {
    char folder[128];
    dos::current_directory(folder, sizeof folder);
    char what[96];
    switch (t.kind) {
    case TroubleKind::missing: std::snprintf(what, sizeof what, "is missing"); break;
    case TroubleKind::folder: std::snprintf(what, sizeof what, "is a folder, not a file"); break;
    case TroubleKind::cannot_open:
        std::snprintf(what, sizeof what, "cannot be opened (%s)", dos::error_text(t.error));
        break;
    case TroubleKind::too_large:
        std::snprintf(what, sizeof what, "is far too large (4 294 967 295 bytes or more)");
        break;
    case TroubleKind::short_file:
        std::snprintf(what, sizeof what, "is too short (%lu of %u bytes)", (unsigned long)t.length, unsigned(file.size));
        break;
    default:
        if (t.error) std::snprintf(what, sizeof what, "cannot be read (%s)", dos::error_text(t.error));
        else std::snprintf(what, sizeof what, "cannot be read");
        break;
    }
    char message[400];
    std::snprintf(message, sizeof message,
                  "Kestralunde cannot start: the data file %s %s in the data folder%s%s.\r\n",
                  file.name, what, folder[0] ? " " : "", folder);
    dos::write_text(2, message);
    leave_program(1);
}

}  // namespace

void show_creation_banner() {
    clear_screen();
    print_text(creating_text.bytes);
    print_number(world.world_number, 28, 8);
}

void motors_off() { pc::out8(0x3F2, 0x0F); }

void check_data_files() {
    // The scratch is the picture area, which the loads fill afterwards.
    uint8_t* scratch = flow.picture_buffer;
    auto check = [&](const DataFile& f, bool read_it) {
        if (Trouble t = examine(f, scratch, read_it); t.kind != TroubleKind::none) report_and_leave(f, t);
    };
    for (TableFile table : table_files) check(table_data_file(table), true);
    for (const DataFile& f : picture_files) check(f, true);
    // The record file is only measured: it is read world by world later.
    check(world_record_file, false);
    check(progress_file, false);
    uint8_t word[2];
    if (!read_at(progress_file.name, progress_offset, word, 2))
        report_and_leave(progress_file, {TroubleKind::cannot_read});
    motors_off();
}

void load_start_up_file(const DataFile& file, uint8_t* dest) {
    if (!read_at(file.name, 0, dest, file.size)) {
        Trouble t = examine(file, flow.picture_buffer, false);
        report_and_leave(file, t.kind == TroubleKind::none ? Trouble{TroubleKind::cannot_read} : t);
    }
}

void load_tables() {
    uint8_t bytes[1444];
    for (TableFile table : table_files) {
        DataFile f = table_data_file(table);
        if (f.size > sizeof bytes) report_and_leave(f, {TroubleKind::cannot_read});
        load_start_up_file(f, bytes);
        store_table_file(table, std::span<const uint8_t>(bytes, f.size));
    }
}

void load_best_world() {
    uint8_t word[2];
    if (!read_at(progress_file.name, progress_offset, word, 2)) report_and_leave(progress_file, {TroubleKind::cannot_read});
    uint16_t value = uint16_t(word[0] | word[1] << 8);
    // A progress word out of range (a damaged record) starts again at 1,
    // and the terminal is told, as it is of other damage.
    flow.best_world = (value >= 1 && value <= 9999) ? value : 1;
    if (flow.best_world != value) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "Kestralunde: %s holds %u as the best world reached, outside 1..9999 (a damaged "
                      "progress record); starting again from world 1.\r\n",
                      progress_file.name, unsigned(value));
        dos::write_text(2, message);
    }
}

void save_best_world() {
    for (;;) {
        int handle = dos::open(progress_file.name);
        if (handle >= 0) {
            // MEND: another game at the same time (a second window, the
            // same saved copy) may have stored a higher world since this
            // one read the record at start-up; writing ours over it would
            // lose that progress. What is stored is read just before the
            // write, and the higher of the two is kept: a higher stored
            // world stays, and becomes this game's best world too.
            uint8_t stored[2];
            uint16_t got = 0;
            if (dos::seek(handle, progress_offset) && dos::read(handle, stored, 2, got) && got == 2) {
                const uint16_t value = uint16_t(stored[0] | stored[1] << 8);
                if (value >= 1 && value <= 9999 && value >= flow.best_world) {
                    flow.best_world = value;
                    dos::close(handle);
                    motors_off();
                    return;
                }
            }
            uint8_t word[2] = {uint8_t(flow.best_world & 0xFF), uint8_t(flow.best_world >> 8)};
            dos::seek(handle, progress_offset);
            bool ok = dos::write(handle, word, 2);
            dos::close(handle);
            if (ok) {
                motors_off();
                return;
            }
        }
        show_disk_error();
        wait_for_space();
    }
}

bool read_world_record(uint8_t* record) {
    for (;;) {
        uint32_t offset = uint32_t(world.world_number - 1) * world_record_size;
        ReadTrouble t = read_part(world_record_file.name, offset, record, world_record_size);
        // MEND: a record that breaks the limits of the game's tables would
        // have its lists run past them; it is taken as damaged, like a
        // failed read, and read again after Space.
        if (const char* fault = t.kind == ReadKind::none ? world_record_fault(record) : nullptr) {
            t.kind = ReadKind::damaged;
            t.fault = fault;
        }
        if (t.kind == ReadKind::none) {
            motors_off();
            return true;
        }
        say_read_trouble(world_record_file, "record", world_record_size, t, false);
        show_disk_error();
        if (ask_retry(false) == RetryAnswer::leave_world) {
            motors_off();
            return false;
        }
        show_creation_banner();
    }
}

bool read_land_bitmap(int index, uint8_t* bitmap) {
    // Read into a scratch first: a failed or short read leaves the
    // caller's bitmap as it was.
    static uint8_t scratch[land_bitmap_size];
    for (;;) {
        pc::out8(0x3F2, 0x18);
        ReadTrouble t =
            read_part(progress_file.name, uint32_t(index) * land_bitmap_size, scratch, land_bitmap_size);
        if (t.kind == ReadKind::none) {
            std::memcpy(bitmap, scratch, land_bitmap_size);
            motors_off();
            return true;
        }
        say_read_trouble(progress_file, "land bitmap", land_bitmap_size, t, return_abandons_land_bitmap);
        show_disk_error();
        if (RetryAnswer a = ask_retry(return_abandons_land_bitmap); a != RetryAnswer::read_again) {
            motors_off();
            return a == RetryAnswer::go_on_without;
        }
        show_creation_banner();
    }
}

void show_disk_error() {
    clear_screen();
    with_overlay([] {
        print_text(disk_error_text.bytes);
        print_text(press_space_text.bytes);
    });
}
