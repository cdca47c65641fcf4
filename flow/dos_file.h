// DOS file calls (INT 21h) as the data file routines use them.
#pragma once

#include <cstdint>

namespace dos {

// A handle, or minus the DOS error code when the file could not be opened
// (access mode 2).
int open(const char* name);
bool seek(int handle, uint32_t offset);
// The file's length (a seek to its end); false when DOS cannot say.
bool length(int handle, uint32_t& bytes);
// The file's attributes (0x10 a folder), or minus the DOS error code.
int attributes(const char* name);
// DOS's words for one of its error codes ("access denied").
const char* error_text(uint16_t code);
// Reads up to `count` bytes; `got` is how many came. On failure `error`
// (when given) is the DOS error code.
bool read(int handle, void* dest, uint16_t count, uint16_t& got, uint16_t* error = nullptr);
bool write(int handle, const void* source, uint16_t count);
void close(int handle);
// Writes to a standard handle (2 is the terminal's error output).
void write_text(int handle, const char* text);
// The current directory of the drive, or "" when DOS does not say.
void current_directory(char* out, int capacity);

}  // namespace dos
