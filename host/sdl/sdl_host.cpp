#define SDL_MAIN_HANDLED
#include "host/sdl/sdl_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "host/host_error.h"
#include "host/png.h"
#include "host/scancodes.h"
#include "host/sdl/layout.h"

namespace host {

namespace {

constexpr int kInitialScale = 3;
// The clock catches up at most this much at once: a machine that stalled
// (a debugger, a suspended laptop) goes on from where it was.
constexpr pc::Nanos kMaxCatchUp = 100'000'000;
constexpr uint64_t kPumpInterval = 4'000'000;  // input while the game computes
constexpr int kMaxSleepMs = 100;
// The audio thread plays this far behind the PC clock, so that changes
// posted a few milliseconds late still come in time. With a 512-sample
// buffer the sound follows a port write by this delay plus the device's
// own buffering (one or two buffers of 10.7 ms): 21 to 32 ms.
constexpr int64_t kAudioDelay = 10'000'000;
constexpr int64_t kAudioResync = 40'000'000;
constexpr int kAudioRate = ToneSynth::kDefaultRate;
constexpr int kAudioSamples = 512;

uint64_t steady_ns() {
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// The mouse counts as in use once the program has reset the driver, when
// the machine can say so; otherwise whenever a driver is installed.
template <class Mouse>
bool driver_in_use(Mouse& mouse, bool installed) {
    if constexpr (requires { mouse.active(); }) return installed && mouse.active();
    else return installed;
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

SdlHost::SdlHost(std::string title) : title_(std::move(title)), synth_(kAudioRate) {}

SdlHost::~SdlHost() {
    if (audio_) SDL_CloseAudioDevice(audio_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_Quit();
}

bool SdlHost::open(std::string& error) {
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return false;
    }
    video_ = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kLogicalWidth * kInitialScale, kLogicalHeight * kInitialScale,
                               SDL_WINDOW_RESIZABLE);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     pc::kScreenWidth, pc::kScreenHeight);
    if (!texture_) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kLogicalWidth / 2, kLogicalHeight / 2);

    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kAudioSamples;
    want.callback = &SdlHost::audio_callback;
    want.userdata = this;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
            audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (!audio_)
        std::cerr << title_ << ": no sound device (" << SDL_GetError() << "); running silent\n";
    return true;
}

void SdlHost::start(pc::Machine& m) {
    origin_ = int64_t(steady_ns() - m.now());
    last_pump_ = steady_ns();
    update_capture(m);
    present(m.picture());
    if (audio_) SDL_PauseAudioDevice(audio_, 0);
}

pc::Nanos SdlHost::wall_pc() const {
    int64_t t = int64_t(steady_ns()) - origin_.load();
    return t > 0 ? pc::Nanos(t) : 0;
}

void SdlHost::catch_up(pc::Machine& m, pc::Nanos limit) {
    pc::Nanos w = wall_pc();
    if (w > m.now() + kMaxCatchUp) {
        origin_ += int64_t(w - m.now() - kMaxCatchUp);
        w = m.now() + kMaxCatchUp;
    }
    pc::Nanos t = std::min(w, limit);
    if (t > m.now()) m.advance_to(t);
}

void SdlHost::wait(pc::Machine& m, pc::Nanos deadline) {
    take_sound(m);
    for (;;) {
        catch_up(m, deadline);
        if (m.now() >= deadline) return;
        pc::Nanos left = deadline - std::max(wall_pc(), m.now());
        int ms = int(std::min<pc::Nanos>((left + 999'999) / 1'000'000, kMaxSleepMs));
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, std::max(ms, 1))) continue;
        bool input = handle(m, e, deadline);
        while (SDL_PollEvent(&e)) input |= handle(m, e, deadline);
        last_pump_ = steady_ns();
        if (input) return;
    }
}

void SdlHost::poll(pc::Machine& m) {
    uint64_t now = steady_ns();
    if (now - last_pump_ < kPumpInterval) return;
    last_pump_ = now;
    catch_up(m, pc::kNever);
    take_sound(m);
    pump(m, pc::kNever);
}

void SdlHost::pump(pc::Machine& m, pc::Nanos limit) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(m, e, limit);
}

// Returns true when the event fed the machine input.
bool SdlHost::handle(pc::Machine& m, const SDL_Event& e, pc::Nanos limit) {
    switch (e.type) {
    case SDL_QUIT: throw pc::ProgramExit{0};
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: throw pc::ProgramExit{0};
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focus_ = true;
            update_capture(m);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focus_ = false;
            release_all_keys(m);
            update_capture(m);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            present(shown_);
            break;
        }
        return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return key(m, e.key, limit);
    case SDL_MOUSEMOTION:
        if (!captured_ || (e.motion.xrel == 0 && e.motion.yrel == 0)) return false;
        catch_up(m, limit);
        m.mouse().move(e.motion.xrel, e.motion.yrel);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int which = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
        if (which < 0) return false;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (!captured_) {
            // A click into the window takes the pointer back after Ctrl+F10.
            if (down && user_released_) {
                user_released_ = false;
                update_capture(m);
            }
            return false;
        }
        catch_up(m, limit);
        m.mouse().button(which, down);
        return true;
    }
    }
    return false;
}

