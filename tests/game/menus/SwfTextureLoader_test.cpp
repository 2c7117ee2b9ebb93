/*
 * Checks how movies get their textures: a bare name is looked up in the shared texture folder
 * through the driver set with setSwfTextureDriver(), and the path tried is reported. The last test
 * goes through initializeMenuLayer() instead, to show that the loader also serves a loaded movie.
 */
#include "game/menus/SwfTextureLoader.h"

#include <cstring>
#include <string>

#include "engine/video/IImage.h"
#include "engine/video/ITexture.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/movie/player_context.h"
#include "swf/text/glyph_provider.h"
#include "swf/text/glyph_texture_cache.h"
#include "tests/support/GLDriverTest.h"
#include "tests/support/MovieFiles.h"
#include "tools/swf/MenuBuilder.h"

using namespace viz;

namespace
{

class SwfTextureLoaderTest : public test::GLDriverTest
{
protected:
    // Clears the driver held by the loader before the base fixture takes the driver down.
    void TearDown() override
    {
        setSwfTextureDriver(nullptr);
        GLDriverTest::TearDown();
    }
};

} // namespace

TEST_F(SwfTextureLoaderTest, FindsATextureByItsBareNameAndReportsThePathTried)
{
    setSwfTextureDriver(Driver);
    video::IImage* image = Driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(2, 2));
    video::ITexture* loaded = Driver->addTexture("button", image);
    image->drop();
    char path[1024];
    EXPECT_EQ(SwfTextureLoader("button", 2, 2, path), loaded);
    EXPECT_STREQ(path, "data3/gfx/2d/Shared/Textures/button");
    EXPECT_EQ(SwfTextureLoader("missing", 0, 0, nullptr), nullptr);
}

TEST_F(SwfTextureLoaderTest, NamesLeavingTheFolderOrTooLongReadNoFile)
{
    setSwfTextureDriver(Driver);
    // The folder takes 29 characters, so 1000 makes 1029 and would overrun the 1024 bytes of path.
    // With 250 it is 279, which would fit but is refused as well.
    for (const std::string& name : {std::string(1000, 'x'), std::string(250, 'x'),
                                    std::string("../../button"), std::string("/etc/passwd")}) {
        char path[1024];
        // Filled with a mark, so that any byte written after the terminator shows.
        std::memset(path, '?', sizeof(path));
        EXPECT_EQ(SwfTextureLoader(name.c_str(), 0, 0, path), nullptr) << name;
        EXPECT_STREQ(path, "") << name;
        EXPECT_EQ(path[1], '?') << "nothing written past the terminator";
    }
}

TEST_F(SwfTextureLoaderTest, TheGameSetsTheMenuLayerUpWithItsLoader)
{
    initializeMenuLayer(Driver);
    swfplayer::player_context* context = DavevuVA::GetDefaultContext();
    ASSERT_NE(context, nullptr);
    swfplayer::glyph_texture_cache* cache = context->m_glyph_provider->get_texture_cache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->get_width(), 512);
    EXPECT_EQ(cache->get_height(), 512);

    video::IImage* image = Driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(2, 2));
    video::ITexture* loaded = Driver->addTexture("button", image);
    image->drop();
    {
        // The inner block destroys the menu and its files before Finalize() ends the layer they
        // use.
        test::MovieFiles files;
        tools::swf::MenuBuilder builder("menu");
        builder.addBitmap("pic", tools::swf::LosslessBitmap::pixels(1, 1, {{}}, false));
        files.add("menu.S", builder.bytes());
        DavevuVA menu;
        ASSERT_NE(menu.Load("menu.S", nullptr), nullptr);
        // The second name goes through the loader and must yield the driver's own texture in place
        // of the 1 x 1 picture.
        menu.ReplaceExportedTexture("pic", "button");
        swfplayer::array<video::ITexture*> textures;
        menu.GetAllExportedTextures(textures);
        ASSERT_EQ(textures.size(), 1);
        EXPECT_EQ(textures[0], loaded);
    }
    DavevuVA::Finalize();
}
