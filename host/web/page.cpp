/*
 * Bridges the C++ program and the browser page. The EM_JS functions run in JavaScript against
 * Module.kl, which must exist before the first call that uses it, and the functions of host::page
 * wrap them in C++ types. Strings and arrays cross as addresses in the program's memory, and small
 * results come back as plain numbers that the wrappers unpack. Sleeping and persisting await a
 * promise, so the C++ stack is suspended until it resolves.
 */
#include "host/web/page.h"

#include <emscripten.h>

#include <cerrno>

// The JavaScript side keeps its state in Module.kl (page.js).

EM_JS(double, kl_now_ms, (), { return performance.now(); });

EM_JS(double, kl_held_ms, (), { return Module.kl.held(); });

// The time since the last waking is added to awakeMs before the wait, and wokeAt is set after it,
// so time asleep is not counted. While the promise is pending, calling `wake` cancels the timer
// and resolves at once; it is null outside a sleep.
EM_ASYNC_JS(void, kl_sleep_ms, (double ms), {
    const kl = Module.kl;
    const start = performance.now();
    kl.awakeMs += start - kl.wokeAt;
    kl.sleeps++;
    await new Promise(resolve => {
        const timer = setTimeout(resolve, ms);
        Module.kl.wake = () => { clearTimeout(timer); resolve(); };
    });
    kl.wake = null;
    kl.wokeAt = performance.now();
});

// An empty queue returns 0, which is Event::none, and leaves both buffers unwritten. The kinds
// queued by the page must match the order of Event::Kind. `ints >> 2` turns a byte address into an
// index of 32-bit words.
EM_JS(int, kl_take_event, (char* code, int size, int* ints), {
    const e = Module.kl.events.shift();
    if (!e) return 0;
    stringToUTF8(e.code || "", code, size);
    HEAP32[ints >> 2] = e.dx || 0;
    HEAP32[(ints >> 2) + 1] = e.dy || 0;
    HEAP32[(ints >> 2) + 2] = e.button || 0;
    return e.kind;
});

EM_JS(void, kl_view_size, (int* size), {
    const s = Module.kl.viewSize();
    HEAP32[size >> 2] = s.width;
    HEAP32[(size >> 2) + 1] = s.height;
});

// subarray is a view of the program's memory, not a copy: 200 rows cover 256000 bytes.
EM_JS(void, kl_show, (const uint8_t* rgba, int rows, int x, int y, int w, int h), {
    Module.kl.show(HEAPU8.subarray(rgba, rgba + rows * 320 * 4), rows, x, y, w, h);
});

EM_JS(void, kl_want_mouse, (int on), { Module.kl.wantMouse(!!on); });

EM_JS(void, kl_sound, (double at_ms, int on, double hz), { Module.kl.sound(at_ms, !!on, hz); });

EM_ASYNC_JS(int, kl_persist, (), { return await Module.kl.persist(); });

EM_JS(int, kl_storage_loaded, (), { return Module.kl.storageLoaded ? 1 : 0; });

// slice copies the 64000 pixels, so the shot stays as it was when the program draws again.
EM_JS(void, kl_keep_shot, (const char* name, const uint32_t* picture), {
    Module.kl.keepShot(UTF8ToString(name), HEAPU32.slice(picture >> 2, (picture >> 2) + 320 * 200));
});

EM_JS(void, kl_say, (const char* line), { Module.kl.say(UTF8ToString(line)); });

EM_JS(void, kl_ended, (int code), { Module.kl.ended(code); });

EM_JS(int, kl_watching, (), { return Module.kl.watch ? 1 : 0; });

// Rate and pause share one number: paused at rate 4 is 0x104. Without a replay the 1 means playing
// at rate 1.
EM_JS(int, kl_replay_controls, (), {
    const w = Module.kl.watch;
    return w ? (w.paused ? 0x100 : 0) | (w.rate & 0xFF) : 1;
});

EM_JS(void, kl_replay_progress, (double now_s, double end_s, const char* now_text, int ended), {
    Module.kl.replayProgress(now_s, end_s, UTF8ToString(now_text), !!ended);
});

EM_JS(int, kl_take_stop_recording, (), {
    const kl = Module.kl;
    const asked = kl.stopRecording;
    kl.stopRecording = false;
    return asked ? 1 : 0;
});

EM_JS(void, kl_recording_ended, (), { Module.kl.recordingEnded(); });

namespace host::page {

double now_ms() { return kl_now_ms(); }

double held_ms() { return kl_held_ms(); }

void sleep_ms(double ms) { kl_sleep_ms(ms); }

Event take_event() {
    char code[64];
    int ints[3] = {};
    Event e;
    e.kind = Event::Kind(kl_take_event(code, sizeof code, ints));
    // Must come before `code` is read, which is still uninitialised here.
    if (e.kind == Event::none) return e;
    e.code = code;
    e.dx = ints[0];
    e.dy = ints[1];
    e.button = ints[2];
    return e;
}

void view_size(int& width, int& height) {
    int size[2] = {};
    kl_view_size(size);
    width = size[0];
    height = size[1];
}

void show(const uint8_t* rgba, int rows, int x, int y, int w, int h) { kl_show(rgba, rows, x, y, w, h); }

void want_mouse(bool on) { kl_want_mouse(on); }

void sound(double at_ms, bool on, double hz) { kl_sound(at_ms, on, hz); }

int persist() {
    // The page's codes: 0 done, 1 the storage is full, 2 it failed.
    switch (kl_persist()) {
    case 0: return 0;
    case 1: return ENOSPC;
    default: return EIO;
    }
}

bool storage_loaded() { return kl_storage_loaded() != 0; }

void keep_shot(const std::string& name, const uint32_t* picture) { kl_keep_shot(name.c_str(), picture); }

void say(const std::string& line) { kl_say(line.c_str()); }

void ended(int code) { kl_ended(code); }

bool watching() { return kl_watching() != 0; }

ReplayControls replay_controls() {
    const int c = kl_replay_controls();
    return {(c & 0x100) != 0, c & 0xFF};
}

void replay_progress(double now_s, double end_s, const std::string& now_text, bool ended) {
    kl_replay_progress(now_s, end_s, now_text.c_str(), ended);
}

bool take_stop_recording() { return kl_take_stop_recording() != 0; }

void recording_ended() { kl_recording_ended(); }

}  // namespace host::page
