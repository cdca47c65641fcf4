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

constexpr TextRecord kDiskError{8, 5, "A DISK ERROR HAS OCCURED"};
constexpr TextRecord kPressSpace{10, 10, "PRESS SPACE TO RETRY"};
constexpr TextRecord kCreating{5, 8, "CREATING  KESTRALUNDE"};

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

DataFile table_data_file(TableFile table) {
    return {table_file_name(table), uint16_t(table_file_size(table))};
}

// What went wrong with a file at start-up, for the terminal.
enum class Trouble { none, missing, unreadable, short_file };

Trouble examine(const DataFile& file, uint8_t* scratch, bool read_it, int32_t& length) {
    length = 0;
    int handle = dos::open(file.name);
    if (handle < 0) return Trouble::missing;
    length = dos::length(handle);
    Trouble t = Trouble::none;
    if (length < 0) {
        t = Trouble::unreadable;
    } else if (length < file.size) {
        t = Trouble::short_file;
    } else if (read_it) {
        uint16_t got = 0;
        if (!dos::seek(handle, 0) || !dos::read(handle, scratch, file.size, got)) t = Trouble::unreadable;
        else if (got < file.size) t = Trouble::short_file, length = got;
    }
    dos::close(handle);
    return t;
}

[[noreturn]] void report_and_leave(const DataFile& file, Trouble t, int32_t length) {
    char folder[128];
    dos::current_directory(folder, sizeof folder);
    char what[96];
    switch (t) {
    case Trouble::missing: std::snprintf(what, sizeof what, "is missing"); break;
    case Trouble::unreadable: std::snprintf(what, sizeof what, "cannot be read"); break;
    default:
        std::snprintf(what, sizeof what, "is too short (%ld of %u bytes)", long(length), unsigned(file.size));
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
    print_text(kCreating.bytes);
    print_number(world.world_number, 28, 8);
}

void motors_off() { pc::out8(0x3F2, 0x0F); }

void check_data_files() {
    // The scratch is the picture area, which the loads fill afterwards.
    uint8_t* scratch = flow.picture_buffer;
    int32_t length = 0;
    for (TableFile table : table_files) {
        DataFile f = table_data_file(table);
        if (Trouble t = examine(f, scratch, true, length); t != Trouble::none) report_and_leave(f, t, length);
    }
    for (const DataFile& f : picture_files)
        if (Trouble t = examine(f, scratch, true, length); t != Trouble::none) report_and_leave(f, t, length);
    // The record file is only measured: it is read world by world later.
    if (Trouble t = examine(world_record_file, scratch, false, length); t != Trouble::none)
        report_and_leave(world_record_file, t, length);
    if (Trouble t = examine(progress_file, scratch, false, length); t != Trouble::none)
        report_and_leave(progress_file, t, length);
    uint8_t word[2];
    if (!read_at(progress_file.name, progress_offset, word, 2))
        report_and_leave(progress_file, Trouble::unreadable, length);
    motors_off();
}

void load_start_up_file(const DataFile& file, uint8_t* dest) {
    if (!read_at(file.name, 0, dest, file.size)) {
        int32_t length = 0;
        Trouble t = examine(file, flow.picture_buffer, false, length);
        report_and_leave(file, t == Trouble::none ? Trouble::unreadable : t, length);
    }
}

void load_tables() {
    uint8_t bytes[1444];
    for (TableFile table : table_files) {
        DataFile f = table_data_file(table);
        if (f.size > sizeof bytes) report_and_leave(f, Trouble::unreadable, 0);
        load_start_up_file(f, bytes);
        store_table_file(table, std::span<const uint8_t>(bytes, f.size));
    }
}

void load_best_world() {
    uint8_t word[2];
    if (!read_at(progress_file.name, progress_offset, word, 2)) {
        int32_t length = 0;
        report_and_leave(progress_file, Trouble::unreadable, length);
    }
    uint16_t value = uint16_t(word[0] | word[1] << 8);
    // A progress word out of range (a damaged record) starts again at 1.
    flow.best_world = (value >= 1 && value <= 9999) ? value : 1;
}

void save_best_world() {
    for (;;) {
        int handle = dos::open(progress_file.name);
        if (handle >= 0) {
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

void read_world_record(uint8_t* record) {
    for (;;) {
        uint32_t offset = uint32_t(world.world_number - 1) * world_record_size;
        // MEND: a record that breaks the limits of the game's tables would
        // have its lists run past them; it is taken as damaged, like a
        // failed read, and read again after Space.
        if (read_at(world_record_file.name, offset, record, world_record_size) && !world_record_fault(record)) {
            motors_off();
            return;
        }
        show_disk_error();
        wait_for_space();
        show_creation_banner();
    }
}

void read_land_bitmap(int index, uint8_t* bitmap) {
    // Read into a scratch first: a failed or short read leaves the
    // caller's bitmap as it was.
    static uint8_t scratch[land_bitmap_size];
    for (;;) {
        pc::out8(0x3F2, 0x18);
        if (read_at(progress_file.name, uint32_t(index) * land_bitmap_size, scratch, land_bitmap_size)) {
            std::memcpy(bitmap, scratch, land_bitmap_size);
            motors_off();
            return;
        }
        show_disk_error();
        for (;;) {
            uint8_t code = wait_for_input();
            if (code == input_space) break;
            if (code == input_return && return_abandons_land_bitmap) {
                motors_off();
                return;
            }
        }
        show_creation_banner();
    }
}

void show_disk_error() {
    clear_screen();
    with_overlay([] {
        print_text(kDiskError.bytes);
        print_text(kPressSpace.bytes);
    });
}
