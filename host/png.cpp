#include "host/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace host {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Pixels as 8-bit RGB, or RGBA with `alpha` (0xAARRGGBB).
bool write_pixels(const std::filesystem::path& file, const uint32_t* pixels, int width, int height,
                  bool alpha, std::string& error) {
    File f(std::fopen(file.c_str(), "wb"));
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // Rows are built before setjmp so that no object with a destructor
    // lives across the longjmp of a libpng error.
    const size_t count = size_t(width) * height, channels = alpha ? 4 : 3;
    std::vector<png_byte> bytes(count * channels);
    for (size_t i = 0; i < count; ++i) {
        png_byte* b = &bytes[channels * i];
        b[0] = png_byte(pixels[i] >> 16);
        b[1] = png_byte(pixels[i] >> 8);
        b[2] = png_byte(pixels[i]);
        if (alpha) b[3] = png_byte(pixels[i] >> 24);
    }
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) rows[y] = &bytes[size_t(y) * width * channels];

    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "PNG encoding failed";
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(f.get()) != 0 || std::ferror(f.get())) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool read_pixels(const std::filesystem::path& file, std::vector<uint32_t>& pixels, int& width, int& height,
                 bool alpha) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const size_t channels = alpha ? 4 : 3;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    pixels.resize(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const png_byte* b = &bytes[channels * i];
        pixels[i] = uint32_t(alpha ? b[3] : 0) << 24 | uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2];
    }
    return true;
}

}  // namespace

bool write_png(const std::filesystem::path& file, const pc::Picture& picture, std::string& error) {
    return write_png(file, picture.data(), pc::kScreenWidth, pc::kScreenHeight, error);
}

bool write_png(const std::filesystem::path& file, const uint32_t* pixels, int width, int height,
               std::string& error) {
    return write_pixels(file, pixels, width, height, false, error);
}

bool write_png_with_alpha(const std::filesystem::path& file, const uint32_t* pixels, int width, int height,
                          std::string& error) {
    return write_pixels(file, pixels, width, height, true, error);
}

bool read_png(const std::filesystem::path& file, std::vector<uint32_t>& pixels, int& width,
              int& height) {
    return read_pixels(file, pixels, width, height, false);
}

bool read_png_with_alpha(const std::filesystem::path& file, std::vector<uint32_t>& pixels, int& width,
                         int& height) {
    return read_pixels(file, pixels, width, height, true);
}

}  // namespace host