bool SdlHost::key(pc::Machine& m, const SDL_KeyboardEvent& k, pc::Nanos limit) {
    int sc = k.keysym.scancode;
    KeyAction a = k.type == SDL_KEYUP ? keys_.up(sc)
                                      : keys_.down(sc, k.repeat, k.keysym.mod & KMOD_ALT,
                                                   k.keysym.mod & KMOD_CTRL);
    switch (a.kind) {
    case KeyAction::Kind::none: return false;
    case KeyAction::Kind::toggle_fullscreen: {
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        present(shown_);
        return false;
    }
    case KeyAction::Kind::release_mouse:
        user_released_ = true;
        update_capture(m);
        return false;
    case KeyAction::Kind::press:
    case KeyAction::Kind::release:
        catch_up(m, limit);
        if (a.kind == KeyAction::Kind::press) m.key_press(a.key);
        else m.key_release(a.key);
        return true;
    }
    return false;
}

void SdlHost::release_all_keys(pc::Machine& m) {
    for (pc::ScanCode key : keys_.release_all()) m.key_release(key);
}

bool SdlHost::mouse_in_use(pc::Machine& m) const {
    return driver_in_use(m.mouse(), m.options().mouse);
}

void SdlHost::update_capture(pc::Machine& m) {
    bool want = focus_ && !user_released_ && mouse_in_use(m);
    if (want == captured_) return;
    SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
    captured_ = want;
}

void SdlHost::frame(pc::Machine& m) {
    take_sound(m);
    update_capture(m);
    const pc::Picture& p = m.picture();
    if (p != shown_) present(p);
}

static SDL_Rect window_rect(SDL_Renderer* renderer) {
    int w, h;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    Rect r = picture_rect(w, h);
    return SDL_Rect{r.x, r.y, r.w, r.h};
}

void SdlHost::present(const pc::Picture& p) {
    if (!renderer_) return;
    if (&p != &shown_) shown_ = p;
    SDL_UpdateTexture(texture_, nullptr, shown_.data(), pc::kScreenWidth * 4);
    SDL_Rect r = window_rect(renderer_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &r);
    SDL_RenderPresent(renderer_);
}

void SdlHost::take_sound(pc::Machine& m) {
    if (m.speaker().pending().empty()) return;
    std::vector<pc::SpeakerChange> changes = m.speaker().take_changes();
    capture_.feed(changes, m.now());
    if (!audio_) return;
    std::lock_guard<std::mutex> lock(inbox_mutex_);
    inbox_.insert(inbox_.end(), changes.begin(), changes.end());
}

void SdlHost::audio_callback(void* self, Uint8* stream, int len) {
    static_cast<SdlHost*>(self)->fill_audio(reinterpret_cast<float*>(stream), len / int(sizeof(float)));
}

void SdlHost::fill_audio(float* out, int n) {
    // The synth's clock is the sound card's; it is tied to the PC clock by
    // an offset, set again only when the two drift apart.
    int64_t pc_now = int64_t(steady_ns()) - origin_.load() - kAudioDelay;
    int64_t offset = pc_now - int64_t(synth_.time());
    if (!synth_synced_ || std::llabs(offset - synth_offset_) > kAudioResync) {
        synth_offset_ = offset;
        synth_synced_ = true;
    }
    std::vector<pc::SpeakerChange> changes;
    {
        std::lock_guard<std::mutex> lock(inbox_mutex_);
        changes.swap(inbox_);
    }
    for (pc::SpeakerChange c : changes) {
        int64_t t = int64_t(c.time) - synth_offset_;
        c.time = pc::Nanos(std::max<int64_t>(t, int64_t(synth_.time())));
        synth_.add(c);
    }
    synth_.render(out, size_t(n));
}

void SdlHost::save_window_shot() {
    const char* file = std::getenv("KL_WINDOW_SHOT");
    if (!file || !*file || !renderer_) return;
    int w, h;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Rect r = window_rect(renderer_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &r);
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
    save_window_shot();
    if (m.options().mouse) SDL_SetRelativeMouseMode(SDL_FALSE);
    capture_.feed(m.speaker().take_changes(), m.now());
    std::string error;
    if (!capture_.close(error)) throw HostError{1, "cannot write the sound capture: " + error};
}

}  // namespace host
