/*
 * Builds small content folders in a temporary directory, runs ContentBuilder over them and checks
 * what lands in the application directory. The fixture writes one good source of several kinds;
 * the first test adds scenes and pictures to it, and the second spoils one source at a time and
 * looks for the file and line in the error. The remaining tests call the format functions directly
 * and need no folder: they check font scaling against checksums worked out here, the tone's
 * samples and the Targa bytes.
 */
#include "tests/support/ReadFile.h"
#include "tools/content/ContentBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tools::content::ContentBuilder;

namespace
{

//! A content folder of the smallest complete kind in a temporary directory,
//! and the application directory it is written to.
class ContentBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X in place, so the pattern must be a writable string, and Dir
        // is taken from it only afterwards.
        std::string pattern = ::testing::TempDir() + "viz_content_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
        Sources = Dir / "content";
        Output = Dir / "app";
        write("data2/config/config.L", "function SetPlatform(name) end\n");
        write("strings/game.txt", "SCORE\tScore\tS\tPunkte\tScore\tPunti\tPuntos\n");
        write("strings/menu.txt", "PLAY\tPlay\tP\tSpielen\tJouer\tGioca\tJugar\n");
        write("movies/sp.menu", "menu Splash\nimage pic.tga 0 0 4 2 255 0 0\nend 3 Skip\n");
        write("sounds.txt", "m_title 440 100\n");
        write("font.ttf", "not really a font");
        // The font's path is absolute and only known at run time, so this manifest is put together
        // here.
        write("fonts.txt", "Sans " + (Sources / "font.ttf").string() + "\n");
        write("textures.txt", "data.pak data/gfx/3d/Kitchen/K/floor.tga 2 2 0 0 255\n");
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }

    void write(const std::string& name, const std::string& text)
    {
        // Existing folders are no error here, so a test can call this again to replace a source.
        // Binary mode keeps tabs and line ends as given.
        fs::create_directories((Sources / name).parent_path());
        std::ofstream(Sources / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) { return test::readFile(Output / name); }
    bool build(std::string& error)
    {
        return ContentBuilder::build(Sources.string(), Output.string(), error);
    }

    fs::path Dir, Sources, Output;
};

} // namespace

TEST_F(ContentBuilderTest, WritesEveryKindOfContentIntoTheApplicationDirectory)
{
    write("scenes/Kitchen/K/scene.scene", "include Parts/floor.part\n");
    // The include "Parts/floor.part" is found from the scenes folder, not from the including
    // scene's own. The floor.tga it names is the one textures.txt puts into the Kitchen/K folder.
    write("scenes/Parts/floor.part",
          "texture floor floor.tga\nnode F\nplane F 10 10 texture floor\n");
    write("pictures.txt", "picture plate.tga 4 4\nellipse 2 2 2 2 255 255 255\n");
    std::string error;
    ASSERT_TRUE(build(error)) << error;
    EXPECT_EQ(read("data2/config/config.L"), "function SetPlatform(name) end\n");
    for (const char* name : {"data2/text/game.idx", "data2/text/menu.spanish",
                             "data2/gfx/2d/Menu/sp.S", "data2/sounds/m_title.snd"})
        EXPECT_TRUE(fs::is_regular_file(Output / name)) << name;
    // Without a percentage the font is copied as it is; the same bytes are refused once a scale is
    // asked for.
    EXPECT_EQ(read("fonts/Sans.ttf"), "not really a font");
    // Both archives carry the engine's 25-byte prefix before the first entry;
    // the movie's picture went into data3.pak, the listed texture into data.pak.
    const std::string data = read("data.pak");
    const std::string data3 = read("data3.pak");
    // 25 bytes of prefix and 4 of signature make 29; the check also keeps substr from throwing on
    // a short archive.
    ASSERT_GT(data.size(), 29u);
    EXPECT_EQ(data.substr(25, 4), std::string("PK\x03\x04", 4));
    EXPECT_NE(data.find("data/gfx/3d/Kitchen/K/floor.tga"), std::string::npos);
    // Scenes are written as ".bdae" files beside their images; parts are not.
    EXPECT_NE(data.find("data/gfx/3d/Kitchen/K/scene.bdae"), std::string::npos);
    EXPECT_EQ(data.find("floor.part"), std::string::npos);
    EXPECT_NE(data3.find("data3/gfx/2d/Shared/Textures/pic.tga"), std::string::npos);
    EXPECT_NE(data3.find("data3/gfx/2d/Shared/Textures/plate.tga"), std::string::npos);
}

