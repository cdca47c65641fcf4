#include "pc/pic.h"

#include <gtest/gtest.h>

#include <vector>

namespace pc {
namespace {

// A controller with lines raised, some already in service and a mask.
Pic make_pic(std::vector<int> in_service, std::vector<int> requests, uint8_t mask) {
    Pic pic;
    // acknowledge() does not ask whether the line is deliverable, so any set of lines can be put
    // into service, in any order, even a lower one under a higher.
    for (int irq : in_service) {
        pic.raise(irq);
        pic.acknowledge(irq);
    }
    for (int irq : requests) pic.raise(irq);
    // Port 0x21 takes this as the mask only because no initialisation sequence is running.
    pic.write(0x21, mask);
    return pic;
}

// `expected` is what deliverable() returns, with -1 for nothing to deliver.
struct PriorityCase {
    const char* what;
    std::vector<int> in_service;
    std::vector<int> requests;
    uint8_t mask;
    int expected;
};

TEST(Pic, DeliversTheHighestUnblockedRequest) {
    const PriorityCase cases[] = {
        {"nothing raised", {}, {}, 0x00, -1},
        {"IRQ 0 wins over IRQ 1", {}, {1, 0}, 0x00, 0},
        {"a tick interrupts the keyboard handler", {1}, {0}, 0x00, 0},
        {"the keyboard waits for the timer handler", {0}, {1}, 0x00, -1},
        {"a line blocks itself until its EOI", {1}, {1}, 0x00, -1},
        {"a line in service blocks every lower line", {2}, {5}, 0x00, -1},
        {"masked request waits", {}, {1}, 0x02, -1},
        {"mask passes the next line", {}, {0, 1}, 0x01, 1},
        {"a masked line in service still blocks", {0}, {1}, 0x01, -1},
        {"BIOS mask 0xBC opens IRQ 0", {}, {0}, 0xBC, 0},
        {"BIOS mask 0xBC closes IRQ 7", {}, {7}, 0xBC, -1},
    };
    for (const auto& c : cases) {
        const Pic pic = make_pic(c.in_service, c.requests, c.mask);
        EXPECT_EQ(pic.deliverable(), c.expected) << c.what;
    }
}

TEST(Pic, AcknowledgeMovesTheRequestIntoServiceAndGivesTheVector) {
    Pic pic;
    pic.raise(1);
    pic.raise(3);
    EXPECT_EQ(pic.acknowledge(1), 0x09);
    EXPECT_EQ(pic.requests(), 0x08);
    EXPECT_EQ(pic.in_service(), 0x02);
    EXPECT_EQ(pic.acknowledge(3), 0x0B);
    EXPECT_EQ(pic.in_service(), 0x0A);
}

// In `command`, bit 0x20 makes it an EOI and bit 0x40 makes it specific, with the line in the low
// three bits: 0x61 ends IRQ 1. 0xC0 lacks 0x20 and so ends nothing.
struct EoiCase {
    const char* what;
    std::vector<int> in_service;
    uint8_t command;
    uint8_t isr_after;
    int eoi_irq;
};

TEST(Pic, EndOfInterruptCommands) {
    const EoiCase cases[] = {
        {"non-specific EOI ends the highest level", {1, 0}, 0x20, 0x02, 0},
        {"non-specific EOI with only the keyboard", {1}, 0x20, 0x00, 1},
        {"specific EOI of IRQ 1 leaves IRQ 0", {0, 1}, 0x61, 0x01, 1},
        {"specific EOI of a line not in service", {0}, 0x63, 0x01, -1},
        {"non-specific EOI with nothing in service", {}, 0x20, 0x00, -1},
        {"rotate on non-specific EOI still ends it", {2}, 0xA0, 0x00, 2},
        {"set priority is no EOI", {0}, 0xC0, 0x01, -1},
    };
    for (const auto& c : cases) {
        Pic pic = make_pic(c.in_service, {}, 0);
        pic.write(0x20, c.command);
        EXPECT_EQ(pic.in_service(), c.isr_after) << c.what;
        EXPECT_EQ(pic.last_eoi_irq(), c.eoi_irq) << c.what;
    }
}

TEST(Pic, LastEoiHoldsOnlyUntilTheNextWrite) {
    Pic pic = make_pic({1}, {}, 0);
    pic.write(0x20, 0x61);
    EXPECT_EQ(pic.last_eoi_irq(), 1);
    // Even a write to the mask port, which ends no interrupt, clears the record.
    pic.write(0x21, 0x00);
    EXPECT_EQ(pic.last_eoi_irq(), -1);
}

TEST(Pic, MaskedRequestIsDeliveredOnceAfterUnmasking) {
    Pic pic;
    pic.write(0x21, 0x01);
    pic.raise(0);
    pic.raise(0);  // a second edge while masked merges with the first
    EXPECT_EQ(pic.deliverable(), -1);
    // Read, change one bit and write back, so the other mask bits survive; here 0x01 becomes 0x00.
    pic.write(0x21, pic.read(0x21) & ~1);
    ASSERT_EQ(pic.deliverable(), 0);
    pic.acknowledge(0);
    pic.write(0x20, 0x20);
    // The two raises shared one request bit, which acknowledge() cleared, so nothing is left once
    // the EOI unblocks the line.
    EXPECT_EQ(pic.deliverable(), -1);
}

TEST(Pic, Ocw3SelectsWhatPort20Reads) {
    // IRQ 0 in service reads as 0x01 and IRQ 3 requested as 0x08, so the value read tells which
    // register was selected.
    Pic pic = make_pic({0}, {3}, 0);
    EXPECT_EQ(pic.read(0x20), 0x08) << "IRR after power-on";
    pic.write(0x20, 0x0B);
    EXPECT_EQ(pic.read(0x20), 0x01) << "ISR";
    pic.write(0x20, 0x0A);
    EXPECT_EQ(pic.read(0x20), 0x08) << "IRR again";
    pic.write(0x20, 0x08);  // OCW3 without RR keeps the selection
    EXPECT_EQ(pic.read(0x20), 0x08);
}

TEST(Pic, InitialisationSequencesAreTaken) {
    struct Case {
        const char* what;
        std::vector<uint8_t> icws;  // ICW1 to port 0x20, the rest to 0x21
    };
    const Case cases[] = {
        {"PC: single, ICW4", {0x13, 0x08, 0x09}},
        {"AT master: cascade, ICW3, ICW4", {0x11, 0x08, 0x04, 0x01}},
        {"single without ICW4", {0x12, 0x08}},
    };
    for (const auto& c : cases) {
        // Starts with a line in service, another requested and everything masked, so that the
        // zeros checked below must come from ICW1.
        Pic pic = make_pic({1}, {0}, 0xFF);
        pic.write(0x20, c.icws[0]);
        for (size_t i = 1; i < c.icws.size(); ++i) pic.write(0x21, c.icws[i]);
        EXPECT_EQ(pic.mask(), 0x00) << c.what << ": ICW1 clears the mask";
        EXPECT_EQ(pic.in_service(), 0x00) << c.what;
        // If the sequence still expected a word, this write would be swallowed by it and the mask
        // would stay 0.
        pic.write(0x21, 0xFD);  // the next write is OCW1 again
        EXPECT_EQ(pic.mask(), 0xFD) << c.what;
        pic.raise(1);
        EXPECT_EQ(pic.acknowledge(1), 0x09) << c.what;
    }
}

TEST(Pic, Icw2SetsTheVectorBase) {
    Pic pic;
    pic.write(0x20, 0x13);
    pic.write(0x21, 0x70);
    // 0x13 announces an ICW4, so this write completes the sequence and is not taken as a mask.
    pic.write(0x21, 0x01);
    pic.raise(2);
    // The vector is base plus line: 0x70 + 2.
    EXPECT_EQ(pic.acknowledge(2), 0x72);
}

}  // namespace
}  // namespace pc
