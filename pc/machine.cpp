#include "pc/machine.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace pc {

namespace {

constexpr uint32_t kMemorySize = 1u << 20;
constexpr uint8_t kIret = 0xCF;
// First byte of the game's routines in the code area: PUSH BP, not an IRET.
constexpr uint8_t kCodeMarker = 0x55;
constexpr uint64_t kDotsPerFrame = kDotsPerLine * kLinesPerFrame;
constexpr uint64_t kVisibleLines = 200;
constexpr uint64_t kVisibleDots = 320;

using u128 = unsigned __int128;

// The dot clock's count at `t`, and the first moment it reaches `dot`.
uint64_t dot_at(Nanos t) {
    return uint64_t(u128(t) * kDotHz / kSecond);
}
Nanos dot_time(uint64_t dot) {
    return Nanos((u128(dot) * kSecond + kDotHz - 1) / kDotHz);
}

struct RetraceLines {
    uint64_t start, end;  // bit 3 of port 0x3DA is high on lines [start, end)
};
// The CRTC's vertical sync position: the CGA's 6845 table in mode 4 (and
// the text mode), the EGA BIOS table in mode 0Dh.
RetraceLines retrace_lines(uint8_t mode) {
    if (mode == 0x0D) return {212, 214};
    return {224, 240};
}

}  // namespace

Machine::Machine(MachineOptions options)
    : options_(std::move(options)),
      memory_(kMemorySize),
      cga_(memory_.data() + 0xB8000),
      video_bios_(cga_, ega_, memory_.data() + 0x400),
      dos_(memory_.data()) {
    dos_.set_folder(options_.data_folder, options_.overlay_folder);
    if (!current_) current_ = this;
    reset();
}

Machine::~Machine() {
    if (current_ == this) current_ = nullptr;
}

void Machine::make_current() {
    current_ = this;
}

void MachineCore::no_current_machine() { throw std::logic_error("no current virtual PC"); }

// --- the core's calls that leave the caller --------------------------------

void MachineCore::service() { static_cast<Machine&>(*this).service(); }

void MachineCore::out16_bytes(uint16_t port, uint8_t low, uint8_t high) {
    Machine& m = static_cast<Machine&>(*this);
    m.out8(port, low);
    m.out8(uint16_t(port + 1), high);
}

void MachineCore::attend_after_sti() {
    static_cast<Machine&>(*this).update_attention();
    safe_point();
}

// The rest of a pc:: call whose safe point came due.
void MachineCore::serviced_cli() {
    service();
    cli();
}

void MachineCore::serviced_out16(uint16_t port, uint8_t low, uint8_t high) {
    service();
    out16(port, low, high);
}

uint8_t MachineCore::serviced_ega_read(uint16_t offset) {
    service();
    return ega_read(offset);
}

void MachineCore::serviced_ega_write(uint16_t offset, uint8_t value) {
    service();
    ega_write(offset, value);
}

void MachineCore::ega_write_bytes(uint16_t offset, uint16_t count, uint8_t value) {
    for (uint16_t i = 0; i < count; ++i) {
        safe_point();
        ega_write(uint16_t(offset + i), value);
    }
}

void MachineCore::ega_read_write_bytes(uint16_t offset, uint16_t count, uint8_t value) {
    for (uint16_t i = 0; i < count; ++i) {
        safe_point();
        ega_read(uint16_t(offset + i));
        safe_point();
        ega_write(uint16_t(offset + i), value);
    }
}

// --- power-on -----------------------------------------------------------

void Machine::reset() {
    std::fill(memory_.begin(), memory_.end(), 0);
    now_ = 0;
    if_ = true;
    arm(1);
    poll_countdown_ = kPollInterval;
    frames_ = 0;
    content_latched_ = false;
    last_frame_drawn_ = 0;
    picture_.fill(0);
    picture_due_ = false;
    ++picture_changes_;
    port_61_ = 0;
    port_3f2_ = 0x0C;  // motors off, controller enabled
    last_status_ = 0;
    status_time_ = 0;
    status_streak_ = false;

    pic_.reset();
    pic_.write(0x21, 0xBC);  // the BIOS's mask: timer, keyboard and floppy lines open
    pit_.reset(now_);
    keyboard_.reset();
    speaker_.reset();
    speaker_.update(now_, port_61_, pit_.divisor(2));
    speaker_.take_changes();
    ega_.set_mode_0d();
    cga_.set_text_mode();
    video_bios_.reset();
    dos_.reset();
    mouse_.reset_hardware();

    // BIOS data area: tick count, midnight flag and floppy motor state at
    // zero (no motor running).
    uint8_t* bda = memory_.data() + 0x400;
    bda[0x49] = 3;

    // The game's routines keep their addresses across a reset.
    for (const auto& [linear, handler] : code_) memory_[linear] = kCodeMarker;
    set_bios_vectors();
}

