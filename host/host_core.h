// What the hosts share about input and time.
//
// give_input is the one place where an input reaches the machine, in every
// host. RealTimeHost is the window's and the page's common core: the PC
// clock paced by the wall clock, the input those hosts take from their
// events on its way to the machine (a game controller's as keys and mouse
// motion, host/controller.h), the keys and buttons held, and the
// recording of what is given. Each of them derives from it and says only
// how it reads the wall clock, takes its events, sleeps and plays sound.
//
// The PC clock moves only where the program waits (pc/README.md): computing
// takes no PC time, and poll() only takes events, whose input waits for the
// next wait. A wait lasts on the wall clock as long as it does in PC time,
// and input that comes first ends it at the PC time the wall clock shows
// then, after the end of the wait before. So the PC time at which the
// program reaches each point depends only on the program and its input,
// and a recording of that input replays headless to the same game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/controller.h"
#include "host/headless/script.h"
#include "host/recording.h"
#include "pc/machine.h"

namespace host {

// Gives `e` to the machine when it is an input (a key, the mouse's motion
// or a button): true then. A script's other commands (shot, fail) are
// each host's own, and get false.
bool give_input(pc::Machine& m, const ScriptEvent& e);

class RealTimeHost : public pc::Host {
public:
    // A wall clock that ran more than this ahead of the PC clock (a
    // debugger stop, a suspended machine, a long computation, a page in
    // the background) is not chased: PC time goes on from where it stood.
    static constexpr pc::Nanos kMaxCatchUp = 100'000'000;
    // A deadline this close is not slept for: the clock goes there at once,
    // ahead of the wall clock by at most this much, which nobody sees or
    // hears (sound is stamped with PC time and played a fixed delay after
    // it). A game polling the retrace asks for its end 0.1 ms (EGA) or 1 ms
    // (CGA) after its start, and would wake the host twice a frame.
    static constexpr pc::Nanos kMaxAhead = 2'000'000;
    // The longest sleep at once.
    static constexpr pc::Nanos kMaxSleep = 100'000'000;
    // Events are taken at most this often while the program computes.
    static constexpr int64_t kPollInterval = 4'000'000;
    // PC time between two deliveries of motion alone: the game reads the
    // mouse at its 50 Hz tick, and a recording stays short.
    static constexpr pc::Nanos kMotionGap = 10'000'000;
    // A program that does not wait this long after the host was closed is
    // ended where it computes.
    static constexpr int64_t kQuitGrace = 1'000'000'000;

    // Writes every input given to the machine to `recording` (named `file`
    // in messages), which end_recording() ends and closes.
    void record_to(RecordingWriter* recording, std::string file) {
        recording_ = recording;
        recording_file_ = std::move(file);
    }

    // The program waits until `deadline`: the host sleeps until the wall
    // clock reaches it and moves the PC clock there. Input that comes first
    // is given at the PC time the wall clock shows then, and ends the wait,
    // so that the program looks again. Motion alone ends no wait: it is
    // given at the end of one, at most every kMotionGap (the game looks at
    // the mouse only when an interrupt or the end of its wait lets it run).
    void wait(pc::Machine& m, pc::Nanos deadline) final;
    // While the program computes the PC clock stands; the host's events are
    // taken every kPollInterval (their input waits for the next wait). A
    // program that has not waited for kQuitGrace since the host was closed
    // is ended here.
    void poll(pc::Machine& m) final;

protected:
    // --- what each host does its own way -----------------------------------
    // The monotonic clock, in nanoseconds.
    virtual int64_t wall_ns() = 0;
    // Takes the events that have come, handing what they mean to the input
    // routines below. `computing`: from poll(), where the host looks for
    // them now rather than in its next sleep.
    virtual void take_events(pc::Machine& m, bool computing) = 0;
    // Sleeps until an event comes or `time` has passed.
    virtual void sleep(pc::Nanos time) = 0;
    // Takes the speaker's changes (sound_time gives their wall time).
    virtual void take_sound(pc::Machine& m) = 0;
    // The picture shown, saved as asked by take_picture(); names the file
    // in `shot` for the recording, or leaves it empty when it was not saved.
    virtual void save_picture(pc::Machine&, ScriptEvent& shot) { shot.file.clear(); }

