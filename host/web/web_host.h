// The web host: the game in a browser page, in real time, with the page's
// canvas, keyboard, pointer and sound (host/web/page.h). Where the program
// waits (hlt, a retrace poll, a frame's drawing time) the host sleeps
// through page::sleep_ms, which hands the browser its turn and comes back
// at the deadline or at the next input event, so the page never spins.
// While the game computes, poll() lets the clock catch up and takes input
// every few milliseconds, as the window host does.
//
// PageScriptHost runs an input script in simulated time instead (the
// headless host's), showing its frames and giving the browser a turn now
// and then; a script's `shot` keeps the picture for the page.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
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

class WebHost : public pc::Host {
public:
    void start(pc::Machine& m);
    void wait(pc::Machine& m, pc::Nanos deadline) override;
    void poll(pc::Machine& m) override;
    void frame(pc::Machine& m) override;
    void finish(pc::Machine& m);

    // How far the PC clock may fall behind before it is not chased (a tab
    // in the background gets a timer a second at most).
    static constexpr pc::Nanos kMaxCatchUp = 100'000'000;
    // Input and the clock while the game computes, at most this often.
    static constexpr double kPumpIntervalMs = 4;
    // The longest sleep at once.
    static constexpr double kMaxSleepMs = 100;

private:
    pc::Nanos wall_pc() const;
    void catch_up(pc::Machine& m, pc::Nanos limit);
    bool pump(pc::Machine& m, pc::Nanos limit);
    bool handle(pc::Machine& m, const page::Event& e, pc::Nanos limit);
    bool let_go(pc::Machine& m, bool keys);
    void update_mouse(pc::Machine& m);
    void take_sound(pc::Machine& m);

    PagePicture picture_;
    uint64_t shown_changes_ = 0;  // the machine's picture_changes() when shown
    double origin_ms_ = 0;  // PC time 0 on the page's clock
    double last_pump_ms_ = 0;
    std::set<std::string> held_;  // keys pressed into the machine, by code
    bool buttons_[2] = {};
    bool mouse_wanted_ = false;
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
