// End-to-end cases of start-up, the world selection and the way out, run
// by both builds' test programs: define START_UP_SUITE and is_ega first.
#pragma once

#include <gtest/gtest.h>

#include "flow/data_files.h"
#include "flow/display.h"
#include "flow/game_main.h"
#include "flow/run_test_support.h"
#include "flow/screens.h"
#include "flow/world_loop.h"
#include "host/png.h"
#include "host/run.h"
#include "platform/input.h"
#include "platform/timer.h"

namespace start_up_cases {

using namespace flow_test;

// Space while the title types (it ends the wait at once), K at the prompt.
// Ends a game: Esc, or, in a world without land where the player is killed
// at once, a key for the killed screen.
constexpr const char* end_game = "key Escape\nwait 4\nkey Escape\nwait 0.5\n";
constexpr const char* to_selection = "wait 1\nkey Space\nwait 9\nkey K\nwait 0.5\n";

// The four title records: (column, row, length).
struct Span {
    int column, row, length;
};
constexpr Span title_spans[4] = {{14, 5, 11}, {11, 8, 18}, {13, 10, 14}, {4, 22, 32}};
inline bool prompt_shown(const pc::Machine& m) {
    return text_at(m, is_ega, 10, 10, 22) == "MOUSE OR KEYBOARD[ M\\K";
}
inline bool selection_shown(const pc::Machine& m) {
    return text_at(m, is_ega, 11, 5, 11) == "KESTRALUNDE" && text_at(m, is_ega, 10, 23, 19) == "F10     EXIT TO DOS";
}
inline double seconds(const pc::Machine& m) { return double(m.now()) / 1e9; }

// The first frame at which `test` holds, or -1.
struct FirstFrame {
    std::function<bool(const pc::Machine&)> test;
    int64_t frame = -1;
    double time = -1;
    void see(const pc::Machine& m) {
        if (frame < 0 && test(m)) frame = int64_t(m.frames()), time = seconds(m);
    }
};

// The creation banner as drawn during a run (the view of the game that
// follows covers it, maybe before a frame has shown it): the world number
// it held last, or empty.
struct BannerSeen {
    std::string number;
    std::function<void(pc::Machine&)> watch() {
        return [this](pc::Machine& m) {
            if (text_in_memory(m, is_ega, 5, 8, 21) == "CREATING  KESTRALUNDE")
                number = text_in_memory(m, is_ega, 28, 8, 5);
        };
    }
};

}  // namespace start_up_cases

using namespace start_up_cases;

TEST(START_UP_SUITE, TitleTypesSixFramesACharacterAndStaysNineHundredFrames) {
    fs::path data = make_data_folder("title");
    struct Char {
        int column, row;
        int64_t expected;  // frames after the first character
        int64_t seen = -1;
    };
    // Every character takes 6 frames; the EGA build also waits once more
    // at the end of each record.
    const char* texts[4] = {"THE OBELISK", "A STRATEGY GAME OF", "STONES AND SEA", "A GAME FROM THE KESTRALUNDE TEAM"};
    std::vector<Char> chars;
    int64_t t = 0;
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; texts[r][i]; ++i, t += 6)
            if (texts[r][i] != ' ') chars.push_back({title_spans[r].column + i, title_spans[r].row, t});
        if (is_ega) t += 6;
    }
    FirstFrame prompt{prompt_shown};
    std::string typed[4];  // the records as shown when the last character came
    RunResult r = run(game_main, "wait 30\n", data, [&](pc::Machine& m) {
        for (Char& c : chars)
            if (c.seen < 0 && char_at(m, is_ega, c.column, c.row)) {
                c.seen = int64_t(m.frames());
                if (&c == &chars.back())
                    for (int i = 0; i < 4; ++i)
                        typed[i] = text_at(m, is_ega, title_spans[i].column, title_spans[i].row, title_spans[i].length);
            }
        prompt.see(m);
    });
    ASSERT_FALSE(r.exited);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(typed[i], texts[i]);
    for (const Char& c : chars) {
        ASSERT_GE(c.seen, 0);
        EXPECT_EQ(c.seen - chars[0].seen, c.expected) << "character at " << c.column << ", " << c.row;
    }
    // The last character's wait, then 900 frames without input.
    ASSERT_GE(prompt.frame, 0);
    EXPECT_GE(prompt.frame - chars.back().seen, 900);
    EXPECT_LE(prompt.frame - chars.back().seen, 910);
    // The prompt is drawn over the clean title: the title text is gone.
    EXPECT_EQ(text_at(*r.machine, is_ega, 11, 8, 18), std::string(18, ' '));
    EXPECT_TRUE(prompt_shown(*r.machine));
}

TEST(START_UP_SUITE, AKeyEndsTheTitleWaitAtOnce) {
    fs::path data = make_data_folder("title_key");
    FirstFrame prompt{prompt_shown};
    FirstFrame typed{[](const pc::Machine& m) { return char_at(m, is_ega, 35, 22) == 'M'; }};  // the last one
    // Typing takes under 8 seconds; the key comes 2 seconds into the wait.
    RunResult r = run(game_main, "wait 10\nkey Tab\nwait 2\n", data, [&](pc::Machine& m) {
        typed.see(m);
        prompt.see(m);
    });
    ASSERT_GE(typed.time, 0);
    ASSERT_LT(typed.time, 9.0);
    ASSERT_GE(prompt.time, 0);
    EXPECT_GE(prompt.time, 10.0);
    EXPECT_LT(prompt.time, 10.0 + frames_to_seconds(3));
}

