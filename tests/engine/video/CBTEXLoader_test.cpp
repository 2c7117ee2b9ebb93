/*
 * Feeds CBTEXLoader with files built in memory and checks which it accepts and how it describes
 * them. A test fills an SBtexSpec, makeBtex turns it into bytes, and parseFile checks the prefix
 * and parses the rest into an SBTEXTexture. The rule behind most cases is that the levels
 * announced by the header must use up the pixel data exactly. Size arithmetic is checked
 * separately through getLevelSize, where huge sides must not wrap around.
 */
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <vector>

#include "engine/video/CBTEXLoader.h"
#include "tests/support/TextureBuilder.h"

using namespace viz;
using namespace viz::video;

namespace
{

// Checks the prefix, then parses what follows it.
bool parseFile(const std::vector<uint8_t>& file, SBTEXTexture& texture)
{
    // When the prefix is refused, parse is not reached and texture keeps whatever it held before.
    if (!CBTEXLoader::hasPVRPrefix(file.data(), file.size()))
        return false;
    return CBTEXLoader::parse(file.data() + CBTEXLoader::PrefixSize,
                              file.size() - CBTEXLoader::PrefixSize, texture);
}

// Describes a file with one level unless the caller raises MipMapCount. The byte count is
// independent of the dimensions, so a test can ask for data that does not fit them.
test::SBtexSpec spec(uint32_t flags, uint32_t width, uint32_t height, uint32_t bpp, size_t bytes)
{
    test::SBtexSpec s;
    s.Flags = flags;
    s.Width = width;
    s.Height = height;
    s.BitsPerPixel = bpp;
    // The filler value has no meaning; the tests look at sizes and addresses, not at pixel
    // contents.
    s.Data.assign(bytes, 0x5A);
    return s;
}

} // namespace

