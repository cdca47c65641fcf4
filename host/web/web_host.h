// The web host: the game in a browser page, in real time, with the page's
// canvas, keyboard, pointer, gamepads and sound (host/web/page.h). Its clock and
// input are RealTimeHost's (host/host_core.h), as the window host's are:
// the PC clock moves only where the program waits (hlt, a retrace poll, a
// frame's drawing time), and there the host sleeps through page::sleep_ms,
// which hands the browser its turn and comes back at the deadline or at
// the next input event, so the page never spins. While the page holds the
// game (its "How to play" is open) the wall clock it reads stands
// (page::held_ms), and so does the game.
//
// PageScriptHost runs an input script in simulated time instead (the
// headless host's), showing its frames and giving the browser a turn now
// and then; a script's `shot` keeps the picture for the page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/host_core.h"
#include "host/web/page.h"
#include "pc/machine.h"

namespace host {

// The picture on the page's canvas: 4:3 at whole-number column scales,
// its rows scaled by host::scale_rows, redrawn when it or the page's size
// changes.
class PagePicture {
public:
    void show(const pc::Picture& p);
    void redraw();
    const pc::Picture& shown() const { return shown_; }

private:
    pc::Picture shown_{};
    bool drawn_ = false;
    std::vector<uint32_t> rows_;
    std::vector<uint8_t> rgba_;
};

class WebHost : public RealTimeHost {
public:
    void start(pc::Machine& m);
    void frame(pc::Machine& m) override;
    // Ends the sound and the recording.
    void finish(pc::Machine& m);

protected:
    int64_t wall_ns() override;
    void take_events(pc::Machine& m, bool computing) override;
    void sleep(pc::Nanos time) override;
    void take_sound(pc::Machine& m) override;

private:
    void handle(pc::Machine& m, const page::Event& e);
    void pad(pc::Machine& m, const page::Event& e);
    void update_mouse(pc::Machine& m);
    void stop_recording(pc::Machine& m);

    PagePicture picture_;
    uint64_t shown_changes_ = 0;  // the machine's picture_changes() when shown
    bool mouse_wanted_ = false;
    // The gamepads as last given: the standard buttons held (bit i for
    // button i) and the left stick.
    uint32_t pad_buttons_ = 0;
    int stick_x_ = 0, stick_y_ = 0;
};

class PageScriptHost : public HeadlessHost {
public:
    explicit PageScriptHost(Script script) : HeadlessHost(std::move(script)) {}
    void frame(pc::Machine& m) override;
    void finish(pc::Machine& m);

    // The browser gets a turn (and sees the picture) this often, in its
    // own time.
    static constexpr double kTurnIntervalMs = 30;

private:
    PagePicture picture_;
    double last_turn_ms_ = 0;
};

}  // namespace host
