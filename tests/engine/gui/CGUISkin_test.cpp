/*
 * Paints skins into a recording driver and compares the recorded fills, in order, with lists
 * written out by hand. A drawing test takes a skin from the fixture, calls one method and hands
 * the wanted rectangles and colours to expectFills, which empties the record afterwards. Where a
 * test looks at the draws itself, it has to clear them before the next comparison. Other tests
 * read back the default tables, slots beyond their ends, reference counts of fonts and sprite
 * banks, and a save and load through attributes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/CGUISkin.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUITest.h"
#include "tests/support/TestFont.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
typedef test::GUIDrawRecorder::SDraw Draw;
using test::GUIDrawRecorder;

video::SColor argb(u32 a, u32 r, u32 g, u32 b)
{
    return video::SColor(a, r, g, b);
}

// One expected fill: a rectangle in one colour, or a gradient of four corners
// (left-up, left-down, right-up, right-down).
struct Fill
{
    R Rect;
    video::SColor Colors[4];
    // Part of the expectation in its own right: a gradient with four equal corners would not match
    // a flat fill.
    bool Gradient;
};

Fill flat(const R& r, video::SColor c)
{
    return Fill{r, {c, c, c, c}, false};
}
Fill vertical(const R& r, video::SColor top, video::SColor bottom)
{
    // The corners run down the left side first, so the top colour belongs at 0 and 2 and the
    // bottom colour at 1 and 3.
    return Fill{r, {top, bottom, top, bottom}, true};
}
Fill horizontal(const R& r, video::SColor left, video::SColor right)
{
    // Here the pairs stay together: 0 and 1 are the left side, 2 and 3 the right.
    return Fill{r, {left, left, right, right}, true};
}

struct SkinTest : test::GUITest
{
    // The fixture holds the reference, so a test must not drop the skin it gets. Growing the
    // vector moves the references and not the skins, so pointers handed out earlier stay valid.
    CGUISkin* skin(EGUI_SKIN_TYPE type)
    {
        Skins.emplace_back(new CGUISkin(type, Driver.get()));
        return Skins.back().get();
    }
    // Order matters, since later fills cover earlier ones. Of the clip only its presence is
    // compared, not its rectangle.
    void expectFills(const std::vector<Fill>& want, const R* clip)
    {
        // Stops before the loop can index past the recorded draws. It leaves only this helper: the
        // calling test goes on, and the draws are then not cleared.
        ASSERT_EQ(Driver->Draws.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "fill " << i);
            const Draw& d = Driver->Draws[i];
            EXPECT_EQ(d.Kind,
                      want[i].Gradient ? GUIDrawRecorder::Gradient : GUIDrawRecorder::Rectangle);
            EXPECT_EQ(d.Rect, want[i].Rect);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(d.Colors[k], want[i].Colors[k]) << "corner " << k;
            EXPECT_EQ(d.Clipped, clip != nullptr);
        }
        Driver->Draws.clear();
    }

    std::vector<test::Ref<CGUISkin>> Skins;
};

// Colours of the classic kinds.
const video::SColor DarkShadow = argb(101, 50, 50, 50);
const video::SColor Shadow = argb(101, 130, 130, 130);
const video::SColor Face = argb(101, 210, 210, 210);
const video::SColor Highlight = argb(101, 255, 255, 255);
// Same value as Face, so the expected lists tell the two apart by name only.
const video::SColor Light = argb(101, 210, 210, 210);
const video::SColor Window = argb(101, 255, 255, 255);

} // namespace

TEST_F(SkinTest, KindsGiveTheirDefaults)
{
    struct Case
    {
        EGUI_SKIN_TYPE Type;
        video::SColor Face, ToolTip;
        s32 MenuHeight, TextDistanceX, TextDistanceY;
    };
    // Two sets of defaults: classic and metallic agree in every column, and so do burning and
    // unknown.
    const Case cases[] = {
        {EGST_WINDOWS_CLASSIC, Face, argb(200, 0, 0, 0), 30, 2, 0},
        {EGST_WINDOWS_METALLIC, Face, argb(200, 0, 0, 0), 30, 2, 0},
        {EGST_BURNING_SKIN, argb(192, 217, 210, 203), argb(240, 51, 32, 15), 48, 3, 2},
        {EGST_UNKNOWN, argb(192, 217, 210, 203), argb(240, 51, 32, 15), 48, 3, 2},
    };
    for (const Case& c : cases) {
        // Indexed by the kind, so the name table needs an entry for EGST_UNKNOWN as well.
        SCOPED_TRACE(GUISkinTypeNames[c.Type]);
        CGUISkin* s = skin(c.Type);
        EXPECT_EQ(s->getType(), c.Type);
        EXPECT_EQ(s->getColor(EGDC_3D_FACE), c.Face);
        EXPECT_EQ(s->getColor(EGDC_TOOLTIP), c.ToolTip);
        EXPECT_EQ(s->getSize(EGDS_MENU_HEIGHT), c.MenuHeight);
        EXPECT_EQ(s->getSize(EGDS_TEXT_DISTANCE_X), c.TextDistanceX);
        EXPECT_EQ(s->getSize(EGDS_TEXT_DISTANCE_Y), c.TextDistanceY);
        // From here on the expected values are the same for all four kinds.
        EXPECT_EQ(s->getSize(EGDS_MESSAGE_BOX_WIDTH), 500);
        EXPECT_STREQ(s->getDefaultText(EGDT_MSG_BOX_CANCEL), L"Cancel");
        EXPECT_EQ(s->getIcon(EGDI_WINDOW_RESIZE), 242u);
        EXPECT_EQ(s->getIcon(EGDI_MENU_MORE), 232u);
        EXPECT_EQ(s->getIcon(EGDI_DIRECTORY), 246u);
    }
}

TEST_F(SkinTest, SlotsOutsideTheTablesAreBounded)
{
    CGUISkin* s = skin(EGST_WINDOWS_CLASSIC);
    // There are 21 colours, 0 to 20, so 21 is the first index past the end. Reading it gives
    // colour 0 even after this write.
    s->setColor(static_cast<EGUI_DEFAULT_COLOR>(21), argb(1, 2, 3, 4));
    EXPECT_EQ(s->getColor(static_cast<EGUI_DEFAULT_COLOR>(21)), video::SColor(0));
    // Covers the lower end too, whether the enumeration turns -1 into a negative or into a huge
    // unsigned number.
    EXPECT_EQ(s->getColor(static_cast<EGUI_DEFAULT_COLOR>(-1)), video::SColor(0));
    // Sizes fill slots 0 to 9, so 10 is just outside.
    s->setSize(static_cast<EGUI_DEFAULT_SIZE>(10), 7);
    EXPECT_EQ(s->getSize(static_cast<EGUI_DEFAULT_SIZE>(10)), 0);
    // Texts differ from the other tables: past their 8 slots the answer is "OK" and not an empty
    // value.
    EXPECT_STREQ(s->getDefaultText(static_cast<EGUI_DEFAULT_TEXT>(9)), L"OK");
    // A null text is stored as an empty one, so the getter still returns a string that can be
    // read.
    s->setDefaultText(EGDT_MSG_BOX_YES, nullptr);
    EXPECT_STREQ(s->getDefaultText(EGDT_MSG_BOX_YES), L"");
    EXPECT_EQ(s->getIcon(static_cast<EGUI_DEFAULT_ICON>(23)), 0u);
    s->setIcon(static_cast<EGUI_DEFAULT_ICON>(23), 5);
}

TEST_F(SkinTest, FontsFallBackToTheDefaultSlot)
{
    CGUISkin* s = skin(EGST_WINDOWS_CLASSIC);
    test::Ref<test::TestFont> normal(new test::TestFont);
    test::Ref<test::TestFont> menu(new test::TestFont);
    // With the default slot empty too, there is nothing to fall back to.
    EXPECT_EQ(s->getFont(EGDF_MENU), nullptr);
    s->setFont(normal.get());
    s->setFont(menu.get(), EGDF_MENU);
    EXPECT_EQ(s->getFont(EGDF_MENU), menu.get());
    EXPECT_EQ(s->getFont(EGDF_TOOLTIP), normal.get());
    EXPECT_EQ(s->getFont(static_cast<EGUI_DEFAULT_FONT>(7)), normal.get());
    s->setFont(menu.get(), static_cast<EGUI_DEFAULT_FONT>(7));
    // One reference is the test's and one the menu slot's, so the write to slot 7 must have taken
    // none.
    EXPECT_EQ(menu->getReferenceCount(), 2);
    s->setFont(menu.get(), EGDF_MENU); // the same font again stays alive
    EXPECT_EQ(menu->getReferenceCount(), 2);

    IGUISpriteBank* bank = menu->getSpriteBank();
    s->setSpriteBank(bank);
    s->setSpriteBank(bank);
    // The bank already had one reference before the skin took its own. Setting it twice must not
    // add a third.
    EXPECT_EQ(bank->getReferenceCount(), 2);
    EXPECT_EQ(s->getSpriteBank(), bank);
}

TEST_F(SkinTest, ButtonPanesDrawFramesAndFaces)
{
    const R r(10, 20, 110, 50);
    const R clip(0, 0, 200, 200);
    // The last argument is the share of the second colour: 210 * 0.4 + 50 * 0.6 = 114. The alpha
    // stays 101 because both colours have it.
    const video::SColor faceEnd = CGUISkin::mix(Face, DarkShadow, 0.6f);
    EXPECT_EQ(faceEnd, argb(101, 114, 114, 114));

    // The raised edge comes from nested fills, each leaving strips one pixel wide of those below.
    // Dark shadow remains at the right and bottom, highlight at the top and left, and shadow just
    // inside the dark edge, since the face ends at (108, 48).
    skin(EGST_WINDOWS_METALLIC)->draw3DButtonPaneStandard(nullptr, r, &clip);
    expectFills({flat(r, DarkShadow), flat(R(10, 20, 109, 49), Highlight),
                 flat(R(11, 21, 109, 49), Shadow), vertical(R(11, 21, 108, 48), Face, faceEnd)},
                &clip);

    // Pressing swaps the two outer colours. The face now starts at (12, 22) and reaches (109, 49),
    // so the shadow strip shows at the top and left instead.
    skin(EGST_WINDOWS_CLASSIC)->draw3DButtonPanePressed(nullptr, r, nullptr);
    expectFills({flat(r, Highlight), flat(R(10, 20, 109, 49), DarkShadow),
                 flat(R(11, 21, 109, 49), Shadow), flat(R(12, 22, 109, 49), Face)},
                nullptr);

    // The burning kind draws a sunken pane one pixel larger instead.
    CGUISkin* burning = skin(EGST_BURNING_SKIN);
    burning->draw3DButtonPaneStandard(nullptr, r, nullptr);
    // Asserted rather than expected, because index 4 is read below.
    ASSERT_EQ(Driver->Draws.size(), 5u);
    EXPECT_EQ(Driver->Draws[0].Rect, R(9, 19, 111, 51));
    // A tenth of white is mixed into the window colour.
    EXPECT_EQ(Driver->Draws[4].color(),
              CGUISkin::mix(burning->getColor(EGDC_WINDOW), argb(255, 255, 255, 255), 0.1f));
    Driver->Draws.clear();

    // Kind "unknown" has the burning colours but draws as the classic kinds.
    CGUISkin* unknown = skin(EGST_UNKNOWN);
    unknown->draw3DButtonPaneStandard(nullptr, r, nullptr);
    ASSERT_EQ(Driver->Draws.size(), 4u);
    EXPECT_EQ(Driver->Draws[3].Kind, GUIDrawRecorder::Rectangle); // no gradient
    EXPECT_EQ(Driver->Draws[3].color(), unknown->getColor(EGDC_3D_FACE));
}

TEST_F(SkinTest, SunkenPanes)
{
    const R r(0, 0, 40, 20);
    const video::SColor bg = argb(255, 9, 8, 7);
    CGUISkin* s = skin(EGST_WINDOWS_CLASSIC);
    // The flags are flat and fill. The flat form lays bg over the whole pane and then four edge
    // strips. These overlap at the corners, where the later one wins: pixel (39, 0) ends up in the
    // highlight.
    s->draw3DSunkenPane(nullptr, bg, true, true, r, nullptr);
    expectFills({flat(r, bg), flat(R(0, 0, 40, 1), Shadow), flat(R(0, 0, 1, 20), Shadow),
                 flat(R(39, 0, 40, 20), Highlight), flat(R(0, 19, 40, 20), Highlight)},
                nullptr);
    // The deep form is nested fills again and paints bg inside even with the fill flag off. What
    // is missing then is the outermost layer: column 39 and row 19 stay unpainted.
    s->draw3DSunkenPane(nullptr, bg, false, false, r, nullptr);
    expectFills({flat(R(0, 0, 39, 19), Shadow), flat(R(1, 1, 39, 19), Light),
                 flat(R(1, 1, 38, 18), DarkShadow), flat(R(2, 2, 38, 18), bg)},
                nullptr);
    s->draw3DSunkenPane(nullptr, bg, false, true, r, nullptr);
    EXPECT_EQ(Driver->Draws.size(), 5u);
    EXPECT_EQ(Driver->Draws[0].color(), Highlight); // filled with the highlight, not bg
}

TEST_F(SkinTest, WindowBackgroundAnswersTheTitleBar)
{
    const R r(0, 0, 200, 100);
    const video::SColor title = argb(255, 100, 0, 200);
    CGUISkin* s = skin(EGST_WINDOWS_METALLIC);
    // The answer is the title bar, inset by two pixels at the left, top and right.
    EXPECT_EQ(s->draw3DWindowBackground(nullptr, true, title, r, nullptr), R(2, 2, 198, 19));
    // Six edge strips come first, then the face, then the title bar. The metallic face darkens
    // towards the right-down corner only, and the title keeps a fifth of its colour at the right
    // end.
    expectFills(
        {flat(R(0, 0, 200, 1), Highlight), flat(R(0, 0, 1, 100), Highlight),
         flat(R(199, 0, 200, 100), DarkShadow), flat(R(198, 1, 199, 99), Shadow),
         flat(R(0, 99, 200, 100), DarkShadow), flat(R(1, 98, 199, 99), Shadow),
         Fill{R(1, 1, 198, 98), {Face, Face, Face, Shadow}, true},
         horizontal(R(2, 2, 198, 19), title, CGUISkin::mix(title, argb(255, 0, 0, 0), 0.8f))},
        nullptr);

    CGUISkin* classic = skin(EGST_WINDOWS_CLASSIC);
    // The height of the title bar follows this size: 20 puts its bottom at 24, where the metallic
    // skin's default gave 19.
    classic->setSize(EGDS_WINDOW_BUTTON_WIDTH, 20);
    EXPECT_EQ(classic->draw3DWindowBackground(nullptr, false, title, r, nullptr), R(2, 2, 198, 24));
    // One draw fewer than above, as the title bar is not painted. Its rectangle is answered all
    // the same.
    ASSERT_EQ(Driver->Draws.size(), 7u);
    EXPECT_EQ(Driver->Draws[6].Kind, GUIDrawRecorder::Rectangle);
    Driver->Draws.clear();

    // Built directly because skin() passes the fixture's driver. Without a driver the method
    // answers the whole window rectangle instead of a title bar.
    CGUISkin burning(EGST_BURNING_SKIN, nullptr); // no driver: nothing drawn
    EXPECT_EQ(burning.draw3DWindowBackground(nullptr, true, title, r, nullptr), r);
    burning.draw3DMenuPane(nullptr, r);
    burning.draw3DTabBody(nullptr, true, true, r);
    EXPECT_TRUE(Driver->Draws.empty());
}

TEST_F(SkinTest, MenusToolBarsAndTabs)
{
    const R r(0, 0, 100, 60);
    CGUISkin* metallic = skin(EGST_WINDOWS_METALLIC);
    metallic->draw3DMenuPane(nullptr, r, nullptr);
    ASSERT_EQ(Driver->Draws.size(), 7u);
    // Same layout as the window without a title bar: the face is the seventh draw and ends two
    // pixels short of the right and bottom, at 98 and 58.
    EXPECT_EQ(Driver->Draws[6].Rect, R(1, 1, 98, 58));
    // Index 1 is the left-down corner. It is dark here, unlike in the window background, so this
    // gradient runs from top to bottom.
    EXPECT_EQ(Driver->Draws[6].Colors[1], Shadow);
    Driver->Draws.clear();

    metallic->draw3DToolBar(nullptr, r, nullptr);
    expectFills({flat(R(0, 59, 100, 60), Shadow), vertical(R(0, 0, 100, 59), Face, Shadow)},
                nullptr);
    CGUISkin* burning = skin(EGST_BURNING_SKIN);
    burning->draw3DToolBar(nullptr, r, nullptr);
    video::SColor face = burning->getColor(EGDC_3D_FACE),
                  shadow = burning->getColor(EGDC_3D_SHADOW);
    // Setting the upper four bits makes the alpha at least 240; the burning face goes from 192 to
    // 240. Only the gradient uses these raised colours, while the line at the bottom keeps the
    // skin's own shadow.
    face.setAlpha(face.getAlpha() | 0xF0);
    shadow.setAlpha(shadow.getAlpha() | 0xF0);
    expectFills(
        {flat(R(0, 59, 100, 60), burning->getColor(EGDC_3D_SHADOW)), horizontal(r, face, shadow)},
        nullptr);

    CGUISkin* classic = skin(EGST_WINDOWS_CLASSIC);
    // No strip closes the bottom, so the button stays open towards the body below it. The right
    // corner is stepped: the shadow starts at y 1 and the dark shadow at y 2.
    classic->draw3DTabButton(nullptr, true, R(10, 0, 50, 20), nullptr, EGUIA_UPPERLEFT);
    expectFills({flat(R(11, 0, 48, 1), Highlight), flat(R(10, 1, 11, 20), Highlight),
                 flat(R(11, 1, 48, 20), Face), flat(R(48, 1, 49, 20), Shadow),
                 flat(R(49, 2, 50, 20), DarkShadow)},
                nullptr);
    // Mirrored for tabs below the body: the closing highlight lies at y 19, and the face and both
    // right strips start at y -1, one pixel above the button.
    classic->draw3DTabButton(nullptr, false, R(10, 0, 50, 20), nullptr, EGUIA_LOWERRIGHT);
    expectFills({flat(R(11, 19, 48, 20), Highlight), flat(R(10, 0, 11, 19), Highlight),
                 flat(R(11, -1, 48, 19), Face), flat(R(48, -1, 49, 19), Shadow),
                 flat(R(49, -1, 50, 18), DarkShadow)},
                nullptr);

    // A height of -1 stands for a default. The body keeps two pixels beyond the tabs, so its start
    // at y 32 means a height of 30.
    classic->draw3DTabBody(nullptr, true, true, r, nullptr, -1, EGUIA_UPPERLEFT);
    expectFills({flat(R(0, 32, 1, 60), Highlight), flat(R(99, 32, 100, 60), Shadow),
                 flat(R(0, 59, 100, 60), Shadow), flat(R(1, 32, 99, 59), Face)},
                nullptr);
    // With the tabs below, the body ends at 60 - 10 - 2 = 48 and has its closing line at the top.
    classic->draw3DTabBody(nullptr, true, true, r, nullptr, 10, EGUIA_LOWERRIGHT);
    expectFills({flat(R(0, 0, 1, 48), Highlight), flat(R(99, 0, 100, 48), Shadow),
                 flat(R(0, 0, 100, 1), Highlight), flat(R(1, -1, 99, 48), Face)},
                nullptr);
}

TEST_F(SkinTest, IconsAreBlackSpritesCentredOnThePosition)
{
    // The environment's skin is used because icons need a sprite bank, which the fixture's own
    // skins are not given.
    IGUISkin* s = Env->getSkin();
    s->drawIcon(nullptr, EGDI_WINDOW_CLOSE, core::position2di(50, 60));
    auto images = Driver->drawsOf(GUIDrawRecorder::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].color(), argb(255, 0, 0, 0));
    // The size is taken from the drawn sprite, so the test does not depend on the icon's
    // dimensions. Halves are whole numbers: a sprite 9 wide would start at 50 - 4 = 46.
    const R glyph = images[0].Source;
    EXPECT_EQ(images[0].Rect.UpperLeftCorner,
              core::position2di(50 - glyph.getWidth() / 2, 60 - glyph.getHeight() / 2));
    Driver->Draws.clear();
    s->drawIcon(nullptr, static_cast<EGUI_DEFAULT_ICON>(23), core::position2di(0, 0));
    CGUISkin bare(EGST_WINDOWS_CLASSIC, Driver.get()); // no sprite bank
    bare.drawIcon(nullptr, EGDI_WINDOW_CLOSE, core::position2di(0, 0));
    EXPECT_TRUE(Driver->Draws.empty());
}

TEST_F(SkinTest, AttributesRoundTripAndMissingKeysClear)
{
    CGUISkin* s = skin(EGST_WINDOWS_METALLIC);
    // One slot of each table is changed, so that the copy cannot pass with defaults alone.
    s->setColor(EGDC_WINDOW, argb(1, 2, 3, 4));
    s->setSize(EGDS_BUTTON_HEIGHT, 44);
    s->setDefaultText(EGDT_WINDOW_CLOSE, L"Shut");
    s->setIcon(EGDI_FILE, 300);
    test::Ref<io::CAttributes> out(new io::CAttributes);
    s->serializeAttributes(out.get());
    EXPECT_EQ(out->getAttributeCount(), 21u + 10u + 8u + 23u);
    // The tables are written as colours, sizes, texts and icons, so they begin at 0, 21, 21 + 10 =
    // 31 and 31 + 8 = 39.
    EXPECT_STREQ(out->getAttributeName(0), "3DDarkShadow");
    EXPECT_STREQ(out->getAttributeName(21), "ScrollBarSize");
    EXPECT_STREQ(out->getAttributeName(31), "MessageBoxOkay");
    EXPECT_STREQ(out->getAttributeName(39), "windowMaximize");

    // Starts from other defaults than the saved skin, so the metallic face colour found below must
    // have been loaded.
    CGUISkin* copy = skin(EGST_BURNING_SKIN);
    copy->deserializeAttributes(out.get());
    EXPECT_EQ(copy->getColor(EGDC_WINDOW), argb(1, 2, 3, 4));
    EXPECT_EQ(copy->getColor(EGDC_3D_FACE), Face);
    EXPECT_EQ(copy->getSize(EGDS_BUTTON_HEIGHT), 44);
    EXPECT_STREQ(copy->getDefaultText(EGDT_WINDOW_CLOSE), L"Shut");
    EXPECT_EQ(copy->getIcon(EGDI_FILE), 300u);
    EXPECT_EQ(copy->getType(), EGST_BURNING_SKIN); // the kind is not saved

    // Loading does not keep the old value where a key is missing: the slot falls to zero or to an
    // empty text.
    test::Ref<io::CAttributes> empty(new io::CAttributes);
    copy->deserializeAttributes(empty.get());
    EXPECT_EQ(copy->getColor(EGDC_3D_FACE), video::SColor(0));
    EXPECT_EQ(copy->getSize(EGDS_SCROLLBAR_SIZE), 0);
    EXPECT_STREQ(copy->getDefaultText(EGDT_MSG_BOX_OK), L"");
    EXPECT_EQ(copy->getIcon(EGDI_CURSOR_UP), 0u);
}