TEST(START_UP_SUITE, OnlyMAndKAnswerTheDevicePrompt) {
    fs::path data = make_data_folder("device");
    RunResult r = run(game_main, "wait 1\nkey Space\nwait 9\nkey Space\nkey Return\nkey A\nkey Escape\nwait 1\n", data);
    EXPECT_TRUE(prompt_shown(*r.machine));
    EXPECT_FALSE(selection_shown(*r.machine));

    r = run(game_main, to_selection, data);
    EXPECT_TRUE(selection_shown(*r.machine));
    EXPECT_EQ(platform.mouse_in_use, 0);
}

TEST(START_UP_SUITE, MWithAMouseDriverUsesTheMouse) {
    fs::path data = make_data_folder("mouse");
    RunResult r = run(game_main, "wait 1\nkey Space\nwait 9\nkey M\nwait 0.5\n", data);
    EXPECT_TRUE(selection_shown(*r.machine));
    EXPECT_EQ(platform.mouse_in_use, 1);
}

TEST(START_UP_SUITE, MWithoutAMouseDriverSaysSoFor500FramesAndGoesOnWithTheKeyboard) {
    fs::path data = make_data_folder("no_mouse");
    FirstFrame message{[](const pc::Machine& m) {
        return text_at(m, is_ega, 10, 14, 22) == "MOUSE DRIVER NOT FOUND" &&
               text_at(m, is_ega, 10, 16, 28) == "KEYBOARD CONTROL SUBSTITUTED";
    }};
    FirstFrame selection{selection_shown};
    RunResult r = run(
        game_main, "wait 1\nkey Space\nwait 9\nkey M\nwait 10\n", data,
        [&](pc::Machine& m) {
            message.see(m);
            selection.see(m);
        },
        /*mouse=*/false);
    ASSERT_GE(message.frame, 0);
    ASSERT_GE(selection.frame, 0);
    // A change made while a frame's lines are shown appears with the next
    // frame, one made in the blanking after a retrace with the frame after
    // it: the frames shown between two changes may be one fewer than the
    // retraces waited.
    EXPECT_GE(selection.frame - message.frame, 499);
    EXPECT_LE(selection.frame - message.frame, 503);
    EXPECT_EQ(platform.mouse_in_use, 0);
}

TEST(START_UP_SUITE, SelectionShowsWorldOne) {
    fs::path data = make_data_folder("selection");
    RunResult r = run(game_main, to_selection, data);
    const pc::Machine& m = *r.machine;
    EXPECT_EQ(text_at(m, is_ega, 11, 5, 14), "KESTRALUNDE   ");
    EXPECT_EQ(text_at(m, is_ega, 25, 5, 5), "    1");
    EXPECT_EQ(text_at(m, is_ega, 10, 18, 21), "SPACE BAR TO CONTINUE");
    EXPECT_EQ(text_at(m, is_ega, 2, 20, 36), "RETURN TO SELECT ANOTHER KESTRALUNDE");
    EXPECT_EQ(text_at(m, is_ega, 10, 23, 19), "F10     EXIT TO DOS");
    EXPECT_EQ(world.world_number, 1);
    EXPECT_EQ(r.machine->port_3f2(), 0x0F);  // the motors are off after loading
}

// Number entry with best_world 12. Digits are typed 0.4 s apart, since each
// one is followed by a wait of 19 frames.
TEST(START_UP_SUITE, NumberEntry) {
    struct Case {
        const char* name;
        const char* keys;
        uint16_t world;   // world_number afterwards
        const char* shown;  // the entry field at (29, 18), or null when the entry has closed
    } cases[] = {
        {"above best", "key 1\nwait 0.4\nkey 3\nwait 0.4\nkey Return\n", 1, nullptr},
        {"at best", "key 1\nwait 0.4\nkey 2\nwait 0.4\nkey Return\n", 12, nullptr},
        {"below best", "key 7\nwait 0.4\nkey Return\n", 7, nullptr},
        {"0 restarts", "key 0\nwait 0.4\nkey Return\n", 1, "     "},
        {"00 restarts", "key 0\nwait 0.4\nkey 0\nwait 0.4\nkey Return\n", 1, "     "},
        {"0000 restarts", "key 0\nwait 0.4\nkey 0\nwait 0.4\nkey 0\nwait 0.4\nkey 0\nwait 0.4\nkey Return\n", 1,
         "     "},
        {"fifth digit", "key 1\nwait 0.4\nkey 2\nwait 0.4\nkey 3\nwait 0.4\nkey 4\nwait 0.4\nkey 5\nwait 0.4\n", 1,
         " 1234"},
        {"backspace drops all", "key 1\nwait 0.4\nkey 2\nwait 0.4\nkey Backspace\nwait 0.4\n", 1, "     "},
        {"backspace then digit", "key 1\nwait 0.4\nkey Backspace\nwait 0.4\nkey 5\nwait 0.4\nkey Return\n", 5,
         nullptr},
        {"no digits", "key Return\n", 1, nullptr},
    };
    fs::path data = make_data_folder("entry", 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = std::string(to_selection) + "key Return\nwait 0.4\n" + c.keys + "wait 1\n";
        RunResult r = run(game_main, script, data);
        const pc::Machine& m = *r.machine;
        EXPECT_EQ(world.world_number, c.world);
        EXPECT_EQ(flow.best_world, 12);
        if (c.shown) {
            EXPECT_EQ(text_at(m, is_ega, 2, 18, 24), "INPUT NUMBER UP TO    12");
            EXPECT_EQ(text_at(m, is_ega, 29, 18, 5), c.shown);
        } else {
            // Back on the main display, with the number of the world.
            EXPECT_EQ(text_at(m, is_ega, 10, 18, 21), "SPACE BAR TO CONTINUE");
            char field[6];
            format_number(c.world, field);
            field[5] = 0;
            EXPECT_EQ(text_at(m, is_ega, 25, 5, 5), field);
        }
    }
}

