// Everything the speaker played, rendered on PC time into a WAV file
// (the --wav option of both hosts).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/tone.h"
#include "host/wav.h"
#include "pc/speaker.h"

namespace host {

class SoundCapture {
public:
    bool open(const std::filesystem::path& file, std::string& error) {
        file_ = file;
        return wav_.open(file, synth_.rate(), error);
    }
    bool is_open() const { return wav_.is_open(); }
    // The speaker's changes up to `now`, then the sound up to `now`.
    void feed(const std::vector<pc::SpeakerChange>& changes, pc::Nanos now);
    // False when the capture could not be written whole: `error` then
    // names the file and says why.
    bool close(std::string& error);

    // The most rendered at once.
    static constexpr pc::Nanos kChunk = pc::kSecond;

private:
    ToneSynth synth_;
    WavWriter wav_;
    std::filesystem::path file_;
    std::vector<float> samples_;
};

}  // namespace host
