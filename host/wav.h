// A 16-bit mono PCM WAV file written as the samples come. Its header is
// kept true after every piece, so that a capture cut short (a kill, a
// signal, the display going away) holds a playable file of the sound up to
// the cut.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace host {

class WavWriter {
public:
    // The most sound a WAV file can hold: its sizes are 32-bit.
    static constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFu - 36;

    explicit WavWriter(uint64_t max_data_bytes = kMaxDataBytes) : max_data_(max_data_bytes) {}
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False (with the reason) when the file cannot be created.
    bool open(const std::filesystem::path& file, int sample_rate, std::string& error);
    bool is_open() const { return fd_ >= 0; }
    // Samples in -1..1, clipped: written after those before, then the
    // header says they are there.
    void write(const std::vector<float>& samples);
    // False when anything could not be written, or the sound went on past
    // what the file can hold (kept up to there).
    bool close(std::string& error);

private:
    void header();
    int fd_ = -1;
    uint64_t max_data_;
    bool full_ = false;
    int rate_ = 0;
    uint64_t samples_ = 0;
    int failed_ = 0;  // the first errno value met
    std::vector<uint8_t> bytes_;
};

}  // namespace host
