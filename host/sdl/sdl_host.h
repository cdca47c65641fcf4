// The SDL2 host: a real window, sound, keyboard and mouse, in real time.
//
// The PC clock follows the monotonic clock. When the program waits, the
// host sleeps until the deadline or until input arrives (on X11 on the
// display connection itself, elsewhere in SDL_WaitEventTimeout); while it
// computes, poll() lets the clock catch up and takes input every few
// milliseconds. Nothing here busy-waits.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "host/sdl/audio_clock.h"
#include "host/sdl/key_filter.h"
#include "host/sdl/x11_display.h"
#include "host/sound_capture.h"
#include "host/tone.h"
#include "pc/machine.h"

namespace host {

// The window's title: the game's name and the build ("Kestralunde (EGA)").
std::string window_title(const std::string& program);

class SdlHost : public pc::Host {
public:
    // `title`: the program's name, which its lines on the terminal begin with.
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
    bool events_waiting();
    bool connection_readable(pc::Nanos timeout);
    bool take_events(pc::Machine& m, pc::Nanos limit);
    void sleep(pc::Nanos time);
    bool handle(pc::Machine& m, const SDL_Event& e, pc::Nanos limit);
    bool key(pc::Machine& m, const SDL_KeyboardEvent& k, pc::Nanos limit);
    bool release_all_keys(pc::Machine& m);
    void release_buttons(pc::Machine& m);
    void update_capture(pc::Machine& m);
    void open_sound();
    void take_sound(pc::Machine& m);
    bool make_texture(int rows);
    void present(pc::Machine& m);
    bool draw(const pc::Picture& p);
    void save_window_shot(pc::Machine& m);

    static void audio_callback(void* self, Uint8* stream, int len);
    void fill_audio(float* out, int n);

    std::string title_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;  // the picture's columns, its rows scaled
    int texture_rows_ = 0;
    int max_rows_ = 0;  // the renderer's limit, 0 for none
    std::vector<uint32_t> rows_;
    bool video_ = false;
    uint64_t shown_changes_ = 0;  // the machine's picture_changes() when last shown
    bool focus_ = true;
    bool user_released_ = false;  // Ctrl+F10 let the pointer go
    bool captured_ = false;
    bool buttons_[2] = {};  // held in the machine
    KeyFilter keys_;

    // The clock: PC time = monotonic time - origin.
    int64_t origin_ = 0;
    uint64_t last_poll_ = 0;  // steady_ns() of the last poll that looked at input
    // Events: the X connection when SDL draws on X11, when SDL last pumped
    // its events, and whether it must before the next sleep (the host has
    // talked to the server since, and an event may have come in with a
    // reply).
    X11Display x11_;
    uint64_t last_pump_ = 0;
    bool pump_due_ = true;

    // Sound: the main thread posts the speaker's changes stamped with
    // monotonic time; the audio thread plays them a fixed delay later.
    SDL_AudioDeviceID audio_ = 0;
    std::mutex inbox_mutex_;
    std::vector<pc::SpeakerChange> inbox_;
    // Audio thread only.
    std::vector<pc::SpeakerChange> incoming_;
    ToneSynth synth_;
    AudioClock audio_clock_;
    pc::Nanos last_change_ = 0;  // synth time of the last change given to synth_
    SoundCapture capture_;
};

}  // namespace host
