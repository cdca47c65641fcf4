// A 16-bit mono PCM WAV file written as the samples come.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace host {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False (with the reason) when the file cannot be created.
    bool open(const std::filesystem::path& file, int sample_rate, std::string& error);
    bool is_open() const { return file_ != nullptr; }
    // Samples in -1..1, clipped.
    void write(const std::vector<float>& samples);
    // Completes the header; false when anything could not be written.
    bool close(std::string& error);

private:
    void header();
    FILE* file_ = nullptr;
    int rate_ = 0;
    uint64_t samples_ = 0;
    bool failed_ = false;
};

}  // namespace host
