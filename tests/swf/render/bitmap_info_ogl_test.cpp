/*
 * Tests how a bitmap_info_ogl gains, swaps and gives up its driver texture, starting from decoded
 * pixels, from encoded bytes and from a ready texture. For pixels the texture appears at layout()
 * and not in the constructor, so the first case looks on both sides of that call. Reference counts
 * show who still holds a texture after each change.
 */
#include "swf/render/bitmap_info_ogl.h"

#include <cstring>

#include "engine/video/ITexture.h"
#include "swf/base/image_rgb.h"
#include "swf/base/membuf.h"
#include "swf/base/smart_ptr.h"
#include "tests/support/GLDriverTest.h"

using namespace swfplayer;
using namespace viz;

namespace
{

class BitmapInfoOgl : public test::GLDriverTest
{
protected:
    static void fill(membuf& m, const char* text)
    {
        const size_t n = std::strlen(text);
        // The terminating zero is left out, so "not an image" gives 12 bytes.
        m.resize(static_cast<int>(n));
        std::memcpy(m.data(), text, n);
    }
};

} // namespace

TEST_F(BitmapInfoOgl, PixelsBecomeATextureAtFirstLayout)
{
    image_rgb image(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            unsigned char* p = scanline(&image, y) + 3 * x;
            p[0] = 10;
            p[1] = 20;
            p[2] = 30;
        }
    bitmap_info_ogl bitmap(Driver, &image);
    EXPECT_EQ(bitmap.get_texture(), nullptr);
    bitmap.layout();
    video::ITexture* texture = bitmap.get_texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(bitmap.owns_texture());
    EXPECT_EQ(texture->getSize(), core::dimension2d<s32>(3, 2));
    EXPECT_EQ(texture->getMinFilter(), 1);
    // The new filter has to reach the texture already made, without another layout().
    bitmap.set_min_filter(bitmap_info::FILTER_NEAREST);
    EXPECT_EQ(texture->getMinFilter(), 0);
    bitmap.release();
    EXPECT_EQ(bitmap.get_texture(), nullptr);
    // Made from pixels, it cannot come back.
    bitmap.layout();
    EXPECT_EQ(bitmap.get_texture(), nullptr);
}

TEST_F(BitmapInfoOgl, UndecodableNativeBytesGiveNoTextureButKeepTheSize)
{
    smart_ptr<bitmap_info_ogl> bitmap;
    {
        // The caller's buffer goes away before the bitmap is laid out.
        membuf encoded;
        fill(encoded, "not an image");
        bitmap = bitmap_info_ogl::create_native(Driver, 12, 7, &encoded);
        fill(encoded, "overwritten");
    }
    bitmap->layout();
    EXPECT_EQ(bitmap->get_texture(), nullptr);
    // The size comes from the arguments 12 and 7, since nothing could be decoded.
    EXPECT_EQ(bitmap->get_width(), 12);
    EXPECT_EQ(bitmap->get_height(), 7);
    EXPECT_EQ(bitmap->lock(), nullptr);
    bitmap->unlock();
}

TEST_F(BitmapInfoOgl, SetTextureReplacesAndKeepsTheNameForReloading)
{
    test::FakeGLTexture* a = new test::FakeGLTexture();
    test::FakeGLTexture* b = new test::FakeGLTexture();
    {
        bitmap_info_ogl bitmap(Driver, a);
        // One reference is the test's own from new, the other is the bitmap's.
        EXPECT_EQ(a->getReferenceCount(), 2);
        // Setting the texture already held must neither add nor lose a reference.
        bitmap.set_texture(a);
        EXPECT_EQ(a->getReferenceCount(), 2);
        bitmap.set_texture(b);
        EXPECT_EQ(a->getReferenceCount(), 1);
        EXPECT_EQ(b->getReferenceCount(), 2);
        EXPECT_EQ(bitmap.get_width(), 64);
        EXPECT_EQ(bitmap.get_texture_path(), b->getName());
        bitmap.release_texture(nullptr);
        // The path outlives the released texture, and writing it back to its own bitmap must leave
        // it whole.
        bitmap.set_texture_path(bitmap.get_texture_path().c_str());
        EXPECT_EQ(bitmap.get_texture_path(), b->getName());
    }
    EXPECT_EQ(b->getReferenceCount(), 1);
    // The bitmap's reference ended with its scope; these drops give back the test's own.
    a->drop();
    b->drop();
}
