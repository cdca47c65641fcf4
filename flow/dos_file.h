// DOS file calls (INT 21h) as the data file routines use them.
#pragma once

#include <cstdint>

namespace dos {

// A handle, or -1 when the file could not be opened (access mode 2).
int open(const char* name);
bool seek(int handle, uint32_t offset);
// The file's length (a seek to its end), or -1.
int32_t length(int handle);
// Reads up to `count` bytes; `got` is how many came.
bool read(int handle, void* dest, uint16_t count, uint16_t& got);
bool write(int handle, const void* source, uint16_t count);
void close(int handle);
// Writes to a standard handle (2 is the terminal's error output).
void write_text(int handle, const char* text);
// The current directory of the drive, or "" when DOS does not say.
void current_directory(char* out, int capacity);

}  // namespace dos
