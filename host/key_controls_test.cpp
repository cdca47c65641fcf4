// The table of keys the page lists, held to the README's.
#include "host/key_controls.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace host {
namespace {

// The README's table of keys is the table the page lists its keys from:
// each row "keys (mouse) | what they do", in the table's order.
TEST(KeyControls, TheReadmeListsEveryKeyAsTheTableSays) {
    std::ifstream readme(std::string(KL_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme) << KL_SOURCE_DIR;
    std::vector<std::pair<std::string, std::string>> listed;
    bool in_table = false;
    for (std::string line; std::getline(readme, line);) {
        if (line == "| key | what |") in_table = true;
        else if (in_table && line.rfind("| ", 0) == 0 && line.rfind("|---", 0) != 0) {
            const size_t bar = line.find(" | ", 2);
            ASSERT_NE(bar, std::string::npos) << line;
            listed.emplace_back(line.substr(2, bar - 2), line.substr(bar + 3, line.size() - bar - 5));
        } else if (in_table && line.rfind("|---", 0) != 0) {
            break;
        }
    }
    std::vector<std::pair<std::string, std::string>> table;
    for (size_t i = 0; i < key_control_count; ++i) {
        const KeyControl& k = key_controls[i];
        table.emplace_back(std::string(k.keys) + (*k.mouse ? std::string(" (") + k.mouse + ")" : ""), k.does);
    }
    EXPECT_EQ(listed, table);
}

}  // namespace
}  // namespace host
