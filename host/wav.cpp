/*
 * Writes a WAV file with positioned writes, so that the header at offset 0 can be rewritten
 * without disturbing the samples after it. Opening writes a header for no samples; each piece is
 * then appended and the header rewritten to count it. The first error met stays in failed_, stops
 * further pieces and is reported by close, so a caller that needs to know must call close itself:
 * the destructor drops the message.
 */
#include "host/wav.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace host {

namespace {

void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, uint16_t(v));
    put16(p + 2, uint16_t(v >> 16));
}

// 0 or the errno value.
int write_at(int fd, const uint8_t* p, size_t n, uint64_t at) {
    while (n) {
        ssize_t w = ::pwrite(fd, p, n, off_t(at));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        if (w == 0) return ENOSPC;
        p += w, n -= size_t(w), at += uint64_t(w);
    }
    return 0;
}

constexpr uint64_t kHeaderBytes = 44;

}  // namespace

WavWriter::~WavWriter() {
    std::string ignored;
    if (fd_ >= 0) close(ignored);
}

bool WavWriter::open(const std::filesystem::path& file, int sample_rate, std::string& error) {
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = std::strerror(errno);
        return false;
    }
    rate_ = sample_rate;
    samples_ = 0;
    failed_ = 0;
    full_ = false;
    header();
    return true;
}

void WavWriter::header() {
    uint64_t data = samples_ * 2;
    uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the file's first eight bytes: three samples make 6 bytes of data, a
    // size of 42 and a file of 50.
    put32(h + 4, uint32_t(36 + data));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, 1);  // mono
    put32(h + 24, uint32_t(rate_));
    put32(h + 28, uint32_t(rate_ * 2));
    put16(h + 32, 2);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, uint32_t(data));
    if (int e = write_at(fd_, h, sizeof h, 0); e && !failed_) failed_ = e;
}

void WavWriter::write(const std::vector<float>& samples) {
    if (fd_ < 0 || samples.empty() || failed_ || full_) return;
    size_t n = samples.size();
    // Counts the whole samples that still fit: with a limit of 10 bytes and three samples written,
    // (10 - 6) / 2 leaves two, so a piece of three is cut to two.
    if (n > (max_data_ - samples_ * 2) / 2) {
        n = size_t((max_data_ - samples_ * 2) / 2);
        full_ = true;
    }
    bytes_.resize(n * 2);
    for (size_t i = 0; i < n; ++i) {
        float s = std::clamp(samples[i], -1.f, 1.f);
        put16(&bytes_[2 * i], uint16_t(int16_t(std::lround(s * 32767.f))));
    }
    // Samples go before the header: a run cut off between the two leaves a count that covers only
    // samples already written.
    if (int e = write_at(fd_, bytes_.data(), bytes_.size(), kHeaderBytes + samples_ * 2)) {
        failed_ = e;
        return;
    }
    samples_ += n;
    header();
}

bool WavWriter::close(std::string& error) {
    if (fd_ < 0) return true;
    if (::close(fd_) != 0 && !failed_) failed_ = errno;
    fd_ = -1;
    if (failed_) error = std::strerror(failed_);
    else if (full_) error = "the sound went on past the most a WAV file holds, and is kept up to there";
    return !failed_ && !full_;
}

}  // namespace host