// Each typed digit is followed by a wait of 19 frames, before the next
// is taken; closing the entry waits 35 frames before the main display.
TEST(START_UP_SUITE, EntryWaitsAfterEachDigitAndAfterClosing) {
    fs::path data = make_data_folder("entry_waits", 50);
    FirstFrame one{[](const pc::Machine& m) { return text_at(m, is_ega, 29, 18, 5) == "    1"; }};
    FirstFrame two{[](const pc::Machine& m) { return text_at(m, is_ega, 29, 18, 5) == "   12"; }};
    FirstFrame closed{[&](const pc::Machine& m) {
        return two.frame >= 0 && text_at(m, is_ega, 2, 18, 18) == std::string(18, ' ');
    }};
    FirstFrame main_display{[&](const pc::Machine& m) {
        return closed.frame >= 0 && text_at(m, is_ega, 10, 18, 21) == "SPACE BAR TO CONTINUE";
    }};
    // The 2 comes 3 frames after the 1.
    RunResult r = run(game_main, std::string(to_selection) + "key Return\nwait 0.4\nkey 1\nkey 2\nwait 1\nkey Return\nwait 1.5\n",
                      data, [&](pc::Machine& m) {
                          one.see(m);
                          two.see(m);
                          closed.see(m);
                          main_display.see(m);
                      });
    ASSERT_GE(one.frame, 0);
    ASSERT_GE(two.frame, 0);
    // One frame fewer when the first change came while a frame was shown
    // (see MWithoutAMouseDriver...).
    EXPECT_GE(two.frame - one.frame, 18);
    EXPECT_LE(two.frame - one.frame, 20);
    ASSERT_GE(closed.frame, 0);
    ASSERT_GE(main_display.frame, 0);
    EXPECT_GE(main_display.frame - closed.frame, 34);
    EXPECT_LE(main_display.frame - closed.frame, 36);
    EXPECT_EQ(world.world_number, 12);
}

// A number typed at a normal speed (a key every 100 ms, well within each
// digit's pause) keeps every digit, in order, and a Return typed straight
// after them closes the entry on the whole number.
TEST(START_UP_SUITE, DigitsTypedQuicklyAllArrive) {
    fs::path data = make_data_folder("fast_digits", 9999);
    struct Case {
        const char* typed;
        uint16_t world;
    };
    for (Case c : {Case{"9607", 9607}, Case{"123", 123}, Case{"4005", 4005}}) {
        RunResult r = run(game_main, std::string(to_selection) + "key Return\nwait 0.4\ntype " + c.typed +
                                         "\nkey Return\nwait 2\n", data);
        EXPECT_EQ(world.world_number, c.world) << c.typed;
        EXPECT_EQ(text_at(*r.machine, is_ega, 10, 18, 21), "SPACE BAR TO CONTINUE");
    }
}

TEST(START_UP_SUITE, UnlockCodeOnlyAfterWorldOneIsSolved) {
    fs::path data = make_data_folder("unlock", 12);
    const std::string code = "key Return\nwait 0.4\nkey 3\nwait 0.4\nkey 7\nwait 0.4\nkey 0\nwait 0.4\nkey 5\nwait 0.4\n"
                             "key Return\nwait 1\n";
    RunResult r = run(game_main, std::string(to_selection) + code, data);
    EXPECT_EQ(flow.best_world, 12);
    EXPECT_EQ(world.world_number, 1);

    // Solved world 1 in this run: the code opens every world, and the next
    // entry offers them.
    r = run([] {
        flow.first_world_solved = 1;
        game_main();
    }, std::string(to_selection) + code + "key Return\nwait 0.5\n", data);
    EXPECT_EQ(flow.best_world, 9999);
    EXPECT_EQ(world.world_number, 1);  // 3705 was above the best world when typed
    EXPECT_EQ(text_at(*r.machine, is_ega, 2, 18, 24), "INPUT NUMBER UP TO  9999");
    EXPECT_EQ(stored_best_world(data), 12);  // only in memory
}