// --- time ---------------------------------------------------------------

Nanos Machine::next_frame() const {
    const RetraceLines lines = retrace_lines(video_bios_.mode());
    return dot_time(frames_ * kDotsPerFrame + lines.start * kDotsPerLine);
}

// A frame shows what display memory holds when its lines begin, at the end
// of the vertical blanking: drawing done in the blanking (a pointer drawn
// just after a page flip) is on it. The frame counts, and reaches the host,
// when it has been shown: at the retrace that ends it.
Nanos Machine::next_content_latch() const {
    if (content_latched_) return kNever;
    return dot_time(frames_ * kDotsPerFrame);
}

Nanos Machine::next_event() const {
    const Nanos t = std::min({pit_.next_irq0(), keyboard_.next_event(), next_content_latch(), next_frame()});
    return std::max(t, now_);
}

// What a waiting CPU (hlt, a frame's drawing time, a retrace poll between
// its edges) lets the host sleep until: the next interrupt (timer,
// keyboard), or the next retrace when it brings a new picture. The top of
// a frame's lines, and a retrace that shows the picture again, are taken
// on the way, at their own time, without a wake.
Nanos Machine::next_wake() const {
    Nanos t = std::min(pit_.next_irq0(), keyboard_.next_event());
    if (video_bios_.frame_differs()) {
        // A change after this frame's lines began shows in the next frame.
        const RetraceLines lines = retrace_lines(video_bios_.mode());
        const uint64_t frame = content_latched_ ? frames_ + 1 : frames_;
        t = std::min(t, dot_time(frame * kDotsPerFrame + lines.start * kDotsPerLine));
    }
    return std::max(t, now_);
}

void Machine::advance_to(Nanos t) {
    const Nanos target = std::max(t, now_);
    for (;;) {
        const Nanos e = next_event();
        if (e > target) break;
        now_ = e;
        if (pit_.next_irq0() <= now_) {
            pit_.take_irq0();
            pic_.raise(0);
        }
        if (keyboard_.next_event() <= now_) {
            keyboard_.advance(now_);
            keyboard_step();
        }
        if (next_content_latch() <= now_) latch_content();
        if (next_frame() <= now_) frame_start();
    }
    now_ = target;
    update_attention();
}

// An event already due (a retrace that a mode change moved before now)
// is taken here: a host need not move the clock for a deadline of now.
void Machine::wait_for(Nanos deadline) {
    if (next_event() <= now_) {
        advance_to(now_);
    } else {
        host_->wait(*this, deadline);
    }
}

// A frame that shows what the last one showed costs no scan-out; one that
// changed is scanned out when a host asks for its picture.
void Machine::latch_content() {
    content_latched_ = true;
    if (video_bios_.latch_frame()) {
        ++picture_changes_;
        picture_due_ = true;
    }
}

void Machine::frame_start() {
    if (!content_latched_) latch_content();
    ega_.latch_start_address();
    content_latched_ = false;
    ++frames_;
    if (host_) host_->frame(*this);
}

const Picture& Machine::picture() const {
    if (picture_due_) {
        video_bios_.scan_out_frame(picture_);
        picture_due_ = false;
    }
    return picture_;
}

bool Machine::retrace_active(Nanos t) const {
    const RetraceLines lines = retrace_lines(video_bios_.mode());
    const uint64_t line = dot_at(t) % kDotsPerFrame / kDotsPerLine;
    return line >= lines.start && line < lines.end;
}

// Outside the 200 shown lines, and in each line's horizontal blanking.
bool Machine::display_inactive(Nanos t) const {
    const uint64_t dot = dot_at(t) % kDotsPerFrame;
    return dot / kDotsPerLine >= kVisibleLines || dot % kDotsPerLine >= kVisibleDots;
}

