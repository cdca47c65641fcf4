#define SDL_MAIN_HANDLED
#include "host/sdl/sdl_host.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "host/host_error.h"
#include "host/png.h"
#include "host/scancodes.h"
#include "host/layout.h"
#include "host/sdl/window_icon.h"
#include "host/sdl/x11_display.h"
#include "host/user_folders.h"

namespace host {

namespace {

// SDL's own timed work (a deferred focus change, the screen saver kept
// off, a signal turned into a quit event) waits at most this long for a
// pump of its events when nothing arrives on the connection.
constexpr uint64_t kMaxPumpGap = 100'000'000;
// A game controller has no file descriptor of its own to sleep on: while
// one is there, SDL looks at it when it pumps its events, at least this
// often. SDL's own wait would do it every millisecond.
constexpr uint64_t kPadPollGap = 5'000'000;
// Sound is rendered this far behind the monotonic clock: room for a change
// to be posted (at the latest at the next poll, every 4 ms while the game
// computes) before the callback that plays it. A callback renders 512
// samples (10.7 ms at 48 kHz) when the device has room for them, and the
// device holds one or two such buffers, so a port write sounds 10 + 10.7
// to 10 + 21.3 ms later: 21 to 32 ms.
constexpr int64_t kAudioDelay = 10'000'000;
constexpr int kAudioRate = ToneSynth::kDefaultRate;
constexpr int kAudioSamples = 512;

uint64_t steady_ns() {
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// Mesa's software rasterisers draw our one scaled copy about ten times
// slower than SDL's own software renderer (9 ms against 0.7 ms of CPU a
// frame at 960 x 720, under Xvfb), which matters while a title animates.
bool software_gl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned kGlRenderer = 0x1F01;
    const char* name = get ? reinterpret_cast<const char*>(get(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, soft)) return true;
    return false;
}

// SDL's software renderer drawing into the window's own surface (X11's
// shared-memory images), not into a GL texture behind it.
SDL_Renderer* software_renderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The default renderer, or SDL's software one where the default would be GL
// drawn in software on X11; a renderer the user named (SDL_RENDER_DRIVER)
// stands. Where the X server offers no direct rendering (Xvfb, a plain VNC
// server) GL could only be drawn in software, and the software renderer is
// taken without loading a GL driver at all: the driver and its threads
// would stay in memory, unused, for the rest of the run (some 70 MB).
SDL_Renderer* make_renderer(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool x11 = driver && std::strcmp(driver, "x11") == 0;
    if (x11 && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && !X11Display::of(window).may_draw_gl_in_hardware()) {
        if (SDL_Renderer* r = software_renderer(window)) return r;
    }
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0);
    if (!r || SDL_GetHint(SDL_HINT_RENDER_DRIVER) || !x11 || !software_gl(r)) return r;
    SDL_DestroyRenderer(r);
    r = software_renderer(window);
    return r ? r : SDL_CreateRenderer(window, -1, 0);
}

// Without a display SDL falls back on drivers that show nothing, and the
// game would run unseen for ever: those are taken only when SDL_VIDEODRIVER
// names them.
bool shows_a_window(const char* driver) {
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && SDL_strcasestr(asked, driver);
}

// The usable areas of the screens, the main one first.
std::vector<Rect> usable_screens() {
    std::vector<Rect> screens;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i)
        if (SDL_Rect b; SDL_GetDisplayUsableBounds(i, &b) == 0) screens.push_back({b.x, b.y, b.w, b.h});
    return screens;
}

// Sound libraries say a lot on stderr when there is no sound card; the
// host says it in one line of its own instead.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }

private:
    int saved_;
};

}  // namespace

std::string window_title(const std::string& program) {
    if (program == "play_ega") return "Kestralunde (EGA)";
    if (program == "play_cga") return "Kestralunde (CGA)";
    return "Kestralunde: " + program;
}

SdlHost::SdlHost(std::string title)
    : title_(std::move(title)), synth_(kAudioRate), audio_clock_(kAudioDelay) {}

SdlHost::~SdlHost() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (audio_) SDL_CloseAudioDevice(audio_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_Quit();
}

