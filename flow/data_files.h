// The data files and the progress record.
//
// Every file is opened read/write (DOS access mode 2), positioned from its
// start, read or written, and closed before the operation returns; no file
// stays open in between. After each operation the floppy motors are
// switched off.
#pragma once

#include <cstdint>

struct DataFile {
    const char* name;
    uint16_t size;  // bytes the game reads from it
};

constexpr DataFile world_record_file = {"F.BIN", 51200};
constexpr DataFile progress_file = {"G.BIN", 40962};
constexpr uint16_t progress_offset = 40960;
constexpr uint16_t world_record_size = 512;
constexpr uint16_t land_bitmap_size = 2048;
constexpr int land_bitmap_count = 20;

// The picture files of this build, in the order load_pictures reads them
// (each build names its own).
extern const DataFile picture_files[2];

// Start-up: every data file must be there, readable and long enough.
// Otherwise says which file in which folder on the terminal and ends the
// program with code 1; the screen has not been touched yet.
void check_data_files();

// Reads `file` whole into `dest` during start-up. A file that fails now,
// after check_data_files passed, ends the program the same way, once the
// machine is put back as it was found.
void load_start_up_file(const DataFile& file, uint8_t* dest);

void load_best_world();
void load_tables();
// Writes best_world, unless the record already holds as high a world
// (another game saved it meanwhile), which best_world then takes.
void save_best_world();
// The 512-byte record of world_number (1..100); retries on Space until it
// succeeds. A record that breaks the limits of the game's tables
// (world_record_fault) counts as a failed read. Each failure is said on
// the terminal; false when Esc gave up the world.
bool read_world_record(uint8_t* record);
// Land bitmap `index` (0..19) into `bitmap` (2048 bytes); retries on Space
// until it succeeds (the EGA build's Return gives up the bitmap and leaves
// `bitmap` as it was). Each failure is said on the terminal; false when
// Esc gave up the world.
bool read_land_bitmap(int index, uint8_t* bitmap);
void show_disk_error();
// The banner of world creation: "CREATING  KESTRALUNDE" and world_number.
void show_creation_banner();

// Floppy controller digital output register.
void motors_off();

// Whether Return on the disk-error screen abandons a land bitmap (each
// build says).
extern const bool return_abandons_land_bitmap;
