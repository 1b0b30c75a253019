#pragma once
// A fixture for saves over files: a fresh folder of its own under the
// temporary folder, removed with what is in it at the end, the names in a
// folder, and an old file of a given mode to save over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora::test {

class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() /
              ("kelvora_replace_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::set<std::string> entries(const std::filesystem::path& folder) const
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
        return names;
    }
    void writeOld(const std::filesystem::path& p, mode_t mode) const
    {
        { std::ofstream(p) << "old workbook"; }
        ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    }

    std::filesystem::path dir;
};

}  // namespace kelvora::test