bool SdlHost::open(std::string& error) {
    SDL_SetMainReady();
    int init;
    {
        // The display libraries' own words on a missing display (Wayland's
        // on XDG_RUNTIME_DIR) give way to the host's one line.
        QuietStderr quiet;
        init = SDL_Init(SDL_INIT_VIDEO);
    }
    if (init != 0) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return false;
    }
    video_ = true;
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && !shows_a_window(driver)) {
        error = std::string("no display (no X11 or Wayland display to open; SDL_VIDEODRIVER=") + driver +
                " would run the game unseen)";
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    const WindowStart start = window_start(start_scale_, start_fullscreen_, left_, usable_screens());
    window_ =
        SDL_CreateWindow(window_title(title_).c_str(), start.placed ? start.rect.x : SDL_WINDOWPOS_CENTERED,
                         start.placed ? start.rect.y : SDL_WINDOWPOS_CENTERED, start.rect.w, start.rect.h,
                         SDL_WINDOW_RESIZABLE);
    if (window_) renderer_ = make_renderer(window_);
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) max_rows_ = info.max_texture_height;
    if (!renderer_ || !make_texture(start.rect.h)) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    note_window();
    if (start.fullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    set_window_icon(window_);
    x11_ = X11Display::of(window_);
    open_sound();
    // The controllers come as events, those plugged in already first.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::cerr << title_ << ": no game controllers (" << SDL_GetError() << ")\n";
    return true;
}

void SdlHost::open_sound() {
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kAudioSamples;
    want.callback = &SdlHost::audio_callback;
    want.userdata = this;
    std::string error;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            // At the device's own rate the sound goes out as rendered, with
            // no resampler's buffer in between.
            audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
            if (!audio_) {
                error = SDL_GetError();
                // Else its hot-plug watch would look for a sound card ten
                // times a second for the rest of the run.
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        } else {
            error = SDL_GetError();
        }
    }
    if (!audio_) {
        std::cerr << title_ << ": no sound device (" << error << "); running silent\n";
        return;
    }
    if (have.freq != synth_.rate()) synth_ = ToneSynth(have.freq);
}

void SdlHost::start(pc::Machine& m) {
    start_clock(m);
    update_capture(m);
    present(m);
    if (audio_) SDL_PauseAudioDevice(audio_, 0);
}

int64_t SdlHost::wall_ns() { return int64_t(steady_ns()); }

// On X11 the host sleeps on the connection itself and asks SDL for events
// only when the server sent something (or the display library holds events
// it read meanwhile): SDL's own wait looks at the connection a dozen times
// each time round, which a game waiting for a key pays fifty times a
// second. Elsewhere SDL's wait does it. While the program computes, the
// connection is looked at here.
void SdlHost::take_events(pc::Machine& m, bool computing) {
    if (events_waiting() || (computing && (!x11_ || connection_readable(0)))) pump(m);
}

// Whether there are events to take, as far as is known without a look at
// the connection (which the next sleep takes).
bool SdlHost::events_waiting() {
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    if (!x11_) return false;  // the sleep pumps
    const uint64_t gap = steady_ns() - last_pump_;
    return pump_due_ || x11_.events_queued() || gap >= kMaxPumpGap || (!pads_.empty() && gap >= kPadPollGap);
}

// Whether the X server sent something within `timeout`. A signal (SDL
// makes SIGTERM a quit event at its next pump) cuts the wait short too.
bool SdlHost::connection_readable(pc::Nanos timeout) {
    pollfd p{x11_.fd(), POLLIN, 0};
    const timespec t{time_t(timeout / pc::kSecond), long(timeout % pc::kSecond)};
    const int n = ::ppoll(&p, 1, &t, nullptr);
    return n > 0 || (n < 0 && errno == EINTR);
}

// Takes every event there is; the input among them is queued.
void SdlHost::pump(pc::Machine& m) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(m, e);
    last_pump_ = steady_ns();
    pump_due_ = false;
}

