#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/WriteFile.h"

namespace test
{

//! A fixture for the game's services: a fresh temporary application folder
//! (g_SourcePath) and player data folder, the hub and every service's
//! global state reset before and after, and the game's log lines recorded.
class GameTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! Writes the bytes to the path (directories made on the way).
    static void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
    static void writeFile(const std::string& path, const std::string& text);
    //! Whether a log line holds the text.
    bool logged(const std::string& text) const;

    std::string Dir;     // the temporary root
    std::string AppDir;  // g_SourcePath, ending in "/"
    std::string UserDir; // the player's data folder, ending in "/"
    std::vector<std::string> Log;

private:
    static void record(const char* text, void* user);
    char SavedSourcePath[1024];
    std::string SavedWorkingDir;
};

} // namespace test
