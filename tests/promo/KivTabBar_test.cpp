#include "promo/KivTabBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gl/GLDispatch.h"
#include "promo/KivFiles.h"
#include "promo/KivFont.h"
#include "promo/KivcStr.h"
#include "tests/support/GLTest.h"
#include "tests/support/PromoFiles.h"

namespace
{

//! The promotion's packaged strings and its titles' font.
class KivTabBarTitles : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        setKivBundleDir(PROMO_CONTENT_DIR);
        KivcStr::AllocStringBuffers();
        ASSERT_TRUE(Font.loadSize(KivTabBar::kTitlePoints));
    }
    void TearDown() override
    {
        KivcStr::Free();
        setKivBundleDir(nullptr);
        GLTest::TearDown();
    }

    KivFont Font;
};

//! A text's words as the layout may break it: at spaces, or for Japanese
//! anywhere; the lines put back together give the title.
std::string joined(const std::vector<std::string>& lines, bool japanese)
{
    std::string out;
    for (const std::string& line : lines)
        out += (out.empty() || japanese ? "" : " ") + line;
    return out;
}

} // namespace

TEST_F(KivTabBarTitles, OneSizeClearOfEachOtherInSixLanguages)
{
    const int top = 480 - KivTabBar::kHeight;
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        ASSERT_TRUE(KivcStr::LoadTexts(language));
        std::string titles[KivTabBar::kTabs];
        for (int i = 0; i < KivTabBar::kTabs; ++i)
            titles[i] = KivTabBar::title(i);
        const KivTabBar::STitles layout = KivTabBar::layoutTitles(Font, titles);
        // One size for all five, large enough to read.
        EXPECT_GE(layout.scale * float(KivTabBar::kTitlePoints), 9.0f);
        EXPECT_LE(layout.scale, 1.0f);
        const float width = float(KivTabBar::kTabWidth - 2 * KivTabBar::kTitleMargin);
        for (int i = 0; i < KivTabBar::kTabs; ++i) {
            const std::vector<std::string>& lines = layout.lines[i];
            ASSERT_GE(lines.size(), 1u) << titles[i];
            EXPECT_LE(lines.size(), 2u) << titles[i];
            EXPECT_EQ(joined(lines, language == 1), titles[i]) << "words stay whole";
            for (const std::string& line : lines)
                EXPECT_LE(Font.width(line) * layout.scale, width) << line;
            EXPECT_LE(layout.titleTop + layout.lineHeight * layout.scale * float(lines.size()),
                      float(KivTabBar::kHeight))
                << titles[i];
        }
        EXPECT_LE(layout.iconTop + layout.icon, int(layout.titleTop));

        // Drawn: each title's ink stays in the bar, and neighbours stand
        // clearly further apart than the words of a title (a space is about
        // a third of the font's size).
        KivTabBar bar;
        bar.setFont(&Font);
        platform::gl.glClearColor(0, 0, 0, 1);
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < KivTabBar::kTabs; ++i)
            bar.paintIcon(i);
        std::vector<int> first(KivTabBar::kTabs, 320), last(KivTabBar::kTabs, -1);
        for (int y = top; y < 480; ++y)
            for (int x = 0; x < 320; ++x) {
                const test::SPixel p = readPixel(x, y);
                if (p.R + p.G + p.B < 90)
                    continue;
                const int tab = x / KivTabBar::kTabWidth;
                first[size_t(tab)] = std::min(first[size_t(tab)], x);
                last[size_t(tab)] = std::max(last[size_t(tab)], x);
            }
        const float space = layout.scale * float(KivTabBar::kTitlePoints) / 3;
        for (int i = 0; i < KivTabBar::kTabs; ++i) {
            ASSERT_LE(first[size_t(i)], last[size_t(i)]) << titles[i];
            if (i > 0) {
                EXPECT_GE(float(first[size_t(i)] - last[size_t(i) - 1] - 1), 1.5f * space)
                    << titles[i - 1] << " | " << titles[i];
            }
        }
    }
}

// A Japanese title breaks where a text field of a movie may break it: never
// before a mark that may not begin a line, nor after an opening bracket.
TEST_F(KivTabBarTitles, JapaneseTitlesKeepMarksWithTheirNeighbours)
{
    // 々, ゎ, ヵ, ヶ, 〜, 」, ）, 』, 】 and ー, then あ, い and 「; every
    // character 10 wide, so the best break is the middle one allowed.
    const uint32_t marks[] = {0x3005, 0x308E, 0x30F5, 0x30F6, 0x301C,
                              0x300D, 0xFF09, 0x300F, 0x3011, 0x30FC};
    const uint32_t a = 0x3042, i = 0x3044, open = 0x300C;
    std::vector<test::SGlyphSpec> glyphs;
    for (uint32_t code : marks)
        glyphs.push_back({code, 0, 0, 4, 4, 10});
    for (uint32_t code : {a, i, open})
        glyphs.push_back({code, 0, 0, 4, 4, 10});
    std::sort(glyphs.begin(), glyphs.end(),
              [](const test::SGlyphSpec& x, const test::SGlyphSpec& y) { return x.code < y.code; });
    const test::Bytes bytes = test::fontOf(glyphs);
    KivFont font;
    ASSERT_TRUE(font.load(bytes.data(), bytes.size()));
    const auto text = [](std::initializer_list<uint32_t> codes) {
        std::string out;
        for (uint32_t code : codes)
            kivAppendUtf8(out, code);
        return out;
    };
    for (uint32_t mark : marks)
        EXPECT_EQ(KivTabBar::splitInTwo(font, text({a, a, mark, i, i})),
                  (std::vector<std::string>{text({a, a, mark}), text({i, i})}))
            << std::hex << mark;
    EXPECT_EQ(KivTabBar::splitInTwo(font, text({a, open, i, i, i})),
              (std::vector<std::string>{text({a, open, i}), text({i, i})}));
}
