// Screenshots: the adapter's 320 x 200 picture as an 8-bit RGB PNG.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "pc/video.h"

namespace host {

// Writes `picture`; on failure returns false with the reason in `error`.
bool write_png(const std::filesystem::path& file, const pc::Picture& picture, std::string& error);
// The same for any size of 0xRRGGBB pixels, row after row.
bool write_png(const std::filesystem::path& file, const uint32_t* pixels, int width, int height,
               std::string& error);

// Reads an 8-bit RGB or RGBA PNG as 0xRRGGBB pixels (for comparing
// screenshots). False when the file is missing or of another kind.
bool read_png(const std::filesystem::path& file, std::vector<uint32_t>& pixels, int& width,
              int& height);

}  // namespace host
