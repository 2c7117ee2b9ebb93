#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "online/platform/VantorPlatform.h"

namespace test
{

//! A folder of the process for the files a target hands the section, made
//! once and removed at exit; the section's resource and save paths lead
//! there.
inline const std::string& onlineFuzzFolder()
{
    struct SFolder
    {
        std::string Path = "/tmp/";
        bool Made = false;
        SFolder()
        {
            char name[] = "/tmp/online-fuzz-XXXXXX";
            Made = mkdtemp(name) != nullptr;
            if (Made)
                Path = std::string(name) + "/";
            std::snprintf(g_vtrResourcePath, sizeof(g_vtrResourcePath), "%s", Path.c_str());
            std::snprintf(g_vtrSavePath, sizeof(g_vtrSavePath), "%s", Path.c_str());
        }
        ~SFolder()
        {
            std::error_code ignored;
            if (Made)
                std::filesystem::remove_all(Path, ignored);
        }
    };
    static const SFolder folder;
    return folder.Path;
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
