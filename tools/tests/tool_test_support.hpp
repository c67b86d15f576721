// Shared by the tool tests: a scratch folder and running a tool as the build does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process.hpp"

namespace tool_test {

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp_.ok()); }
    const std::filesystem::path& dir() const { return temp_.path(); }

    // Runs a tool; its exit status, with everything it printed in output.
    int run(const std::vector<std::string>& argv, std::string& output) {
        const std::string log = (dir() / "tool-output.txt").string();
        std::string error;
        const int status = tools::run(argv, error, log);
        output = read_text(log) + error;
        return status;
    }

private:
    tools::TempDir temp_{"tool_test"};
};

}  // namespace tool_test
