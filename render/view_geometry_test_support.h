// For tests: loads the table files the build wrote into the data folder.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/view_geometry.h"

inline void load_table_files_for_test() {
    for (TableFile file : table_files) {
        std::string path = std::string(KL_DATA_DIR) + "/" + table_file_name(file);
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << "cannot open " << path << " (build the data target)";
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_TRUE(store_table_file(file, bytes)) << path << " is short";
    }
}

// A fresh view state with the game's tables loaded.
class ViewTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = ViewState{};
        load_table_files_for_test();
    }
};
