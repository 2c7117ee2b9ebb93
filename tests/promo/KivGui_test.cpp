#include "promo/KivGui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/IGUIElement.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/gui/IGUIStaticText.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/gles/CCommonGLDriver.h"
#include "game/core/Application.h"
#include "game/core/PlatformServices.h"
#include "game/text/GameFaceFont.h"
#include "platform/gl/GLDispatch.h"
#include "promo/KivFiles.h"
#include "promo/KivGuiFont.h"
#include "promo/KivcStr.h"
#include "swf/base/bq_file.h"
#include "swf/movie/player.h"
#include "swf/text/glyph_provider.h"
#include "tests/support/GLTest.h"
#include "tests/support/PromoFiles.h"
#include "tests/support/PromoGui.h"

namespace
{

using namespace viz;

class KivGuiTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        Gui.reset(new test::PromoGui);
        setKivBundleDir(PROMO_CONTENT_DIR);
    }
    void TearDown() override
    {
        KivcStr::Free();
        setKivBundleDir(nullptr);
        Gui.reset();
    }

    //! The message's static text in the alert that stands.
    static gui::IGUIElement* messageOf(gui::IGUIElement* element)
    {
        const core::array<gui::IGUIElement*>& children = element->getChildren();
        for (u32 i = 0; i < children.size(); ++i) {
            gui::IGUIElement* child = children[i];
            if (child->getType() == gui::EGUIET_STATIC_TEXT)
                return child;
            if (gui::IGUIElement* found = messageOf(child))
                return found;
        }
        return nullptr;
    }

    //! Pixels near the colour (glyphs' edges blend with the pane) within
    //! the element's box on the screen.
    static int pixelsOf(const gui::IGUIElement* element, video::SColor colour,
                        std::set<std::pair<s32, s32>>* where = nullptr)
    {
        std::vector<uint8_t> rgba(size_t(Width) * Height * 4);
        platform::gl.glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        core::rect<s32> box = element->getAbsoluteRect();
        box.clipAgainst(core::rect<s32>(0, 0, Width, Height));
        int count = 0;
        for (s32 y = box.UpperLeftCorner.Y; y < box.LowerRightCorner.Y; ++y)
            for (s32 x = box.UpperLeftCorner.X; x < box.LowerRightCorner.X; ++x) {
                const uint8_t* p = &rgba[(size_t(Height - 1 - y) * Width + size_t(x)) * 4];
                const bool near = std::abs(p[0] - int(colour.getRed())) < 80 &&
                                  std::abs(p[1] - int(colour.getGreen())) < 80 &&
                                  std::abs(p[2] - int(colour.getBlue())) < 80;
                count += near;
                if (near && where)
                    where->insert({x, y});
            }
        return count;
    }

    //! Where the alert's message, drawn alone on black, puts pixels near
    //! the skin's text colour; empty when no alert stands.
    std::set<std::pair<s32, s32>> messageInk(const std::string& text)
    {
        std::set<std::pair<s32, s32>> ink;
        KivGui kiv;
        kiv.alert("", text.c_str(), KivcStr::GetNSString(19).c_str());
        const gui::IGUIElement* message = messageOf(kiv.root());
        if (!kiv.alertShown() || !message)
            return ink;
        platform::gl.glClearColor(0, 0, 0, 1);
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
        kiv.draw();
        pixelsOf(message, Gui->environment()->getSkin()->getColor(gui::EGDC_BUTTON_TEXT), &ink);
        return ink;
    }

    //! The message's pixels that the font's marks for missing characters,
    //! one in place of each of its characters but spaces and line breaks,
    //! do not give: ink only glyphs of its own draw.
    int glyphInk(const std::string& text)
    {
        std::string marks;
        for (wchar_t c : kivWide(text.c_str()))
            marks += c == L' ' || c == L'\n' ? std::string(1, char(c))
                                             : "\xEE\x80\x80"; // U+E000: no font of ours has it
        const std::set<std::pair<s32, s32>> ink = messageInk(text), marked = messageInk(marks);
        EXPECT_FALSE(ink.empty());
        EXPECT_FALSE(marked.empty());
        int count = 0;
        for (const auto& at : ink)
            count += marked.count(at) == 0;
        return count;
    }

    std::unique_ptr<test::PromoGui> Gui;
};

TEST_F(KivGuiTest, TheVideoAlertShowsItsTextInEveryLanguage)
{
    gui::IGUISkin* skin = Gui->environment()->getSkin();
    gui::IGUIFont* builtIn = Gui->environment()->getBuiltInFont();
    const char* languages[] = {"English", "Japanese", "German", "French", "Italian", "Spanish"};
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(languages[language]);
        ASSERT_TRUE(KivcStr::LoadTexts(language));
        {
            KivGui kiv;
            ASSERT_TRUE(kiv.ready());
            EXPECT_NE(kiv.font(), nullptr);
            EXPECT_EQ(skin->getFont(gui::EGDF_DEFAULT), kiv.font());
            EXPECT_EQ(skin->getFont(gui::EGDF_WINDOW), kiv.font());
            kiv.alert("", KivcStr::GetNSString(12).c_str(), KivcStr::GetNSString(19).c_str());
            ASSERT_TRUE(kiv.alertShown());
            platform::gl.glClearColor(0, 0, 0, 1);
            platform::gl.glClear(GL_COLOR_BUFFER_BIT);
            kiv.draw();
            const gui::IGUIElement* message = messageOf(kiv.root());
            ASSERT_NE(message, nullptr);
            // Glyph pixels in the skin's text colour, on the light pane.
            EXPECT_GT(pixelsOf(message, skin->getColor(gui::EGDC_BUTTON_TEXT)), 40);
        }
        // Beyond what marks for missing characters would draw.
        EXPECT_GT(glyphInk(KivcStr::GetNSString(12)), 40);
        // The skin has its own fonts back.
        EXPECT_EQ(skin->getFont(gui::EGDF_DEFAULT), builtIn);
        EXPECT_EQ(skin->getFont(gui::EGDF_WINDOW), builtIn);
    }
    // Characters the font lacks draw its marks and no glyph ink.
    EXPECT_EQ(glyphInk("\xEE\x80\x81\xEE\x80\x82 \xEE\x80\x83"), 0);
}

} // namespace