TEST(START_UP_SUITE, F10LeadsToTheQuitPromptAndAnyOtherKeyBack) {
    fs::path data = make_data_folder("quit_back");
    RunResult r = run(game_main, std::string(to_selection) + "key F10\nwait 0.5\n", data);
    EXPECT_EQ(text_at(*r.machine, is_ega, 5, 10, 23), "ESCAPE     TO QUIT GAME");
    EXPECT_EQ(text_at(*r.machine, is_ega, 5, 12, 30), "ANY KEY    TO CONTINUE PLAYING");
    EXPECT_FALSE(selection_shown(*r.machine));

    r = run(game_main, std::string(to_selection) + "key F10\nwait 0.5\nkey Space\nwait 0.5\n", data);
    EXPECT_TRUE(selection_shown(*r.machine));
    EXPECT_FALSE(r.exited);
}

TEST(START_UP_SUITE, EscAtTheQuitPromptLeavesWithTheMachinePutBack) {
    fs::path data = make_data_folder("quit");
    RunResult r = run(game_main, std::string(to_selection) + "key F10\nwait 0.5\nkey Escape\nwait 1\n", data);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    expect_machine_put_back(*r.machine);
}

TEST(START_UP_SUITE, EscAfterChoosingTheMouseResetsTheDriverToo) {
    fs::path data = make_data_folder("quit_mouse");
    RunResult r = run(game_main, "wait 1\nkey Space\nwait 9\nkey M\nwait 0.5\nkey F10\nwait 0.5\nkey Escape\nwait 1\n",
                      data);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    expect_machine_put_back(*r.machine);
    // The driver was reset: the game's pointer place (100, 160) is gone.
    EXPECT_EQ(r.machine->mouse().x(), 320);
    EXPECT_EQ(r.machine->mouse().y(), 100);
}

// A solve that raises best_world writes the progress record; a failing
// write shows the disk-error screen until Space retries.
TEST(START_UP_SUITE, FailedProgressWriteRetriesOnSpace) {
    fs::path data = make_data_folder("save", 7);
    RunResult r = run(solve_world_seven, "fail G.BIN write\nwait 1\nkey Return\nwait 0.5\n", data);
    EXPECT_EQ(text_at(*r.machine, is_ega, 8, 5, 24), "A DISK ERROR HAS OCCURED");
    EXPECT_EQ(text_at(*r.machine, is_ega, 10, 10, 20), "PRESS SPACE TO RETRY");
    EXPECT_NE(flow.game_result, routine_done);
    EXPECT_EQ(stored_best_world(data), 7);

    r = run(solve_world_seven, "fail G.BIN write\nwait 1\nkey Return\nwait 0.5\nkey Space\nwait 0.5\n", data);
    EXPECT_EQ(flow.game_result, routine_done);
    EXPECT_EQ(world.world_number, 8);
    EXPECT_EQ(flow.best_world, 8);
    EXPECT_EQ(stored_best_world(data), 8);
}

TEST(START_UP_SUITE, SolveBelowBestWorldDoesNotOpenTheProgressFile) {
    fs::path data = make_data_folder("no_save", 50);
    RunResult r = run([] {
        take_over_machine();
        pc::Machine::current().dos().inject_failure("G.BIN", pc::DosDrive::Failure::open);
        world.world_number = 20;
        flow.best_world = 50;
        flow.game_result = GameResult::solved;
        finish_game();  // an open of G.BIN would fail and show the error screen
        flow.game_result = routine_done;
        for (;;) pc::hlt();
    }, "wait 10\n", data);  // the solved screen's wait
    EXPECT_EQ(flow.game_result, routine_done);
    EXPECT_EQ(world.world_number, 21);
}

TEST(START_UP_SUITE, FailedRecordReadShowsTheDiskErrorAndSpaceRetries) {
    fs::path data = make_data_folder("record");
    std::string to_error = std::string(to_selection) + "fail F.BIN read\nkey Space\nwait 0.5\n";
    RunResult r = run(game_main, to_error + "key Return\nkey 1\nwait 0.5\n", data);
    EXPECT_EQ(text_at(*r.machine, is_ega, 8, 5, 24), "A DISK ERROR HAS OCCURED");
    EXPECT_EQ(text_at(*r.machine, is_ega, 10, 10, 20), "PRESS SPACE TO RETRY");

    // Space: the creation banner again, the same world, and on into the game.
    BannerSeen banner;
    r = run(game_main, to_error + "key Space\nwait 0.5\n", data, banner.watch());
    EXPECT_EQ(banner.number, "    1");
    EXPECT_EQ(text_at(*r.machine, is_ega, 8, 5, 24), std::string(24, ' '));
    EXPECT_EQ(r.machine->port_3f2(), 0x0F);

    // Esc ends the game; the selection comes back.
    r = run(game_main, to_error + "key Space\nwait 0.5\n" + end_game, data);
    EXPECT_TRUE(selection_shown(*r.machine));
}

