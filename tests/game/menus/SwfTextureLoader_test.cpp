#include "game/menus/SwfTextureLoader.h"

#include <cstring>
#include <string>

#include "engine/video/IImage.h"
#include "engine/video/ITexture.h"
#include "tests/support/GLDriverTest.h"

using namespace viz;

namespace
{

class SwfTextureLoaderTest : public test::GLDriverTest
{
protected:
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

TEST_F(SwfTextureLoaderTest, LongNamesAreCutToTheBuffer)
{
    setSwfTextureDriver(Driver);
    const std::string name(1000, 'x');
    char path[1024];
    std::memset(path, '?', sizeof(path));
    EXPECT_EQ(SwfTextureLoader(name.c_str(), 0, 0, path), nullptr);
    EXPECT_EQ(std::strlen(path), 255u);
    EXPECT_EQ(path[256], '?');
}
