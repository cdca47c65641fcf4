// The SDL2 host: a real window, sound, keyboard, mouse and game
// controllers, in real time.
//
// Its clock and input are RealTimeHost's (host/host_core.h): the PC clock
// moves only where the program waits, paced by the monotonic clock. The
// host sleeps until the wall clock reaches the deadline or until input
// arrives (on X11 on the display connection itself, elsewhere in
// SDL_WaitEventTimeout); while a game controller is there, which has
// nothing to sleep on, it looks at it every 5 ms. Nothing here busy-waits.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/script.h"
#include "host/host_core.h"
#include "host/sdl/audio_clock.h"
#include "host/sdl/key_filter.h"
#include "host/sdl/x11_display.h"
#include "host/sound_capture.h"
#include "host/tone.h"
#include "host/window_state.h"
#include "pc/machine.h"

namespace host {

// The window's title: the game's name and the build ("Kestralunde (EGA)").
std::string window_title(const std::string& program);

class SdlHost : public RealTimeHost {
public:
    // `title`: the program's name, which its lines on the terminal begin with.
    explicit SdlHost(std::string title);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    bool capture_sound(const std::filesystem::path& file, std::string& error) {
        return capture_.open(file, error);
    }
    // Where Ctrl+F5 saves the picture (default: the user's pictures folder).
    void set_pictures_folder(std::filesystem::path folder) { pictures_ = std::move(folder); }
    // How the window opens (window_start): `scale` and `fullscreen` as the
    // options give them, `left` as it was left. Before open().
    void set_window(int scale, std::optional<bool> fullscreen, const WindowState& left) {
        start_scale_ = scale;
        start_fullscreen_ = fullscreen;
        left_ = left;
    }
    // The loudness of the sound, 0 (silent, the sound device still open)
    // to 100: the speaker's sound at (volume / 100)² of its amplitude, so
    // that each step sounds about as large as the one before. --wav keeps
    // the speaker's own. Before open().
    void set_volume(int volume) { gain_ = float(volume * volume) / 10000.0f; }
    // The window now: full screen or not, and its size and place as they
    // were last in a window.
    WindowState window_state();
    // Opens the window (false with the reason when there is no display)
    // and the sound (one line of warning when there is none).
    bool open(std::string& error);
    void start(pc::Machine& m);
    void frame(pc::Machine& m) override;
    // Ends the sound capture and the recording (HostError when either could
    // not be written whole).
    void finish(pc::Machine& m);

protected:
    int64_t wall_ns() override;
    void take_events(pc::Machine& m, bool computing) override;
    void sleep(pc::Nanos time) override;
    void take_sound(pc::Machine& m) override;
    void save_picture(pc::Machine& m, ScriptEvent& shot) override;

private:
    bool events_waiting();
    bool connection_readable(pc::Nanos timeout);
    void pump(pc::Machine& m);
    void handle(pc::Machine& m, const SDL_Event& e);
    void key(pc::Machine& m, const SDL_KeyboardEvent& k);
    void controller(pc::Machine& m, const SDL_Event& e);
    void update_capture(pc::Machine& m);
    void open_sound();
    void note_window();
    bool make_texture(int rows);
    void present(pc::Machine& m);
    bool draw(const pc::Picture& p);
    void save_window_shot(pc::Machine& m);

    static void audio_callback(void* self, Uint8* stream, int len);
    void fill_audio(float* out, int n);

    std::string title_;
    int start_scale_ = 0;
    std::optional<bool> start_fullscreen_;
    WindowState left_, windowed_;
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
    KeyFilter keys_;
    std::filesystem::path pictures_;
    // Game controllers: those open, and their left stick as last moved.
    std::vector<SDL_GameController*> pads_;
    int stick_x_ = 0, stick_y_ = 0;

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
    float gain_ = 1;
    SoundCapture capture_;
};

}  // namespace host