    // --- the host's start and end --------------------------------------------
    // The wall clock's origin: the PC time now is the wall clock's.
    void start_clock(pc::Machine& m);
    // The recording's last line, at the end of the run or when the player
    // ends it sooner (the inputs after it are not recorded); a recording
    // that could not be written whole is a HostError.
    void end_recording(pc::Machine& m);
    // The wall clock's time of PC time `t` (on wall_ns's clock).
    int64_t sound_time(pc::Nanos t) const { return int64_t(t) + origin_; }

    // --- input, queued in order and given at the end of a wait ------------------
    // Once each: a key held is not pressed again, nor one not held released
    // (the virtual keyboard makes its own repeats).
    void press(pc::ScanCode key);
    void release(pc::ScanCode key);
    // Adds up until a key or button comes (it goes before them) or
    // kMotionGap has passed.
    void move(int dx, int dy);
    void button(int which, bool down);
    // Saves the picture (save_picture) at the PC time it is given, which a
    // replay's `shot` meets.
    void take_picture();
    // The host lost the keyboard: keys and buttons held come up elsewhere,
    // unseen, and go up now (a controller's too, and its stick rests).
    void let_go_keys_and_buttons();
    // The pointer went (the host let it go, or the program stopped using the
    // mouse): a button held never comes back up as an event, and goes up now.
    void let_go_buttons();
    // The window was closed: the program has one more turn, as after a
    // script's last command, and the next wait ends it.
    void quit();

    // --- a game controller (host/controller.h), as keys and the mouse -------
    // A button holds its key (pad_key) while it is held. Several
    // controllers are one: a key goes up when nothing of theirs holds it.
    void pad_button(pc::Machine& m, PadButton b, bool down);
    // The left stick's tilt. While the program uses the mouse (it has reset
    // the driver) it gives the stick's motion at the end of a wait, every
    // kMotionGap at most, as the mouse's is given: the motion since the
    // last of those at the tilt there is then; else it holds stick_key.
    void pad_stick(pc::Machine& m, int x, int y);
    // The controllers went (unplugged): their keys go up, the stick rests.
    void pad_gone();

private:
    pc::Nanos wall_pc();
    void catch_up(pc::Machine& m);
    pc::Nanos stamp(pc::Machine& m, pc::Nanos deadline);
    void deliver(pc::Machine& m, pc::Nanos t);
    void give(pc::Machine& m, ScriptEvent& e);
    void queue(ScriptEvent e);
    void queue_motion();
    void update_pad(pc::Machine& m);
    void take_stick_motion(pc::Nanos t);

    // The wall clock's PC time is wall_ns() - origin_.
    int64_t origin_ = 0;
    // When the last wait ended. Input is given after it, so that a replay,
    // which gives each input in the first wait that reaches its time, gives
    // it in the same wait.
    pc::Nanos last_return_ = 0;
    int64_t last_poll_ = 0;  // wall_ns() of the last poll that took events

    // Input on its way to the machine, in order, given all at once at the
    // PC time of the wait that it ends.
    std::vector<ScriptEvent> pending_;
    int motion_dx_ = 0, motion_dy_ = 0;
    pc::Nanos last_motion_ = 0;  // when motion was last given
    std::vector<pc::ScanCode> held_;  // pressed into the machine, in order
    bool buttons_[2] = {};            // held, as the machine is given them

    // The controllers: their buttons held, their stick, whether it is the
    // mouse now (else it holds keys), since when its motion is added up
    // (PC time), and the keys they hold down.
    bool pad_held_[kPadButtonCount] = {};
    PadStick stick_;
    bool stick_is_mouse_ = false;
    pc::Nanos stick_since_ = 0;
    std::vector<pc::ScanCode> pad_keys_;

    bool quit_ = false;
    int64_t quit_since_ = 0;  // wall_ns()
    bool quitting_ = false;   // the turn after the close has begun

    RecordingWriter* recording_ = nullptr;
    std::string recording_file_;
};

}  // namespace host
