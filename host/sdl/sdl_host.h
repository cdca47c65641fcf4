// The SDL2 host: a real window, sound, keyboard and mouse, in real time.
//
// The PC clock follows the monotonic clock. When the program waits, the
// host sleeps in SDL_WaitEventTimeout until the deadline or until input
// arrives; while it computes, poll() lets the clock catch up and takes
// input every few milliseconds. Nothing here busy-waits.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "host/sdl/key_filter.h"
#include "host/sound_capture.h"
#include "host/tone.h"
#include "pc/machine.h"

namespace host {

class SdlHost : public pc::Host {
public:
    explicit SdlHost(std::string title);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    bool capture_sound(const std::filesystem::path& file, std::string& error) {
        return capture_.open(file, error);
    }
    // Opens the window (false with the reason when there is no display)
    // and the sound (one line of warning when there is none).
    bool open(std::string& error);
    void start(pc::Machine& m);
    void wait(pc::Machine& m, pc::Nanos deadline) override;
    void poll(pc::Machine& m) override;
    void frame(pc::Machine& m) override;
    void finish(pc::Machine& m);

private:
    pc::Nanos wall_pc() const;
    void catch_up(pc::Machine& m, pc::Nanos limit);
    void pump(pc::Machine& m, pc::Nanos limit);
    bool handle(pc::Machine& m, const SDL_Event& e, pc::Nanos limit);
    bool key(pc::Machine& m, const SDL_KeyboardEvent& k, pc::Nanos limit);
    void release_all_keys(pc::Machine& m);
    void update_capture(pc::Machine& m);
    bool mouse_in_use(pc::Machine& m) const;
    void take_sound(pc::Machine& m);
    void present(const pc::Picture& p);
    void save_window_shot();

    static void audio_callback(void* self, Uint8* stream, int len);
    void fill_audio(float* out, int n);

    std::string title_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool video_ = false;
    pc::Picture shown_{};
    bool redraw_ = true;
    bool focus_ = true;
    bool user_released_ = false;  // Ctrl+F10 let the pointer go
    bool captured_ = false;
    KeyFilter keys_;

    // The clock: PC time = monotonic time - origin.
    std::atomic<int64_t> origin_{0};
    uint64_t last_pump_ = 0;

    // Sound: the main thread posts the speaker's changes; the audio thread
    // plays them kAudioDelay behind the PC clock.
    SDL_AudioDeviceID audio_ = 0;
    std::mutex inbox_mutex_;
    std::vector<pc::SpeakerChange> inbox_;
    ToneSynth synth_;            // audio thread only
    int64_t synth_offset_ = 0;   // PC time - synth time
    bool synth_synced_ = false;
    SoundCapture capture_;
};

}  // namespace host
