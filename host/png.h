// Screenshots: the adapter's 320 x 200 picture as an 8-bit RGB PNG; and
// pictures with transparency (the icons) as RGBA.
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

// The same with an alpha channel: 0xAARRGGBB pixels (0 transparent, 255
// opaque), not premultiplied.
bool write_png_with_alpha(const std::filesystem::path& file, const uint32_t* pixels, int width, int height,
                          std::string& error);

// Reads an 8-bit RGB or RGBA PNG as 0xRRGGBB pixels (for comparing
// screenshots). False when the file is missing or of another kind.
bool read_png(const std::filesystem::path& file, std::vector<uint32_t>& pixels, int& width,
              int& height);
// The same as 0xAARRGGBB pixels (a PNG without alpha reads as opaque).
bool read_png_with_alpha(const std::filesystem::path& file, std::vector<uint32_t>& pixels, int& width,
                         int& height);

}  // namespace host