TEST(START_UP_SUITE, MissingShortOrDamagedDataFileEndsWithCodeOne) {
    struct Case {
        const char* file;
        size_t keep;  // bytes left; SIZE_MAX removes the file
    } cases[] = {
        {"A.BIN", SIZE_MAX}, {"D.BIN", 1000}, {"F.BIN", 51199}, {"G.BIN", 40961},
        {"J.BIN", SIZE_MAX}, {"K.BIN", 100}, {"H.BIN", SIZE_MAX}, {"E.BIN", 32065},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::path data = make_data_folder("missing");
        if (c.keep == SIZE_MAX) {
            fs::remove(data / c.file);
        } else {
            std::vector<uint8_t> bytes = read_bytes(data / c.file);
            bytes.resize(c.keep);
            write_bytes(data / c.file, bytes);
        }
        bool ours = std::string(c.file) != (is_ega ? "J.BIN" : "E.BIN") && std::string(c.file) != (is_ega ? "K.BIN" : "H.BIN");
        RunResult r = run([] {
            VideoWatch::install();
            game_main();
        }, "wait 20\n", data);
        if (!ours) {
            EXPECT_FALSE(r.exited);  // the other build's pictures do not matter
            continue;
        }
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 1);
        pc::Machine& m = *r.machine;
        // The screen was never touched: no mode was set, nothing taken over.
        EXPECT_FALSE(VideoWatch::mode_set());
        expect_machine_put_back(m);
        if (is_ega) {
            EXPECT_NE(m.ega().palette(1), 0x06);  // the game's palette was never set
        }
    }
}

// The game under a watch of its DOS calls.
inline void watched_game() {
    DosWatch::install();
    game_main();
}

TEST(START_UP_SUITE, TheMessageNamesTheFileAndTheDataFolder) {
    fs::path data = make_data_folder("message");
    fs::remove(data / "C.BIN");
    RunResult r = run(watched_game, "wait 5\n", data);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(DosWatch::error_output.find("C.BIN is missing"), std::string::npos) << DosWatch::error_output;
    // DOS names the folder in at most 63 characters, its end kept.
    std::string folder = data.string();
    EXPECT_NE(DosWatch::error_output.find("in the data folder "), std::string::npos) << DosWatch::error_output;
    EXPECT_NE(DosWatch::error_output.find(folder.substr(folder.size() - 40) + "."), std::string::npos)
        << DosWatch::error_output;

    data = make_data_folder("message_short");
    std::vector<uint8_t> bytes = read_bytes(data / "F.BIN");
    bytes.resize(512);
    write_bytes(data / "F.BIN", bytes);
    r = run(watched_game, "wait 5\n", data);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(DosWatch::error_output.find("F.BIN is too short (512 of 51200 bytes)"), std::string::npos)
        << DosWatch::error_output;
}

TEST(START_UP_SUITE, AFailedFirstReadEndsWithCodeOneToo) {
    fs::path data = make_data_folder("unreadable");
    RunResult r = run(game_main, "fail B.BIN read\nwait 20\n", data);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.machine->video_bios().mode(), 3);
}

// A file that passed the start-up check and fails when it is loaded: the
// program says so and ends with code 1, the machine put back as it was.
TEST(START_UP_SUITE, AFailedLoadAfterTheCheckPutsTheMachineBack) {
    fs::path data = make_data_folder("late_failure");
    RunResult r = run([] {
        DosWatch::install();
        static int reads;
        reads = 0;
        DosWatch::after_read = [](const std::string& file, pc::Regs& regs) {
            if (file == "B.BIN" && ++reads == 2) regs.carry = true, regs.ax = 5;  // the load, after the check
        };
        game_main();
    }, "wait 20\n", data);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 1);
    expect_machine_put_back(*r.machine);
    EXPECT_NE(DosWatch::error_output.find("B.BIN cannot be read"), std::string::npos) << DosWatch::error_output;
}

// Typing world `n` on the selection screen and starting it with Space.
inline std::string start_world_script(int n) {
    std::string s = std::string(to_selection) + "key Return\nwait 0.4\n";
    for (char d : std::to_string(n)) s += std::string("key ") + d + "\nwait 0.4\n";
    return s + "key Return\nwait 1\nkey Space\nwait 0.5\n";
}

// Worlds 1..100 read their record at (n - 1) x 512 of F.BIN, every fifth
// also its land bitmap at (n / 5 - 1) x 2048 of G.BIN, with drive 0's motor
// switched on just before G.BIN is opened, and all motors off afterwards.
TEST(START_UP_SUITE, StoredWorldsReadTheirRecordAndLandBitmap) {
    struct Case {
        int world;
        uint32_t record_offset;
        int64_t bitmap_offset;  // -1: no land bitmap
    } cases[] = {{1, 0, -1}, {5, 2048, 0}, {7, 3072, -1}, {100, 50688, 38912}};
    fs::path data = make_data_folder("stored", 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        BannerSeen banner;
        RunResult r = run(watched_game, start_world_script(c.world), data, banner.watch());
        EXPECT_EQ(world.world_number, c.world);
        std::vector<DosWatch::Seek> creation;  // the seeks of world creation
        for (const DosWatch::Seek& s : DosWatch::seeks)
            if (s.file == "F.BIN" || (s.file == "G.BIN" && s.offset < 40960)) creation.push_back(s);
        ASSERT_EQ(creation.size(), c.bitmap_offset < 0 ? 1u : 2u);
        EXPECT_EQ(creation[0].file, "F.BIN");
        EXPECT_EQ(creation[0].offset, c.record_offset);
        if (c.bitmap_offset >= 0) {
            EXPECT_EQ(creation[1].file, "G.BIN");
            EXPECT_EQ(creation[1].offset, uint32_t(c.bitmap_offset));
            const DosWatch::Open& last = DosWatch::opens.back();
            EXPECT_EQ(last.file, "G.BIN");
            EXPECT_EQ(last.port_3f2, 0x18);
        }
        EXPECT_EQ(r.machine->port_3f2(), 0x0F);
        char shown[6];
        format_number(uint16_t(c.world), shown);
        shown[5] = 0;
        EXPECT_EQ(banner.number, shown);
    }
}