// Until something arrives or `time` has passed; while a controller is
// there, kPadPollGap at most.
void SdlHost::sleep(pc::Nanos time) {
    auto whole_ms = [](pc::Nanos t) { return int((t + 999'999) / 1'000'000); };  // rounded up
    if (!x11_) {
        if (SDL_NumJoysticks() > 0) {
            // Where SDL's wait would look every millisecond.
            SDL_Delay(Uint32(whole_ms(std::min<pc::Nanos>(time, kPadPollGap))));
            SDL_PumpEvents();
            return;
        }
        // The event stays in the queue.
        SDL_WaitEventTimeout(nullptr, whole_ms(time));
        return;
    }
    if (!pads_.empty()) time = std::min<pc::Nanos>(time, kPadPollGap);  // then events_waiting pumps
    if (connection_readable(time)) pump_due_ = true;
}

void SdlHost::handle(pc::Machine& m, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: quit(); return;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: quit(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focus_ = true;
            update_capture(m);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys and buttons held now come up elsewhere, unseen.
            focus_ = false;
            keys_.release_all();  // the filter forgets them too
            let_go_keys_and_buttons();
            update_capture(m);
            break;
        case SDL_WINDOWEVENT_MOVED: note_window(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            note_window();
            present(m);
            break;
        case SDL_WINDOWEVENT_EXPOSED: present(m); break;
        }
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: key(m, e.key); return;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: controller(m, e); return;
    case SDL_MOUSEMOTION:
        if (captured_) move(e.motion.xrel, e.motion.yrel);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int which = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
        if (which < 0) return;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (!captured_) {
            // A click into the window takes the pointer back after Ctrl+F10.
            if (down && user_released_) {
                user_released_ = false;
                update_capture(m);
            }
            return;
        }
        button(which, down);
        return;
    }
    }
}

void SdlHost::key(pc::Machine& m, const SDL_KeyboardEvent& k) {
    int sc = k.keysym.scancode;
    KeyAction a = k.type == SDL_KEYUP ? keys_.up(sc)
                                      : keys_.down(sc, k.repeat, k.keysym.mod & KMOD_ALT,
                                                   k.keysym.mod & KMOD_CTRL);
    switch (a.kind) {
    case KeyAction::Kind::none: return;
    case KeyAction::Kind::toggle_fullscreen: {
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        present(m);  // and a pump before the next sleep
        return;
    }
    case KeyAction::Kind::release_mouse:
        user_released_ = true;
        update_capture(m);
        return;
    case KeyAction::Kind::save_picture:
        take_picture();
        return;
    case KeyAction::Kind::press: press(a.key); return;
    case KeyAction::Kind::release: release(a.key); return;
    }
}

// A controller's buttons as their keys, its left stick as the mouse or
// the arrow keys (RealTimeHost::pad_stick).
void SdlHost::controller(pc::Machine& m, const SDL_Event& e) {
    auto ours = [&](SDL_JoystickID id) {
        return std::find_if(pads_.begin(), pads_.end(), [&](SDL_GameController* pad) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
        });
    };
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            if (ours(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))) == pads_.end())
                pads_.push_back(pad);
            else
                SDL_GameControllerClose(pad);  // SDL counts the opens
        }
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto at = ours(e.cdevice.which); at != pads_.end()) {
            SDL_GameControllerClose(*at);
            pads_.erase(at);
            stick_x_ = stick_y_ = 0;
            pad_gone();
        }
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        static constexpr struct {
            SDL_GameControllerButton sdl;
            PadButton pad;
        } kButtons[] = {
            {SDL_CONTROLLER_BUTTON_A, PadButton::a},
            {SDL_CONTROLLER_BUTTON_B, PadButton::b},
            {SDL_CONTROLLER_BUTTON_X, PadButton::x},
            {SDL_CONTROLLER_BUTTON_Y, PadButton::y},
            {SDL_CONTROLLER_BUTTON_BACK, PadButton::back},
            {SDL_CONTROLLER_BUTTON_START, PadButton::start},
            {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::left_shoulder},
            {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::right_shoulder},
            {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::up},
            {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::down},
            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::left},
            {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::right},
            {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::left_stick},
            {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::right_stick},
        };
        for (const auto& b : kButtons)
            if (b.sdl == e.cbutton.button) pad_button(m, b.pad, e.type == SDL_CONTROLLERBUTTONDOWN);
        return;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_x_ = e.caxis.value;
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_y_ = e.caxis.value;
        else return;
        pad_stick(m, stick_x_, stick_y_);
        return;
    }
}

// The pointer is captured while the program uses the mouse (it has reset
// the driver) and the window has the keyboard, unless Ctrl+F10 let it go.
void SdlHost::update_capture(pc::Machine& m) {
    bool want = focus_ && !user_released_ && m.options().mouse && m.mouse().active();
    if (want == captured_) return;
    if (!want) let_go_buttons();
    SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
    captured_ = want;
    pump_due_ = true;
}

void SdlHost::frame(pc::Machine& m) {
    take_sound(m);
    update_capture(m);
    if (m.picture_changes() != shown_changes_) present(m);
}

// Where the picture goes, from the renderer's output size (in pixels, which
// a window in full screen or on a scaled desktop may not share with its
// own size).
static SDL_Rect window_rect(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    Rect r = picture_rect(w, h);
    return SDL_Rect{r.x, r.y, r.w, r.h};
}

// The size and place of the window while it is in a window, for the next
// start.
void SdlHost::note_window() {
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    windowed_.placed = true;
}

WindowState SdlHost::window_state() {
    if (!window_) return {};
    note_window();
    WindowState s = windowed_;
    s.fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    return s;
}

bool SdlHost::make_texture(int rows) {
    if (max_rows_ > 0) rows = std::min(rows, max_rows_);
    if (texture_ && rows == texture_rows_) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 pc::kScreenWidth, rows);
    texture_rows_ = texture_ ? rows : 0;
    return texture_ != nullptr;
}

