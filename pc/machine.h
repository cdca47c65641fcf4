// The whole virtual PC: CPU interrupt flag and vector table, 1 MiB of
// memory, PIC, PIT, keyboard, speaker, CGA, EGA, video BIOS, DOS, mouse
// driver, BIOS timer handler, and the virtual clock. It knows nothing of
// its hosts beyond the Host interface.
//
// Safe points, how time moves and how a device joins the port switch and
// the next-event search: pc/README.md.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "pc/cga.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/ega.h"
#include "pc/keyboard.h"
#include "pc/machine_core.h"
#include "pc/mouse.h"
#include "pc/pc.h"
#include "pc/pic.h"
#include "pc/pit.h"
#include "pc/speaker.h"
#include "pc/video.h"
#include "pc/video_bios.h"

namespace pc {

class Machine;

// What connects the machine to the world. Both calls may feed input
// (Machine::keyboard(), mouse()) and must move time only by advance_to.
class Host {
public:
    virtual ~Host() = default;
    // The CPU waits (hlt, or a poll of port 0x3DA) until `deadline` at the
    // latest: advance the clock, to `deadline` or to an earlier moment at
    // which input arrived. A host that has nothing to wait for at all and
    // `deadline` == kNever must end the program (throw ProgramExit).
    virtual void wait(Machine& m, Nanos deadline) = 0;
    // Called now and then at safe points while the game computes: a
    // real-time host takes its events here (their input waits for the
    // next wait, where the clock moves: computing takes no PC time).
    virtual void poll(Machine&) {}
    // A display frame was scanned out (at each retrace start).
    virtual void frame(Machine&) {}
};

// How fast the CPU draws the game's frames (pc::frame_drawn).
enum class Speed { period, fast };
// The time a frame's drawing took on a machine of the period, counted from
// one frame to the next.
constexpr Nanos kPeriodFrameTime = 40'000'000;

struct MachineOptions {
    Speed speed = Speed::period;
    bool mouse = true;                  // a mouse driver is installed
    std::filesystem::path data_folder;  // the virtual drive
    std::filesystem::path overlay_folder;  // the saved copies' folder; none when empty
};

class Machine : public MachineCore {
public:
    explicit Machine(MachineOptions options = {});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Power-on state: memory cleared, BIOS vectors and data, text mode 3,
    // PIT at 18.2 Hz, clock at 0.
    void reset();
    void make_current();
    static Machine& current() { return static_cast<Machine&>(current_core()); }

    void set_host(Host* host) { host_ = host; }
    Host* host() const { return host_; }

    // --- time ----------------------------------------------------------
    Nanos now() const { return now_; }
    // The next moment a device does something on its own (timer edge,
    // key repeat, retrace edge).
    Nanos next_event() const;
    // Moves the clock forward to `t`, letting every device act on the way
    // (timer edges, key repeats, frames). Interrupts raised are delivered at
    // the next safe point. Never moves backwards.
    void advance_to(Nanos t);
    uint64_t frames() const { return frames_; }
    // What the display shows: display memory and colours as they were at
    // the last retrace start. It is scanned out when first asked for after
    // it changed, so that a host that does not look costs nothing.
    const Picture& picture() const;
    // How many retrace starts changed the picture (another mode, or memory
    // or colours shown changed): a host that keeps the count it showed asks
    // for picture() only when the count moved.
    uint64_t picture_changes() const { return picture_changes_; }

    // --- CPU -----------------------------------------------------------
    // cli(), sti(), safe_point() and safe_points_pass(): pc/machine_core.h.
    void hlt();
    bool interrupt_flag() const { return if_; }
    void frame_drawn();
    void interrupt(uint8_t n, Regs& r);
    void call_far(FarPtr target, Regs& r);
    FarPtr code_address(Handler h);
    FarPtr vector(uint8_t n) const;
    void set_vector(uint8_t n, FarPtr p);

