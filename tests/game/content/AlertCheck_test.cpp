// The check of the promotion's alert texts over a copy of the written
// promotion content whose string table has a character no font of ours
// draws, on screens of several sizes.
#include "tests/contentcheck/AlertCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/gui/CGUIEnvironment.h"
#include "engine/video/IVideoDriver.h"
#include "tests/game/content/ContentDir.h"
#include "tests/support/GLTest.h"
#include "tests/support/PromoFiles.h"
#include "tests/support/PromoGui.h"

namespace fs = std::filesystem;

namespace
{

class AlertCheckTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        std::string pattern = ::testing::TempDir() + "alertcheck_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern + "/";
        fs::copy(test::contentDir() + "promo", Dir + "promo", fs::copy_options::recursive);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }

    //! The promotion's strings, every one "Ab" but the alerts' button (19).
    void plantButton(const std::u16string& button)
    {
        std::vector<std::u16string> strings(46, u"Ab");
        strings[19] = button;
        const test::Bytes bytes = test::stringsBarOf(strings);
        std::ofstream(Dir + "promo/strings.bar", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    //! The check's faults on a screen of the size.
    std::vector<std::string> check(int width, int height)
    {
        test::PromoGui gui;
        gui.environment()->getVideoDriver()->OnResize(
            viz::core::dimension2d<viz::s32>(width, height));
        std::vector<std::string> faults;
        test::AlertCheck::run(
            Dir, gui.environment(),
            [&](const std::string& file, const std::string& key, const std::string& what) {
                faults.push_back(file + ": " + key + ": " + what);
            });
        return faults;
    }

    std::string Dir;
};

TEST_F(AlertCheckTest, ACharacterWithoutAGlyphIsNamedOnAnyScreen)
{
    plantButton(u"O\uE001K");
    const std::vector<std::string> missing = {
        "promo/strings.bar: 19: no glyph for U+E001 in language 0"};
    // The phone upright, on its side, and a screen of three cells.
    for (const auto& [width, height] : {std::pair<int, int>{320, 480}, {288, 192}, {96, 32}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        EXPECT_EQ(check(width, height), missing);
    }
    // Drawn glyphs pass; a screen without room for the mark and a character
    // is no pass.
    plantButton(u"OK");
    EXPECT_EQ(check(288, 192), std::vector<std::string>());
    const std::vector<std::string> small = check(32, 32);
    ASSERT_EQ(small.size(), 1u);
    EXPECT_NE(small[0].find("too small"), std::string::npos) << small[0];
}

} // namespace
