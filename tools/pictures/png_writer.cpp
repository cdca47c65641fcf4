/*
 * Enlarges an image by repeating its pixels and hands the result to the host's PNG writer, turning
 * a reported failure into an exception.
 */
#include "tools/pictures/png_writer.h"

#include <stdexcept>

#include "host/png.h"

namespace pictures {

void write_png(const std::string& path, const Image& img, int scale) {
    const int w = img.w * scale, h = img.h * scale;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    // With scale 3, output columns 3 to 5 read source column 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[size_t(y) * size_t(w) + size_t(x)] = img.get(x / scale, y / scale);
    std::string error;
    if (!host::write_png(path, pixels.data(), w, h, error)) throw std::runtime_error("cannot write " + path + ": " + error);
}

}  // namespace pictures