    // --- memory and ports ---------------------------------------------
    // The 1 MiB address space. The pointer is lent: display memory may
    // change through it until the CPU next waits (pc/cga.h).
    uint8_t* memory() {
        cga_.memory_lent();
        return memory_.data();
    }
    // The BIOS data area at 0040:0000, for the machine's own routines,
    // which write no display memory: nothing is lent.
    uint8_t* bios_data_area() { return memory_.data() + 0x400; }
    uint8_t in8(uint16_t port);
    void out8(uint16_t port, uint8_t value);
    // out16 and the EGA's bytes (ega_read, ega_write and their runs):
    // pc/machine_core.h.
    uint8_t port_3f2() const { return port_3f2_; }
    uint8_t port_61() const { return port_61_; }

    // --- devices ------------------------------------------------------
    Pic& pic() { return pic_; }
    Pit& pit() { return pit_; }
    Keyboard& keyboard() { return keyboard_; }
    Speaker& speaker() { return speaker_; }
    Cga& cga() { return cga_; }
    VideoBios& video_bios() { return video_bios_; }
    DosDrive& dos() { return dos_; }
    Mouse& mouse() { return mouse_; }
    const MachineOptions& options() const { return options_; }

    // Input from the host, delivered through the devices.
    void key_press(ScanCode key);
    void key_release(ScanCode key);

    // Far addresses of the machine's own routines.
    static constexpr FarPtr kBiosTimer{0xF000, 0xFEA5};
    static constexpr FarPtr kBiosKeyboard{0xF000, 0xE987};
    static constexpr FarPtr kBiosIret{0xF000, 0xFF53};
    static constexpr FarPtr kVideoBios{0xF000, 0xF065};
    static constexpr FarPtr kDos{0x0120, 0x0000};
    static constexpr FarPtr kMouseDriver{0xC800, 0x0010};

    // Where code_address() places the game's own routines.
    static constexpr uint16_t kCodeSegment = 0xE000;
    // Safe points between two polls of a real-time host.
    static constexpr uint32_t kPollInterval = 4096;

private:
    friend class MachineCore;  // its calls that leave the caller come here
    void service();
    void arm(uint32_t safe_points) { attention_ = armed_ = safe_points; }
    void update_attention();
    void deliver_pending();
    void deliver(int irq);
    void run_at(FarPtr target, Regs& r);
    void set_bios_vectors();
    bool retrace_active(Nanos t) const;
    bool display_inactive(Nanos t) const;
    Nanos next_retrace_change(Nanos t) const;
    Nanos next_content_latch() const;  // the next top of the frame's lines, when its content is taken
    Nanos next_frame() const;  // the next retrace start, at which a frame has been shown
    void latch_content();
    Nanos next_wake() const;
    uint8_t read_status();
    void wait_for(Nanos deadline);  // lets the host move the clock
    void frame_start();
    void register_code(FarPtr at, Handler h);
    void keyboard_step();
    void keyboard_consumed();

    MachineOptions options_;
    Host* host_ = nullptr;
    std::vector<uint8_t> memory_;
    Nanos now_ = 0;
    uint32_t armed_ = 1;  // the value attention_ was last armed with
    uint32_t poll_countdown_ = kPollInterval;  // safe points until the next host poll

    Pit pit_;
    Keyboard keyboard_;
    Speaker speaker_;
    Cga cga_;
    VideoBios video_bios_;
    DosDrive dos_;
    Mouse mouse_;

    uint8_t port_61_ = 0;
    uint8_t port_3f2_ = 0;
    uint8_t last_status_ = 0;
    Nanos status_time_ = 0;  // when last_status_ was read
    Nanos last_frame_drawn_ = 0;
    uint64_t frames_ = 0;  // also the index of the frame whose retrace comes next
    bool content_latched_ = false;  // that frame's content has been taken
    uint64_t picture_changes_ = 0;  // never goes back, not even at reset
    mutable bool picture_due_ = false;  // picture_ is behind the frame latched
    mutable Picture picture_{};
    std::unordered_map<uint32_t, Handler> code_;   // linear address -> routine
    std::unordered_map<Handler, FarPtr> address_;  // routine -> far address
    uint16_t next_code_offset_ = 0;
};

}  // namespace pc
