#pragma once

#include <filesystem>
#include <string>

namespace test
{

//! The folder of cookgame, where the content builder writes the content;
//! ends in "/".
inline const std::string& contentDir()
{
    static const std::string dir = std::filesystem::path(COOKGAME_EXE).parent_path().string() + "/";
    return dir;
}

} // namespace test