TEST_F(ContentBuilderTest, AMissingOrMalformedSourceFailsNamingIt)
{
    struct Case
    {
        std::string File;
        std::string Text;
        // Only a part of the message, searched for in the whole error.
        std::string Error;
    } cases[] = {
        {"movies/sp.menu", "menu Splash\nbutton\n", "sp.menu:2: \"button\" takes 8 to 10 words"},
        {"sounds.txt", "m_title 5 100\n", "sounds.txt:1: expected: <name>"},
        {"fonts.txt", "Sans /no/such/font.ttf\n", "fonts.txt:1: cannot read /no/such/font.ttf"},
        {"fonts.txt", "Sans font.ttf 20\n", "fonts.txt:1: expected: <font name> <font file>"},
        // "@" stands for the folder's own font.ttf.
        {"fonts.txt", "Sans @ 125\n", "fonts.txt:1: not a TrueType font"},
        {"textures.txt", "data.pak ../up.tga 2 2 0 0 0\n", "textures.txt:1: expected: data.pak"},
        {"textures.txt", "other.pak a.tga 2 2 0 0 0\n", "textures.txt:1: expected: data.pak"},
        {"pictures.txt", "rect 0 0 1 1 0 0 0\n", "pictures.txt:1: \"rect\" before any \"picture\""},
        {"strings/menu.txt", "PLAY\tPlay\n", "menu.txt: line 1"},
        {"scenes/Kitchen/K/scene.scene", "node A\nbox A 1 1 1 colour rust\n",
         "scenes/Kitchen/K/scene.scene:2: unknown colour \"rust\""},
        {"scenes/Kitchen/L/scene.scene",
         "texture floor floor.tga\nnode F\nplane F 1 1 texture floor\n",
         "scenes/Kitchen/L/scene.scene:1: no image \"floor.tga\" in the scene's folder"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case.
        TearDown();
        // Each case spoils one file of an otherwise good set, so the error can only come from that
        // file. The fixture's own teardown removes the last folder.
        SetUp();
        std::string text = c.Text;
        if (const size_t at = text.find('@'); at != std::string::npos)
            text.replace(at, 1, (Sources / "font.ttf").string());
        write(c.File, text);
        std::string error;
        EXPECT_FALSE(build(error)) << c.File;
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(ContentBuilder::build((Dir / "none").string(), Output.string(), error));
    EXPECT_NE(error.find("none"), std::string::npos) << error;
}

namespace
{

// Reads big-endian, as TrueType stores its numbers: with size 2 the bytes 03 20 give 0x0320 = 800.
uint32_t word(const std::string& bytes, size_t at, size_t size = 4)
{
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

//! A TrueType offset table with a "cmap" record and a 54-byte "head" table of
//! the em, cut to the length.
std::string trueType(uint16_t em, size_t length = 0)
{
    // The lengths are passed because the literals hold zero bytes. Both records point at 12 + 16 +
    // 16 = 44 (\x2C), where the head begins; cmap has no bytes of its own.
    std::string font("\0\1\0\0\0\2\0\0\0\0\0\0", 12);
    font += std::string("cmap\0\0\0\0\0\0\0\x2C\0\0\0\0", 16);
    font += std::string("head\0\0\0\0\0\0\0\x2C\0\0\0\x36", 16);
    std::string head(54, '\0');
    head[12] = '\x5F', head[13] = '\x0F', head[14] = '\x3C', head[15] = '\xF5';
    head[18] = static_cast<char>(em >> 8), head[19] = static_cast<char>(em & 0xFF);
    font += head;
    // Zero means the whole font of 98 bytes. A length of 60 keeps both records but only 16 bytes
    // of the head.
    return length ? font.substr(0, length) : font;
}

} // namespace

TEST(ContentBuilderFormats, AScaledFontDrawsItsGlyphsLargerAndKeepsItsChecksums)
{
    std::string font = trueType(1000);
    std::string error;
    ASSERT_TRUE(ContentBuilder::scaleFont(font, 125, error)) << error;
    // Glyphs grow when the em shrinks: 1000 * 100 / 125 = 800.
    EXPECT_EQ(word(font, 44 + 18, 2), 800u);
    // The head's record sums its table with the adjustment at zero; the
    // whole font then sums to the magic number.
    std::string zeroed = font;
    zeroed.replace(44 + 8, 4, std::string(4, '\0'));
    uint32_t head = 0, all = 0;
    // The sum runs over 32-bit words, with the table padded by zeros to a multiple of four. At i =
    // 52 only two of the 54 bytes are left, so they are read as the upper half of the last word.
    for (size_t i = 0; i < 56; i += 4)
        head += i + 4 <= 54 ? word(zeroed, 44 + i) : word(zeroed, 44 + i, 2) << 16;
    // The head's record starts at 12 + 16 = 28 and its checksum lies 4 bytes in.
    EXPECT_EQ(word(font, 32), head);
    for (size_t i = 0; i < font.size(); i += 4)
        all += i + 4 <= font.size() ? word(font, i) : word(font, i, 2) << 16;
    EXPECT_EQ(all, 0xB1B0AFBAu);

    struct SCase
    {
        std::string Font;
        long Percent;
        const char* Error;
    } cases[] = {
        {"OTTO and more bytes", 125, "not a TrueType font"},
        {trueType(1000, 60), 125, "no whole head table"},
        {trueType(16), 200, "an em of 16 units cannot be scaled by 200 %"},
        {trueType(1000), 0, "at 0 % of their size"},
        {trueType(1000), -125, "at -125 % of their size"},
    };
    // The reference is not const because scaleFont changes the font it is given.
    for (SCase& c : cases) {
        EXPECT_FALSE(ContentBuilder::scaleFont(c.Font, c.Percent, error)) << c.Error;
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
    }
}

TEST(ContentBuilderFormats, ToneIsAMonoSixteenBitWaveOfTheLength)
{
    const std::vector<uint8_t> wave = ContentBuilder::tone(440, 100, 8000);
    // 8000 samples a second for 100 ms are 800 samples of two bytes, after a 44-byte header.
    ASSERT_EQ(wave.size(), 44u + 800 * 2);
    EXPECT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wave.begin() + 8, wave.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(wave[22], 1);  // one channel
    EXPECT_EQ(wave[34], 16); // bits a sample
    // Fades out: the last samples are far quieter than the first ones.
    auto sample = [&](size_t i) {
        // The two bytes are joined low byte first; the cast to 16 bits brings back the sign before
        // abs.
        return std::abs(static_cast<int16_t>(wave[44 + 2 * i] | (wave[45 + 2 * i] << 8)));
    };
    int early = 0, late = 0;
    // A period of 440 Hz is about 18 samples, so 40 samples span two whole waves and the maximum
    // does not depend on where in the wave they start.
    for (size_t i = 0; i < 40; ++i) {
        early = std::max(early, sample(i));
        late = std::max(late, sample(799 - i));
    }
    EXPECT_GT(early, 4 * late);
}

TEST(ContentBuilderFormats, TargaIsTopRowFirstBgra)
{
    const std::vector<uint8_t> tga = ContentBuilder::targa(2, 1, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    // The pixels go in as red, green, blue, alpha, so {1, 2, 3, 4} comes out as 3, 2, 1, 4 behind
    // the 18-byte header.
    const std::vector<uint8_t> expected = {0, 0, 2, 0,  0,    0, 0, 0, 0, 0, 0, 0, 2,
                                           0, 1, 0, 32, 0x28, 3, 2, 1, 4, 7, 6, 5, 8};
    EXPECT_EQ(tga, expected);
}
