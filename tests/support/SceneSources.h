#pragma once

#include <map>
#include <string>

#include "tools/scene/SceneSourceReader.h"

namespace test
{

//! Scene sources in memory by the paths includes give them; the map must
//! outlive the reading.
inline tools::scene::SceneSourceReader::FileSource
memorySources(const std::map<std::string, std::string>& files)
{
    return [&files](const std::string& path, std::string& text) {
        const auto it = files.find(path);
        if (it == files.end())
            return false;
        text = it->second;
        return true;
    };
}

} // namespace test