// A record or land bitmap read that gives fewer bytes than asked is a disk
// error: the retry screen, and Space reads it again.
TEST(START_UP_SUITE, ShortRecordOrBitmapReadIsADiskError) {
    struct Case {
        int world;
        const char* file;
        uint16_t size;  // the read to shorten, once
    } cases[] = {{1, "F.BIN", 512}, {5, "G.BIN", 2048}};
    fs::path data = make_data_folder("short_read", 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        static const Case* shorten;
        shorten = &c;
        auto game = [] {
            DosWatch::install();
            DosWatch::after_read = [](const std::string& file, pc::Regs& regs) {
                if (shorten && file == shorten->file && regs.ax == shorten->size) {
                    regs.ax = uint16_t(shorten->size - 1);
                    shorten = nullptr;
                }
            };
            game_main();
        };
        RunResult r = run(game, start_world_script(c.world), data);
        EXPECT_EQ(text_at(*r.machine, is_ega, 8, 5, 24), "A DISK ERROR HAS OCCURED");
        EXPECT_EQ(text_at(*r.machine, is_ega, 10, 10, 20), "PRESS SPACE TO RETRY");

        shorten = &c;
        BannerSeen banner;
        r = run(game, start_world_script(c.world) + "key Space\nwait 0.5\n", data, banner.watch());
        EXPECT_FALSE(banner.number.empty());
        EXPECT_EQ(text_at(*r.machine, is_ega, 8, 5, 24), std::string(24, ' '));
        size_t reads = std::count_if(DosWatch::seeks.begin(), DosWatch::seeks.end(),
                                     [&](const DosWatch::Seek& s) { return s.file == c.file && s.offset < 40960; });
        EXPECT_EQ(reads, 2u);  // the short read and the retry
    }
}

// A record that breaks the limits of the game's tables is taken as damaged:
// the disk-error screen, as for a failed read, and Space reads it again.
// Once a sound record comes, the world is built and played as ever.
TEST(START_UP_SUITE, DamagedRecordIsADiskError) {
    struct Case {
        const char* name;
        int offset;  // the word spoilt in the record as read
        uint8_t high, low;
    } cases[] = {
        {"shape_count 0", 0x00, 0x00, 0x00},                 // little-endian, like the land block
        {"32 arboreal trees", 0x40, 0x00, 0x20},             // the first list's count
        {"lists past byte 512", 0x40, 0xFF, 0xFF},
        {"heading 360", 0x2A, 0x01, 0x68},
    };
    fs::path data = make_data_folder("damaged_record", 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static const Case* spoil;
        static int spoilt_reads;
        spoil = &c;
        auto game = [] {
            DosWatch::install();
            DosWatch::after_read = [](const std::string& file, pc::Regs& regs) {
                if (file != "F.BIN" || regs.ax != 512 || spoilt_reads == 0) return;
                --spoilt_reads;
                uint8_t* record = static_cast<uint8_t*>(regs.data);
                const bool little = spoil->offset < 0x2A;
                record[spoil->offset] = little ? spoil->low : spoil->high;
                record[spoil->offset + 1] = little ? spoil->high : spoil->low;
            };
            game_main();
        };
        auto record_reads = [] {
            return std::count_if(DosWatch::seeks.begin(), DosWatch::seeks.end(),
                                 [](const DosWatch::Seek& s) { return s.file == "F.BIN"; });
        };

        // Damaged on every read: the error screen stays, Space or not.
        spoilt_reads = 1000;
        RunResult r = run(game, start_world_script(3) + "key Space\nwait 0.5\nkey Return\nwait 0.5\n", data);
        EXPECT_EQ(text_at(*r.machine, is_ega, 8, 5, 24), "A DISK ERROR HAS OCCURED");
        EXPECT_EQ(text_at(*r.machine, is_ega, 10, 10, 20), "PRESS SPACE TO RETRY");
        EXPECT_EQ(record_reads(), 2);

        // Damaged once: Space reads it again, the world is built, and Esc
        // ends its game as usual.
        spoilt_reads = 1;
        BannerSeen banner;
        r = run(game, start_world_script(3) + "key Space\nwait 0.5\n", data, banner.watch());
        EXPECT_EQ(banner.number, "    3");
        EXPECT_EQ(text_at(*r.machine, is_ega, 8, 5, 24), std::string(24, ' '));
        EXPECT_EQ(record_reads(), 2);
        EXPECT_EQ(world.map[world.obelisk_cell] & 0xF0, 0xD0);
        EXPECT_GT(world.land_cell_count, 0);
        spoilt_reads = 1;
        r = run(game, start_world_script(3) + "key Space\nwait 0.5\nkey Escape\nwait 0.5\n", data);
        EXPECT_TRUE(selection_shown(*r.machine));
    }
}