// Each pixel type's level size, with the exact data accepted and one byte
// more or less refused (the header's data size follows the data).
TEST(BTEXLoader, EveryPixelTypeNeedsExactlyItsLevelSize)
{
    // The low byte of Flags selects the pixel type and 0x8000 is the alpha flag. Size is the
    // expected byte count of the single level.
    struct SCase
    {
        uint32_t Flags, Width, Height, Bpp;
        size_t Size;
        GLenum Internal, Format, Type;
    };
    // Uncompressed levels take width * height * bpp / 8 bytes with no row padding: 3x3 at 24 bits
    // is 27. PVRTC blocks take 8 bytes each: 32x16 at 2 bits is 4x4 blocks, or 128 bytes, while
    // 8x8 is only 1x2 blocks but is charged as 2x2, or 32 bytes.
    const SCase cases[] = {
        {0x01, 4, 2, 16, 16, GL_RGBA, 0x80E1, GL_UNSIGNED_SHORT_5_5_5_1},
        {0x10, 3, 3, 16, 18, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {0x11, 2, 1, 16, 4, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
        {0x12, 3, 1, 32, 12, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
        {0x13, 5, 1, 16, 10, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {0x15, 3, 3, 24, 27, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE},
        {0x16, 5, 3, 8, 15, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE},
        {0x16, 5, 3, 16, 30, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE}, // header bpp rules
        {0x17, 3, 1, 16, 6, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
        // PVRTC: at least 2×2 blocks of 8×4 (2 bits) or 4×4 (4 bits) pixels.
        {0x18, 8, 8, 2, 32, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG,
         GL_UNSIGNED_BYTE},
        {0x18, 32, 16, 2, 128, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG,
         GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_UNSIGNED_BYTE},
        {0x8018, 8, 8, 2, 32, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG,
         GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, GL_UNSIGNED_BYTE},
        {0x19, 4, 4, 4, 32, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG,
         GL_UNSIGNED_BYTE},
        {0x8019, 16, 8, 4, 64, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG,
         GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, GL_UNSIGNED_BYTE},
        {0x8012, 1, 1, 32, 4, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE}, // alpha flag: PVRTC only
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.Flags << std::dec << " "
                                        << c.Width << "x" << c.Height << " bpp " << c.Bpp);
        SBTEXTexture texture;
        ASSERT_TRUE(
            parseFile(test::makeBtex(spec(c.Flags, c.Width, c.Height, c.Bpp, c.Size)), texture));
        EXPECT_EQ(texture.InternalFormat, c.Internal);
        EXPECT_EQ(texture.PixelFormat, c.Format);
        EXPECT_EQ(texture.PixelType, c.Type);
        EXPECT_EQ(texture.LevelCount, 1u);
        EXPECT_EQ(texture.Levels[0].Size, c.Size);
        EXPECT_EQ(texture.Size, core::dimension2d<s32>(c.Width, c.Height));
        EXPECT_FALSE(parseFile(test::makeBtex(spec(c.Flags, c.Width, c.Height, c.Bpp, c.Size + 1)),
                               texture));
        EXPECT_FALSE(parseFile(test::makeBtex(spec(c.Flags, c.Width, c.Height, c.Bpp, c.Size - 1)),
                               texture));
    }
}

TEST(BTEXLoader, MipLevelsHalveDownToOnePixelAndFillTheDataExactly)
{
    // 256×256 at 4 bits: from 8×8 down every level is charged 2×2 blocks.
    test::SBtexSpec s = spec(0x19, 256, 256, 4, 32768 + 8192 + 2048 + 512 + 128 + 4 * 32);
    // The count leaves out the full-size level, so 8 mip-maps make 9 levels, with sides from 256
    // down to 1.
    s.MipMapCount = 8;
    SBTEXTexture texture;
    ASSERT_TRUE(parseFile(test::makeBtex(s), texture));
    ASSERT_EQ(texture.LevelCount, 9u);
    EXPECT_EQ(texture.Levels[8].Width, 1);
    EXPECT_EQ(texture.Levels[8].Size, 32u);
    // Levels lie back to back, so level 1 starts where the 32768 bytes of level 0 end. Only the
    // addresses are compared; the temporary file is gone by now.
    EXPECT_EQ(texture.Levels[1].Data, texture.Levels[0].Data + 32768);

    s.Data.push_back(0); // trailing bytes after the last level
    EXPECT_FALSE(parseFile(test::makeBtex(s), texture));
    // The data is one byte too long after the push_back, so taking off two leaves it one byte too
    // short.
    s.Data.resize(s.Data.size() - 2); // the last level one byte short
    EXPECT_FALSE(parseFile(test::makeBtex(s), texture));

    // 16×4: 16×4, 8×2, 4×1, 2×1, 1×1 and no further.
    test::SBtexSpec strip = spec(0x12, 16, 4, 32, (64 + 16 + 4 + 2 + 1) * 4);
    // The shorter side stops at 1 while the longer one goes on halving, which gives four levels
    // after the first.
    strip.MipMapCount = 4;
    ASSERT_TRUE(parseFile(test::makeBtex(strip), texture));
    EXPECT_EQ(texture.Levels[2].Width, 4);
    EXPECT_EQ(texture.Levels[2].Height, 1);
    strip.MipMapCount = 5;
    // Adds the 4 bytes that another 1x1 level would take, so the refusal is due to the level count
    // and not to missing data.
    strip.Data.resize(strip.Data.size() + 4);
    EXPECT_FALSE(parseFile(test::makeBtex(strip), texture));
}

TEST(BTEXLoader, MalformedHeadersAreRefused)
{
    // Change spoils one aspect of a valid 1x1 file of type 0x12, whose data is 4 bytes long. The
    // lambdas capture nothing, which lets them convert to a plain function pointer.
    struct SCase
    {
        const char* What;
        void (*Change)(test::SBtexSpec&);
    };
    const SCase cases[] = {
        {"header size", [](test::SBtexSpec& s) { s.HeaderSize = 51; }},
        {"tag", [](test::SBtexSpec& s) { s.Tag = "PVR?"; }},
        {"data size above the bytes", [](test::SBtexSpec& s) { s.DataSize = 5; }},
        {"data size below the bytes", [](test::SBtexSpec& s) { s.DataSize = 3; }},
        {"type 0x14", [](test::SBtexSpec& s) { s.Flags = 0x14; }},
        {"type 0x00", [](test::SBtexSpec& s) { s.Flags = 0x00; }},
        {"type 0x1A", [](test::SBtexSpec& s) { s.Flags = 0x1A; }},
        {"bits per pixel below the type's", [](test::SBtexSpec& s) { s.BitsPerPixel = 24; }},
        {"zero width", [](test::SBtexSpec& s) { s.Width = 0; }},
        {"zero height", [](test::SBtexSpec& s) { s.Height = 0; }},
        {"mip-maps past 1x1", [](test::SBtexSpec& s) { s.MipMapCount = 1; }},
        {"side beyond 31 bits",
         [](test::SBtexSpec& s) {
             // One more than the largest s32, the type that holds the texture's size.
             s.Width = 0x80000000u;
             s.Flags = 0x19;
         }},
        {"size that overflows 64 bits",
         [](test::SBtexSpec& s) {
             // Each side still fits 31 bits, so it is the product, near 2^94, that has to be
             // caught.
             s.Width = s.Height = 0x7FFFFFFF;
             s.BitsPerPixel = 0xFFFFFFFF;
         }},
    };
    SBTEXTexture texture;
    // This accepted file leaves one level in texture, so the first refusal below has to reset
    // LevelCount to 0.
    ASSERT_TRUE(parseFile(test::makeBtex(spec(0x12, 1, 1, 32, 4)), texture));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.What);
        test::SBtexSpec s = spec(0x12, 1, 1, 32, 4);
        c.Change(s);
        EXPECT_FALSE(parseFile(test::makeBtex(s), texture));
        EXPECT_EQ(texture.LevelCount, 0u);
    }

    std::vector<uint8_t> file = test::makeBtex(spec(0x12, 1, 1, 32, 4));
    EXPECT_FALSE(CBTEXLoader::parse(file.data() + 8, 51, texture)); // header cut short
    EXPECT_TRUE(CBTEXLoader::hasMagic(file.data(), 4));
    // The magic covers the first 4 bytes, so a change at index 6 leaves hasMagic true but breaks
    // the longer PVR prefix. With 3 bytes there is too little to compare.
    file[6] = 'R';
    EXPECT_TRUE(CBTEXLoader::hasMagic(file.data(), file.size()));
    EXPECT_FALSE(CBTEXLoader::hasPVRPrefix(file.data(), file.size()));
    EXPECT_FALSE(CBTEXLoader::hasMagic(file.data(), 3));
}

TEST(BTEXLoader, LevelSizesAreCountedIn64Bits)
{
    // 0xFFFFFFFF * 2 pixels at 8 bits need 33 bits, so a 32-bit result would lose the top one.
    EXPECT_EQ(CBTEXLoader::getLevelSize(0x16, 8, 0xFFFFFFFF, 2), 0x1FFFFFFFEull);
    // The pixel count alone still fits 64 bits; at 4 bytes a pixel it no longer does, and the
    // result sticks at the maximum instead of wrapping to a small size.
    EXPECT_EQ(CBTEXLoader::getLevelSize(0x12, 32, 0xFFFFFFFF, 0xFFFFFFFF), ~0ull); // saturated
    // A type the loader does not know has size 0.
    EXPECT_EQ(CBTEXLoader::getLevelSize(0x14, 16, 4, 4), 0u);
}
