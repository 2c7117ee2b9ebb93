#pragma once

#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "online/platform/VantorPlatform.h"

namespace test
{

//! A folder of the process for the files a target hands the section, made
//! once; the section's resource and save paths lead there.
inline const std::string& onlineFuzzFolder()
{
    static const std::string folder = [] {
        char name[] = "/tmp/online-fuzz-XXXXXX";
        const char* made = mkdtemp(name);
        std::string path = std::string(made ? made : "/tmp") + "/";
        std::snprintf(g_vtrResourcePath, sizeof(g_vtrResourcePath), "%s", path.c_str());
        std::snprintf(g_vtrSavePath, sizeof(g_vtrSavePath), "%s", path.c_str());
        return path;
    }();
    return folder;
}

//! Writes bytes to a file of that folder.
inline void writeOnlineFuzzFile(const std::string& name, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen((onlineFuzzFolder() + name).c_str(), "wb");
    if (!file)
        return;
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}

} // namespace test