// A progress word outside 1..9999 (a damaged record) starts from world 1,
// and the terminal says so.
TEST(START_UP_SUITE, ProgressWordOutsideItsRangeIsTakenAsOneAndSaid) {
    for (uint16_t stored : {uint16_t(0), uint16_t(10000), uint16_t(0xFFFF), uint16_t(9999), uint16_t(1)}) {
        SCOPED_TRACE(stored);
        fs::path data = make_data_folder("progress", stored);
        run([] {
            DosWatch::install();
            take_over_machine();
        }, "wait 1\n", data);
        const bool damaged = stored < 1 || stored > 9999;
        EXPECT_EQ(flow.best_world, damaged ? 1 : stored);
        EXPECT_EQ(DosWatch::error_output,
                  damaged ? "Kestralunde: G.BIN holds " + std::to_string(stored) +
                                " as the best world reached, outside 1..9999 (a damaged progress record); "
                                "starting again from world 1.\r\n"
                          : "");
    }
}

// World 5 has land bitmap 0 in G.BIN. After a failed read, Return gives up
// in the EGA build (creation goes on) and is ignored in the CGA build.
TEST(START_UP_SUITE, FailedLandBitmapRead) {
    fs::path data = make_data_folder("bitmap", 5);
    std::string to_error = std::string(to_selection) +
                           "key Return\nwait 0.4\nkey 5\nwait 0.4\nkey Return\nwait 1\n"
                           "fail G.BIN read\nkey Space\nwait 0.5\n";
    RunResult r = run(game_main, to_error, data);
    EXPECT_EQ(world.world_number, 5);
    EXPECT_EQ(text_at(*r.machine, is_ega, 8, 5, 24), "A DISK ERROR HAS OCCURED");

    r = run(game_main, to_error + "key Return\nwait 0.5\n" + (is_ega ? end_game : ""), data);
    if (is_ega) {
        EXPECT_TRUE(selection_shown(*r.machine));  // the game was played and ended
        EXPECT_EQ(r.machine->port_3f2(), 0x0F);
    } else {
        EXPECT_EQ(text_at(*r.machine, is_ega, 8, 5, 24), "A DISK ERROR HAS OCCURED");
    }

    BannerSeen banner;
    r = run(game_main, to_error + "key Space\nwait 0.5\n", data, banner.watch());
    EXPECT_EQ(banner.number, "    5");
    EXPECT_EQ(r.machine->port_3f2(), 0x0F);
}

// A failed read of world creation is said on the terminal: the file, the
// data folder, the world's record or land bitmap and what is wrong. Esc on
// the retry screen goes back to the selection with the world not played
// (no retry mends a damaged record or a file cut short); Space still reads
// it again.
namespace damaged_cases {
struct Case {
    const char* name;
    int world;
    const char* script;                   // commands before its Space
    void (*spoil)(const fs::path& data);  // before the start
    void (*cut)(const fs::path& data);    // once the game has started
    std::string said;                     // after "Kestralunde: "
};
inline fs::path data_to_cut;
inline const Case* now;
inline void start_then_cut() {
    DosWatch::install();
    start_up();
    if (now->cut) now->cut(data_to_cut);
    world_loop();
}
inline void set_word(const fs::path& file, size_t at, uint16_t value) {
    std::vector<uint8_t> bytes = read_bytes(file);
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
    write_bytes(file, bytes);
}
}  // namespace damaged_cases

