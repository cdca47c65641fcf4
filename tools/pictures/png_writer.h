// Images of the contact sheets, written as PNG by the game's one writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, row after row

    Image(int width, int height, uint32_t fill = 0) : w(width), h(height), rgb(size_t(width * height), fill) {}
    void put(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) rgb[size_t(y * w + x)] = c;
    }
    uint32_t get(int x, int y) const { return rgb[size_t(y * w + x)]; }
};

// Each pixel becomes a scale x scale block. Throws std::runtime_error.
void write_png(const std::string& path, const Image& img, int scale);

}  // namespace pictures
