#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gl/GLDispatch.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/text/glyph_provider.h"
#include "tests/game/content/ContentDir.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/ReadFile.h"

namespace test
{

//! A file of the written content, whole.
inline std::vector<uint8_t> readContent(const std::string& name)
{
    return readBytes(contentDir() + name);
}

//! Hears the FS commands of a movie.
class CommandListener : public DavevuVA::EventListener
{
public:
    void OnEvent(DavevuVA::Event&) override {}
    void OnFSCommand(const char* command, const char* arguments) override
    {
        Commands.push_back(std::string(command) + "(" + arguments + ")");
    }
    bool CanHandleEvent(DavevuVA::Event&) override { return true; }

    std::vector<std::string> Commands;
};

//! One sample movie of the written content loaded by the menu layer, with
//! the content's font; records the exported bitmaps it asks the game's
//! texture loader for and the FS commands it sends.
class SampleMovieTest : public GLDrawTest
{
protected:
    void SetUp() override
    {
        GLDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        DavevuVA::InitializationParameters params;
        params.videoDriver = Driver;
        params.textureLoader = recordTexture;
        params.glyphCacheWidth = params.glyphCacheHeight = GlyphCacheSize;
        DavevuVA::Initialize(params);
        Files.emplace();
        Files->useFont("fonts/DejaVuSans.ttf", readContent("fonts/DejaVuSans.ttf"));
        textures().clear();
    }
    void TearDown() override
    {
        Menu.reset();
        Files.reset();
        swfplayer::register_fontfile_callback(nullptr);
        Driver->setOrthoOrientation(viz::video::EOO_0);
        DavevuVA::Finalize();
        GLDrawTest::TearDown();
    }

    DavevuVA& load(const std::string& name, const std::string& folder = "Menu")
    {
        const std::string path = "gfx/2d/" + folder + "/" + name;
        Files->add(path, readContent("data2/" + path));
        Menu = std::make_unique<DavevuVA>();
        Menu->SetEventListener(&Listener);
        EXPECT_NE(Menu->Load(path.c_str(), nullptr), nullptr) << name;
        Menu->SetViewport(0, 0, 480, 320);
        Menu->Update(0, false);
        return *Menu;
    }

    //! Draws Menu alone over a ground of that colour, turned a quarter as
    //! the game shows it, and gives the 480 x 320 pixels of the movie row by
    //! row.
    std::vector<SPixel> drawnOver(uint8_t r, uint8_t g, uint8_t b)
    {
        Driver->setOrthoOrientation(viz::video::EOO_270);
        Menu->SetViewport(0, 0, 320, 480);
        platform::gl.glClearColor(r / 255.f, g / 255.f, b / 255.f, 1);
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
        Menu->Render();
        std::vector<uint8_t> all(size_t(Width) * Height * 4);
        platform::gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        platform::gl.glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        std::vector<SPixel> movie(480 * 320);
        // Movie (x, y) is screen (320 - y, x), read bottom row first.
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 480; ++x) {
                const uint8_t* p = &all[(size_t(Height - 1 - x) * Width + size_t(319 - y)) * 4];
                movie[size_t(y) * 480 + size_t(x)] = {p[0], p[1], p[2], p[3]};
            }
        }
        return movie;
    }

    //! The bitmaps asked for since the set-up (or since cleared).
    static std::vector<std::string>& textures()
    {
        static std::vector<std::string> names;
        return names;
    }

    //! The side of the TrueType glyph cache, set before SetUp; 0 draws each
    //! glyph from a picture of its own (the game's menus use 512).
    int GlyphCacheSize = 0;
    std::optional<MovieFiles> Files;
    CommandListener Listener;
    std::unique_ptr<DavevuVA> Menu;

private:
    static viz::video::ITexture* recordTexture(const char* name, int, int, char*)
    {
        textures().push_back(name);
        return nullptr;
    }
};

} // namespace test