TEST(START_UP_SUITE, AFailedCreationReadIsNamedOnTheTerminalAndEscLeavesTheWorld) {
    using namespace damaged_cases;
    const Case cases[] = {
        {"shape_count 0", 3, "",
         [](const fs::path& d) { set_word(d / world_record_file.name, 2 * world_record_size, 0); }, nullptr,
         "F.BIN in the data folder DATA: the record of world 3 is damaged: shape_count outside 1..100"},
        {"F.BIN cut short", 3, "", nullptr,
         [](const fs::path& d) { fs::resize_file(d / world_record_file.name, 2 * world_record_size + 100); },
         "F.BIN in the data folder DATA: the record of world 3 is cut short (100 of 512 bytes)"},
        {"a read error", 3, "fail F.BIN read\n", nullptr, nullptr,
         "F.BIN in the data folder DATA: the record of world 3 cannot be read (access denied)"},
        {"G.BIN cut short", 5, "", nullptr,
         [](const fs::path& d) { fs::resize_file(d / progress_file.name, 100); },
         "G.BIN in the data folder DATA: the land bitmap of world 5 is cut short (100 of 2048 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path data;
        auto fresh = [&] {  // a cut lasts: each run starts from a sound folder
            data = make_data_folder("creation_read", 5);
            if (c.spoil) c.spoil(data);
            data_to_cut = data;
            return data;
        };
        fresh();
        now = &c;
        // Typing the number, then its script before Space starts the world.
        std::string script = start_world_script(c.world);
        script.insert(script.rfind("key Space"), c.script);
        RunResult r = run(start_then_cut, script, data);
        EXPECT_EQ(text_at(*r.machine, is_ega, 8, 5, 24), "A DISK ERROR HAS OCCURED");
        std::string said = DosWatch::error_output;
        std::string folder = data.string();
        if (folder.size() >= 64) folder = "..." + folder.substr(folder.size() - 60);
        std::string want = c.said;
        want.replace(want.find("DATA"), 4, folder);
        const bool bitmap_in_ega = is_ega && c.world == 5;
        want = "Kestralunde: " + want + ". Space reads it again" +
               (bitmap_in_ega ? ", Return goes on without it" : "") +
               ", Esc goes back to the world selection.\r\n";
        EXPECT_EQ(said, want);

        // Esc: the selection, the world still the one chosen, not played.
        r = run(start_then_cut, script + "key Escape\nwait 0.5\n", fresh());
        EXPECT_TRUE(selection_shown(*r.machine));
        EXPECT_EQ(text_at(*r.machine, is_ega, 25, 5, 5), c.world == 3 ? "    3" : "    5");
        EXPECT_EQ(r.machine->port_3f2(), 0x0F);
        EXPECT_EQ(DosWatch::error_output, want) << "said once, for the one read";
        // Space on the selection tries the world again: the same line again.
        r = run(start_then_cut, script + "key Escape\nwait 0.5\nkey Space\nwait 0.5\n", fresh());
        EXPECT_EQ(text_at(*r.machine, is_ega, 8, 5, 24),
                  c.script[0] ? std::string(24, ' ') : "A DISK ERROR HAS OCCURED");
    }
}

TEST(START_UP_SUITE, KilledTextNamesTheKiller) {
    const char* names[9] = {"THE NECROMANCER ", "AN ARBOREAL TREE", "A BLOOD EGG     ",
                            "THE LOST SOULS  ", "THE PALM TREE   ", "THE BLOOD OF    ",
                            "THE QUICKSAND   ", "THE SEA         ", "THE OBELISK     "};
    fs::path data = make_data_folder("killed_text");
    for (uint16_t k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        static uint16_t killer;
        killer = k;
        RunResult r = run([] {
            take_over_machine();
            clear_screen();
            flow.killer = killer;
            print_killed_text();
            for (;;) pc::hlt();
        }, "wait 0.5\n", data);
        EXPECT_EQ(text_at(*r.machine, is_ega, 2, 18, 20), " YOU WERE KILLED BY ");
        EXPECT_EQ(text_at(*r.machine, is_ega, 22, 18, 16), names[k]);
        EXPECT_EQ(text_at(*r.machine, is_ega, 10, 20, 16), k == 5 ? "   THE ANCIENTS " : std::string(16, ' '));
    }
}

// After a killed game the map, the killed text and the killed screen give
// way to a screen all colour 0, and the pointer mode is inverted.
TEST(START_UP_SUITE, AKilledGameEndsOnAClearScreen) {
    fs::path data = make_data_folder("killed");
    static bool reached;
    reached = false;
    RunResult r = run([] {
        take_over_machine();  // the title on screen (and on both EGA pages)
        platform.pointer_mode = 1;
        flow.killer = 5;
        flow.game_result = GameResult::killed;
        finish_game();
        reached = true;
        for (;;) pc::hlt();
    }, "wait 3\nkey Space\nwait 0.5\n", data);  // the killed screen waits for a key
    ASSERT_TRUE(reached);
    EXPECT_EQ(platform.pointer_mode, 0);
    EXPECT_EQ(flow.map_no_wait, 0);
    const pc::Picture& p = r.machine->picture();
    EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](uint32_t c) { return c == pc::kRgbiColours[0]; }));
    EXPECT_EQ(char_at(*r.machine, is_ega, 22, 18), 0);
}

// The program as a player starts it: host::run with its options, the
// build's own data files and artwork.
TEST(START_UP_SUITE, RunsThroughTheHostEntryWithTheBuildsData) {
    fs::path data = fs::path(KL_BINARY_DIR) / "flow_test_data" / (is_ega ? "real_ega" : "real_cga");
    fs::remove_all(data);
    fs::create_directories(data);
    for (const auto& f : fs::directory_iterator(KL_DATA_DIR)) fs::copy_file(f.path(), data / f.path().filename());
    if (!fs::exists(data / "F.BIN")) write_bytes(data / "F.BIN", std::vector<uint8_t>(51200, 0));
    fs::path shot = data / "selection.png";
    fs::path script = data / "script.txt";
    std::ofstream(script) << to_selection << "shot selection.png\nkey F10\nwait 0.5\nkey Escape\nwait 1\n";
    std::string program = is_ega ? "play_ega" : "play_cga";
    std::vector<std::string> args = {program, "--headless", script.string(), "--data", data.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    reset_game_state();
    const fs::path before = fs::current_path();
    fs::current_path(data);  // where the shot goes
    EXPECT_EQ(host::run(int(argv.size()), argv.data(), program.c_str(), game_main), 0);
    fs::current_path(before);

    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(host::read_png(shot, pixels, w, h));
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 200);
    // "KESTRALUNDE" at (11, 5) in the font's colour on black; nothing between
    // the top lines and the lower ones.
    int lit = 0;
    for (int y = 40; y < 50; ++y)
        for (int x = 88; x < 176; ++x) lit += pixels[y * 320 + x] != 0;
    EXPECT_GT(lit, 100);
    for (int y = 60; y < 140; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(pixels[y * 320 + x], 0u) << x << "," << y;
}
