// The CGA program from start-up to the world selection, in the headless host.
#include <gtest/gtest.h>

#include "flow/game_main.h"
#include "flow/run_test_support.h"

using namespace flow_test;

TEST(StartUpCga, Smoke) {
    fs::path data = make_data_folder("smoke");
    std::string shown;
    RunResult r = run(game_main, "wait 9\n", data);
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(text_at(*r.machine, false, 14, 5, 11), "KESTRALUNDE");
}