TEST_F(KivGuiTest, EveryAlertMessageFitsItsBoxInEveryLanguage)
{
    // The link errors, the review form's messages and its answers.
    const int messages[] = {11, 12, 31, 32, 33, 36, 37, 45};
    for (int language = 0; language < 6; ++language) {
        ASSERT_TRUE(KivcStr::LoadTexts(language));
        for (int id : messages) {
            SCOPED_TRACE("language " + std::to_string(language) + ", text " + std::to_string(id));
            KivGui kiv;
            kiv.alert(KivcStr::GetNSString(35).c_str(), KivcStr::GetNSString(id).c_str(),
                      KivcStr::GetNSString(19).c_str());
            auto* message = static_cast<gui::IGUIStaticText*>(messageOf(kiv.root()));
            ASSERT_NE(message, nullptr);
            const core::rect<s32> box = message->getAbsoluteRect();
            // Every line within the box: none runs past its right edge.
            EXPECT_LE(message->getTextWidth(), box.getWidth());
            EXPECT_GE(message->getTextHeight(), kiv.font()->getDimension(L"A").Height);
        }
    }
}

TEST_F(KivGuiTest, TheFontMeasuresItsGlyphsAndMarksWhatItLacks)
{
    // 'A' is a solid 4 x 4 square advancing 5, on lines 12 high.
    const test::Bytes bytes = test::fontOf({{'A', 0, 0, 4, 4, 5}});
    video::IVideoDriver* driver = Gui->environment()->getVideoDriver();
    KivGuiFont* font = KivGuiFont::create(driver, bytes.data(), bytes.size());
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->hasGlyph('A'));
    EXPECT_FALSE(font->hasGlyph(0xE000)) << "private use: no face has it";
    EXPECT_EQ(font->getDimension(L"AA"), core::dimension2d<s32>(10, 12));
    EXPECT_EQ(font->getDimension(L"A\r\nAA"), core::dimension2d<s32>(10, 24));
    EXPECT_EQ(font->getCharacterFromPos(L"AA", 6), 1);
    EXPECT_EQ(font->getCharacterFromPos(L"AA", 11), -1);
    // A cut file makes no font.
    EXPECT_EQ(KivGuiFont::create(driver, bytes.data(), bytes.size() - 3), nullptr);

    // A glyph draws its square; a character no face has its dotted mark,
    // never nothing.
    const auto inkOf = [&](const wchar_t* text) {
        platform::gl.glClearColor(0, 0, 0, 1);
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
        driver->setOrthoOrientation(video::EOO_0);
        video::draw2DAfterForeignGL(driver, [&] {
            font->draw(text, core::rect<s32>(10, 10, 60, 30), video::SColor(255, 255, 255, 255));
        });
        std::vector<uint8_t> rgba(size_t(Width) * Height * 4);
        platform::gl.glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int ink = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            ink += rgba[i] > 128;
        return ink;
    };
    EXPECT_EQ(inkOf(L"A"), 16);
    const int mark = inkOf(L"\uE000");
    EXPECT_GT(mark, 4);
    EXPECT_EQ(inkOf(L"A\uE000"), 16 + mark);
    font->drop();
}

// What a player types into the review form beyond the promotion's font
// (accented letters, ligatures, the euro, guillemets, kana) draws with the
// game's own faces, on the font's line, never as the missing-glyph mark.
TEST_F(KivGuiTest, LettersTheFontLacksDrawWithTheGamesFaces)
{
    // The game's faces, found as the game finds them.
    struct SGameFaces
    {
        SGameFaces()
        {
            std::memcpy(Saved, g_SourcePath, sizeof(Saved));
            std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s/../", PROMO_CONTENT_DIR);
            swfplayer::register_file_opener_callback(
                [](const char* path) { return new swfplayer::bq_file(path, "rb"); });
            swfplayer::register_fontfile_callback(get_fontfile);
        }
        ~SGameFaces()
        {
            swfplayer::register_file_opener_callback(nullptr);
            swfplayer::register_fontfile_callback(nullptr);
            std::memcpy(g_SourcePath, Saved, sizeof(Saved));
        }
        char Saved[sizeof(g_SourcePath)];
    } gameFaces;
    video::IVideoDriver* driver = Gui->environment()->getVideoDriver();
    KivGuiFont* font = KivGuiFont::create(driver, kKivBodyFontSize);
    ASSERT_NE(font, nullptr);
    // The faces open at once, and give their glyphs whatever follows.
    const bool faces = font->faces() != nullptr;
    if (!faces)
        font->drop();
    ASSERT_TRUE(faces);
    const std::wstring typed = L"\u00e7\u00f4\u00ef\u00fb\u0153\u00e6\u20ac\u00ab\u00bb\u308d";
    for (const wchar_t c : typed) {
        EXPECT_TRUE(font->hasGlyph(uint32_t(c))) << int(c);
        const core::dimension2d<s32> size = font->getDimension(std::wstring(1, c).c_str());
        EXPECT_GT(size.Width, 2) << int(c);
        EXPECT_EQ(size.Height, font->getDimension(L"A").Height) << int(c);
    }
    font->drop();
}
