#include "host/png.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace host {

namespace {

namespace fs = std::filesystem;

// What went wrong while libpng wrote: its own message, or the system's
// reason for a write that failed.
struct Writing {
    FILE* file = nullptr;
    int error = 0;  // errno of the failed write
    char message[160] = "";
};

void write_data(png_structp png, png_bytep data, size_t size) {
    auto* w = static_cast<Writing*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fwrite(data, 1, size, w->file) != size) {
        w->error = errno ? errno : EIO;
        png_error(png, "write failed");
    }
}

void flush_data(png_structp png) {
    auto* w = static_cast<Writing*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fflush(w->file) != 0) {
        w->error = errno ? errno : EIO;
        png_error(png, "write failed");
    }
}

// libpng's messages go to the caller, not to the terminal.
void on_error(png_structp png, png_const_charp message) {
    auto* w = static_cast<Writing*>(png_get_error_ptr(png));
    std::snprintf(w->message, sizeof w->message, "%s", message);
    png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}

// The pixels as PNG into `f`; 0, or the errno value of a write that failed
// (with `error` set), or -1 for a failure of libpng's own (`error` set).
// `w` is the caller's: what libpng's callbacks change must not be local to
// the function that calls setjmp.
int encode(Writing& w, FILE* f, const uint32_t* pixels, int width, int height, bool alpha, std::string& error) {
    w.file = f;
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

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return -1;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = w.error ? std::strerror(w.error) : std::string("PNG encoding failed: ") + w.message;
        return w.error ? w.error : -1;
    }
    png_set_write_fn(png, &w, write_data, flush_data);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    errno = 0;
    if (std::fflush(f) != 0 || std::ferror(f)) {
        const int e = errno ? errno : EIO;
        error = std::strerror(e);
        return e;
    }
    return 0;
}

// Where a picture named `file` goes: through a link to the file it names
// (a link that names nothing is itself replaced).
fs::path destination(const fs::path& file) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        fs::path target = fs::canonical(file, ec);
        if (!ec) return target;
    }
    return file;
}

// A regular file (or none yet) is written whole or not at all: the picture
// goes to a temporary file beside it, which then takes its name, so that a
// write that fails (a full disk) leaves the old picture as it was. What is
// not a regular file (a device such as /dev/full, a pipe) is written in
// place.
bool write_pixels(const fs::path& file, const uint32_t* pixels, int width, int height, bool alpha,
                  std::string& error) {
    const fs::path target = destination(file);
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = std::strerror(EISDIR);
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        FILE* f = std::fopen(target.c_str(), "wb");
        if (!f) {
            error = std::strerror(errno);
            return false;
        }
        Writing w;
        const int e = encode(w, f, pixels, width, height, alpha, error);
        const bool closed = std::fclose(f) == 0;
        if (!e && !closed) error = std::strerror(errno);
        return !e && closed;
    }

    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target;
        temporary += "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        // O_EXCL: never through a link or over a file someone left there.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (exists) ::fchmod(fd, st.st_mode & 07777);  // the old picture's permissions
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        error = std::strerror(errno);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    Writing w;
    int e = encode(w, f, pixels, width, height, alpha, error);
    if (std::fclose(f) != 0 && !e) {
        e = errno ? errno : EIO;
        error = std::strerror(e);
    }
    if (!e && ::rename(temporary.c_str(), target.c_str()) != 0) {
        e = errno;
        error = std::strerror(e);
    }
    if (e) ::unlink(temporary.c_str());
    return e == 0;
}

// Pixels as 0xRRGGBB, or 0xAARRGGBB with `alpha`.
bool read_pixels(const fs::path& file, std::vector<uint32_t>& pixels, int& width, int& height, bool alpha) {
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
