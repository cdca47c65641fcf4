#include "host/wav.h"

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

}  // namespace

WavWriter::~WavWriter() {
    std::string ignored;
    if (file_) close(ignored);
}

bool WavWriter::open(const std::filesystem::path& file, int sample_rate, std::string& error) {
    file_ = std::fopen(file.c_str(), "wb");
    if (!file_) {
        error = std::strerror(errno);
        return false;
    }
    rate_ = sample_rate;
    samples_ = 0;
    failed_ = false;
    header();
    return true;
}

void WavWriter::header() {
    // RIFF sizes are 32-bit; a longer capture keeps the largest it can say.
    uint64_t data = std::min<uint64_t>(samples_ * 2, 0xFFFFFFFFu - 36);
    uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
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
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, sizeof h, 1, file_) != 1)
        failed_ = true;
    std::fseek(file_, 0, SEEK_END);
}

void WavWriter::write(const std::vector<float>& samples) {
    if (!file_ || samples.empty()) return;
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        float s = std::clamp(samples[i], -1.f, 1.f);
        put16(&bytes[2 * i], uint16_t(int16_t(std::lround(s * 32767.f))));
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    samples_ += samples.size();
}

bool WavWriter::close(std::string& error) {
    if (!file_) return true;
    header();
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) error = "write failed";
    return !failed_;
}

}  // namespace host