Nanos Machine::next_retrace_change(Nanos t) const {
    const RetraceLines lines = retrace_lines(video_bios_.mode());
    const uint64_t dot = dot_at(t);
    const uint64_t frame = dot / kDotsPerFrame;
    const uint64_t line = dot % kDotsPerFrame / kDotsPerLine;
    uint64_t next;
    if (line < lines.start) {
        next = frame * kDotsPerFrame + lines.start * kDotsPerLine;
    } else if (line < lines.end) {
        next = frame * kDotsPerFrame + lines.end * kDotsPerLine;
    } else {
        next = (frame + 1) * kDotsPerFrame + lines.start * kDotsPerLine;
    }
    return dot_time(next);
}

// A read that would show the same retrace bit as the read before it waits
// for the bit's change; one after a jump past a whole pulse or gap shows
// the change jumped over (pc/README.md, "How the CPU waits").
uint8_t Machine::read_status() {
    const bool was = last_status_ & 0x08;
    if (status_streak_ && host_ && retrace_active(now_) == was) {
        if (next_retrace_change(status_time_) <= now_) {
            status_time_ = now_;
            last_status_ = was ? 0x01 : 0x09;
            return last_status_;
        }
        // The host is woken for the change and for what hlt wakes for; the
        // top of a frame's lines, and a frame that brings nothing new, pass
        // on the way.
        const Nanos change = next_retrace_change(now_);
        while (now_ < change) {
            wait_for(std::min(change, next_wake()));
            deliver_pending();
        }
    }
    last_status_ = uint8_t((retrace_active(now_) ? 0x08 : 0) | (display_inactive(now_) ? 0x01 : 0));
    status_time_ = now_;
    status_streak_ = true;
    return last_status_;
}

// --- CPU ------------------------------------------------------------------

// Runs when attention_ counts down: polls a real-time host every
// kPollInterval safe points and delivers what is due.
void Machine::service() {
    poll_countdown_ -= std::min(poll_countdown_, armed_);
    if (poll_countdown_ == 0) {
        poll_countdown_ = kPollInterval;
        arm(kPollInterval);
        if (host_) host_->poll(*this);
    } else {
        arm(poll_countdown_);
    }
    deliver_pending();
}

void Machine::update_attention() {
    if (if_ && pic_.deliverable() >= 0) {
        poll_countdown_ -= std::min(poll_countdown_, armed_ - attention_);
        arm(1);
    }
}

void Machine::deliver_pending() {
    while (if_) {
        const int irq = pic_.deliverable();
        if (irq < 0) return;
        deliver(irq);
    }
}

// Hardware interrupt: the CPU takes the vector from memory with IF cleared;
// IRET restores the flags. A handler's STI lets a higher line in.
void Machine::deliver(int irq) {
    const uint8_t n = pic_.acknowledge(irq);
    const bool saved = if_;
    if_ = false;
    Regs scratch;
    run_at(vector(n), scratch);
    if_ = saved;
    update_attention();
}


void Machine::hlt() {
    status_streak_ = false;
    if (!if_) throw std::logic_error("hlt with interrupts disabled: the CPU would never wake");
    while (pic_.deliverable() < 0) {
        if (!host_) throw std::logic_error("hlt without a host to move the clock");
        wait_for(next_wake());
    }
    deliver_pending();
}

// The CPU is busy drawing until the frame's time is up: time moves as in a
// wait, and interrupts are taken on the way when the flag allows.
void Machine::frame_drawn() {
    status_streak_ = false;
    if (options_.speed == Speed::period && host_) {
        const Nanos due = last_frame_drawn_ + kPeriodFrameTime;
        while (now_ < due) {
            wait_for(std::min(due, next_wake()));
            deliver_pending();
        }
    }
    last_frame_drawn_ = now_;
}

// INT n is PUSHF, CLI and CALL FAR; the IRET or RETF 2 at the end gives
// back the flag as it was.
void Machine::interrupt(uint8_t n, Regs& r) {
    const bool saved = if_;
    if_ = false;
    call_far(vector(n), r);
    if_ = saved;
    update_attention();
}

void Machine::call_far(FarPtr target, Regs& r) {
    status_streak_ = false;
    const bool saved = if_;
    run_at(target, r);
    if_ = saved;
    update_attention();
}

