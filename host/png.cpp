/*
 * Converts between 0xRRGGBB pixels and PNG files through libpng. Writing uses the classic
 * interface, whose errors come back through longjmp; reading uses the simplified png_image
 * interface, which returns a status. The picture overload of write_png() passes its pixels and
 * fixed size to the general one.
 */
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

}  // namespace

bool write_png(const std::filesystem::path& file, const pc::Picture& picture, std::string& error) {
    return write_png(file, picture.data(), pc::kScreenWidth, pc::kScreenHeight, error);
}

bool write_png(const std::filesystem::path& file, const uint32_t* pixels, int width, int height,
               std::string& error) {
    File f(std::fopen(file.c_str(), "wb"));
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // A failed first call leaves `info` null as well, so one test covers both failures; destroying
    // a null `png` does nothing.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // Rows are built before setjmp so that no object with a destructor
    // lives across the longjmp of a libpng error.
    size_t count = size_t(width) * height;
    std::vector<png_byte> rgb(count * 3);
    for (size_t i = 0; i < count; ++i) {
        // The casts keep the low 8 bits: 0x123456 becomes the bytes 0x12, 0x34, 0x56.
        rgb[3 * i] = png_byte(pixels[i] >> 16);
        rgb[3 * i + 1] = png_byte(pixels[i] >> 8);
        rgb[3 * i + 2] = png_byte(pixels[i]);
    }
    std::vector<png_bytep> rows(height);
    // These pointers reach into `rgb`, which must not be resized until the image is written.
    for (int y = 0; y < height; ++y) rows[y] = &rgb[size_t(y) * width * 3];

    // With no error handler given above, a libpng error in the calls below returns here with a
    // nonzero value. `f` was built before this point, so its destructor still closes the file on
    // return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "PNG encoding failed";
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // FileCloser drops the result of fclose, so the buffered bytes are flushed here, where a full
    // disk can still be reported.
    if (std::fflush(f.get()) != 0 || std::ferror(f.get())) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool read_png(const std::filesystem::path& file, std::vector<uint32_t>& pixels, int& width,
              int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    // Asks libpng for three bytes per pixel whatever the file's own layout. It must be set before
    // PNG_IMAGE_SIZE, which computes the buffer size from it.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The outputs are set after the last step that can fail in libpng, so a false return leaves
    // the caller's values as they were.
    width = int(image.width);
    height = int(image.height);
    pixels.resize(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return true;
}

}  // namespace host