// The picture shown, black bars around it. Its rows are scaled here, its
// columns by the renderer's whole-number nearest-pixel stretch.
bool SdlHost::draw(const pc::Picture& p) {
    SDL_Rect r = window_rect(renderer_);
    if (r.w <= 0 || r.h <= 0 || !make_texture(r.h)) return false;
    rows_.resize(size_t(texture_rows_) * pc::kScreenWidth);
    scale_rows(p, texture_rows_, rows_.data());
    SDL_UpdateTexture(texture_, nullptr, rows_.data(), pc::kScreenWidth * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &r);
    return true;
}

// Called only when the picture or the window changed: the machine's
// picture is scanned out only then.
void SdlHost::present(pc::Machine& m) {
    if (!renderer_) return;
    shown_changes_ = m.picture_changes();
    if (draw(m.picture())) SDL_RenderPresent(renderer_);
    pump_due_ = true;
}

void SdlHost::take_sound(pc::Machine& m) {
    if (m.speaker().pending().empty()) return;
    std::vector<pc::SpeakerChange> changes = m.speaker().take_changes();
    capture_.feed(changes, m.now());
    if (!audio_) return;
    std::lock_guard<std::mutex> lock(inbox_mutex_);
    for (pc::SpeakerChange c : changes) {
        c.time = pc::Nanos(sound_time(c.time));  // PC time to monotonic time
        inbox_.push_back(c);
    }
}

void SdlHost::audio_callback(void* self, Uint8* stream, int len) {
    static_cast<SdlHost*>(self)->fill_audio(reinterpret_cast<float*>(stream), len / int(sizeof(float)));
}

// The synth's clock is the sound card's, tied to the monotonic clock by
// audio_clock_. The PC clock does not come into it: a program computing
// for a long while (its clock held, then set on) moves nothing here, and
// what sounded goes on sounding meanwhile.
void SdlHost::fill_audio(float* out, int n) {
    {
        std::lock_guard<std::mutex> lock(inbox_mutex_);
        incoming_.swap(inbox_);  // both keep their capacity: no allocation here
    }
    audio_clock_.callback(int64_t(steady_ns()), int64_t(synth_.time()));
    for (pc::SpeakerChange c : incoming_) {
        // A change posted too late for its sample sounds at the next one;
        // after the clocks jumped, none goes before one already given.
        int64_t t = audio_clock_.synth_time_of(int64_t(c.time));
        c.time = std::max({pc::Nanos(std::max<int64_t>(t, 0)), synth_.time(), last_change_});
        last_change_ = c.time;
        synth_.add(c);
    }
    incoming_.clear();
    synth_.render(out, size_t(n));
    if (gain_ != 1)
        for (int i = 0; i < n; ++i) out[i] *= gain_;
}

void SdlHost::save_window_shot(pc::Machine& m) {
    const char* file = std::getenv("KL_WINDOW_SHOT");
    if (!file || !*file || !renderer_) return;
    int w, h;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    draw(m.picture());
    std::vector<uint32_t> pixels(size_t(w) * h);
    std::string error;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), w * 4) != 0)
        error = SDL_GetError();
    else
        write_png(file, pixels.data(), w, h, error);
    if (!error.empty()) std::cerr << title_ << ": KL_WINDOW_SHOT: " << error << "\n";
}

void SdlHost::finish(pc::Machine& m) {
    if (audio_) SDL_PauseAudioDevice(audio_, 1);
    save_window_shot(m);
    if (m.options().mouse) SDL_SetRelativeMouseMode(SDL_FALSE);
    capture_.feed(m.speaker().take_changes(), m.now());
    std::string error;
    const bool sound_written = capture_.close(error);
    end_recording(m);
    if (!sound_written) throw HostError{1, "cannot write the sound capture: " + error};
}

// Ctrl+F5: the picture shown, as a 320 x 200 PNG under a name of its own
// in the pictures folder; `shot` names it for the recording (empty when it
// could not be saved).
void SdlHost::save_picture(pc::Machine& m, ScriptEvent& shot) {
    std::string error;
    const std::filesystem::path folder = pictures_.empty() ? user_pictures_folder() : pictures_;
    const std::string program = std::filesystem::path(title_).filename().string();
    std::filesystem::path file = folder.empty() ? "" : new_picture_file(folder, program, error);
    if (file.empty() && error.empty()) error = "no home folder to find the pictures folder in";
    if (!file.empty() && !write_png(file, m.picture(), error)) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        error = "cannot write " + file.string() + ": " + error;
        file.clear();
    }
    if (file.empty()) {
        std::cerr << title_ << ": cannot save the picture: " << error << "\n";
        shot.file.clear();
        return;
    }
    std::cerr << title_ << ": saved the picture as " << file.string() << "\n";
    shot.file = file.filename().string();
}

}  // namespace host
