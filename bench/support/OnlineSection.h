#pragma once

// The online section over the sample content written next to cookgame, for
// the section's frame benchmarks.

#include <cstdio>
#include <memory>
#include <string>

#include "game/core/PlatformServices.h"
#include "online/game/CVantor.h"
#include "online/gles/CVantorGraphicsGL.h"
#include "online/platform/VantorPlatform.h"

namespace bench
{

//! The section with its first frame run (the login screen made) and its
//! graphics swapped for the given kind (owned by the section).
struct SOnlineSection
{
    SOnlineSection(const std::string& gameDir, vantor::CVantorGraphicsGL* graphics)
    {
        std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s/", gameDir.c_str());
        setUserDataPath((gameDir + "/bench-user/").c_str());
        Main = std::make_unique<CVantor>(nullptr, nullptr, nullptr, 0, nullptr, false);
        Main->Update();
        delete Main->m_pGraphics;
        Main->m_pGraphics = graphics;
    }
    ~SOnlineSection()
    {
        Main.reset();
        VTRResetPlatform();
    }
    SOnlineSection(const SOnlineSection&) = delete;
    SOnlineSection& operator=(const SOnlineSection&) = delete;

    std::unique_ptr<CVantor> Main;
};

} // namespace bench