FarPtr Machine::vector(uint8_t n) const {
    const uint8_t* p = memory_.data() + 4 * n;
    return {uint16_t(p[2] | p[3] << 8), uint16_t(p[0] | p[1] << 8)};
}

void Machine::set_vector(uint8_t n, FarPtr v) {
    uint8_t* p = memory_.data() + 4 * n;
    p[0] = uint8_t(v.offset);
    p[1] = uint8_t(v.offset >> 8);
    p[2] = uint8_t(v.segment);
    p[3] = uint8_t(v.segment >> 8);
}

FarPtr Machine::code_address(Handler h) {
    if (auto it = address_.find(h); it != address_.end()) return it->second;
    if (next_code_offset_ > 0xFFF0) throw std::logic_error("code area full");
    const FarPtr at{kCodeSegment, next_code_offset_};
    next_code_offset_ += 16;
    register_code(at, h);
    address_[h] = at;
    return at;
}

void Machine::register_code(FarPtr at, Handler h) {
    code_[at.linear()] = h;
    memory_[at.linear()] = kCodeMarker;
}

void Machine::run_at(FarPtr target, Regs& r) {
    const uint32_t linear = target.linear();
    if (auto it = code_.find(linear); it != code_.end()) {
        // The routine reaches its machine through Machine::current().
        MachineCore* const outer = current_;
        current_ = this;
        try {
            it->second(r);
        } catch (...) {
            current_ = outer;
            throw;
        }
        current_ = outer;
        return;
    }
    if (memory_[linear] == kIret) return;
    char text[64];
    std::snprintf(text, sizeof text, "jump to unknown code at %04X:%04X", target.segment, target.offset);
    throw std::logic_error(text);
}

// --- memory and ports -----------------------------------------------------

uint8_t Machine::in8(uint16_t port) {
    if (port == 0x3DA) return read_status();
    status_streak_ = false;
    switch (port) {
        case 0x20:
        case 0x21: return pic_.read(port);
        case 0x40:
        case 0x41:
        case 0x42:
        case 0x43: return pit_.read(port, now_);
        case 0x60: return keyboard_.port60();
        case 0x61: return port_61_;
        case 0x3C4:
        case 0x3C5:
        case 0x3CE:
        case 0x3CF:
        case 0x3D4:
        case 0x3D5: return ega_.port_read(port);
        default: return 0xFF;
    }
}

void Machine::out8(uint16_t port, uint8_t value) {
    status_streak_ = false;
    switch (port) {
        case 0x20:
            pic_.write(port, value);
            // The handler's EOI after reading port 0x60 lets the next byte in.
            if (pic_.last_eoi_irq() == 1) keyboard_consumed();
            update_attention();
            return;
        case 0x21:
            pic_.write(port, value);
            update_attention();
            return;
        case 0x40:
        case 0x41:
        case 0x42:
        case 0x43: {
            const uint32_t generation = pit_.generation();
            pit_.write(port, value, now_);
            if (pit_.generation() != generation) speaker_.update(now_, port_61_, pit_.divisor(2));
            return;
        }
        case 0x61: {
            const bool pulse_ends = (port_61_ & 0x80) && !(value & 0x80);
            port_61_ = value;
            speaker_.update(now_, port_61_, pit_.divisor(2));
            if (pulse_ends) keyboard_consumed();
            return;
        }
        case 0x3D9: cga_.write_colour_select(value); return;
        case 0x3C4:
        case 0x3C5:
        case 0x3CE:
        case 0x3CF:
        case 0x3D4:
        case 0x3D5: ega_.port_write(port, value); return;
        case 0x3F2: port_3f2_ = value; return;
        default: return;
    }
}

// --- keyboard -------------------------------------------------------------

void Machine::key_press(ScanCode key) {
    keyboard_.press(key, now_);
    keyboard_step();
}

void Machine::key_release(ScanCode key) {
    keyboard_.release(key, now_);
    keyboard_step();
}

// The controller presents the next queued byte once port 0x60 is free.
void Machine::keyboard_step() {
    if (keyboard_.present()) {
        pic_.raise(1);
        update_attention();
    }
}

// The byte in port 0x60 counts as consumed once it has been read and then
// acknowledged (port 0x61 bit-7 pulse, or the EOI of IRQ 1).
void Machine::keyboard_consumed() {
    if (!keyboard_.read_since_present()) return;
    keyboard_.acknowledge();
    keyboard_step();
}

}  // namespace pc
