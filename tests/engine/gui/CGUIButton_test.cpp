/*
 * Drives a button through posted mouse and key events and through its setters, then checks its
 * pressed state, the click notices and what it draws. The fixture's environment, event receiver,
 * driver, font and sprite bank record what reaches them, and tests clear these records before the
 * step they measure. Plain buttons go back up on release, while push buttons keep a toggled state.
 * The last tests write that state to attributes and read it back into a second button.
 */
#include <gtest/gtest.h>

#include "engine/gui/CGUIButton.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUIWidgetTest.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
typedef core::position2d<s32> P;
using test::GUIDrawRecorder;
using test::keyEvent;
using test::mouseEvent;

struct ButtonTest : test::GUIWidgetTest
{
    // The rectangle is 100 by 30 with its centre at (60, 25), the point the drawing tests
    // calculate from. With no parent given the button becomes a child of the environment, which
    // holds the only reference, so the pointer is dead after Env->clear().
    IGUIButton* button(bool push = false)
    {
        IGUIButton* b = Env->addButton(R(10, 10, 110, 40), nullptr, 7, L"Go");
        b->setIsPushButton(push);
        return b;
    }
    // Counts all click notices since Events.Notices was last cleared, so the number adds up over
    // several steps.
    size_t clicks() const { return noticesOf(EGET_BUTTON_CLICKED).size(); }
    test::Ref<test::TestTexture> texture(s32 w, s32 h)
    {
        return test::Ref<test::TestTexture>(
            new test::TestTexture("t", video::ECF_A8R8G8B8, core::dimension2d<s32>(w, h)));
    }
};

} // namespace

TEST_F(ButtonTest, IsATabStopWithTheNextOrder)
{
    IGUIButton* a = button();
    IGUIButton* b = button();
    EXPECT_TRUE(a->isTabStop());
    // The new stop counts itself, at 0, among the stops of its group.
    EXPECT_EQ(a->getTabOrder(), 1);
    EXPECT_EQ(b->getTabOrder(), 2);
    EXPECT_STREQ(a->getText(), L"Go");
    EXPECT_EQ(a->getID(), 7);
    EXPECT_EQ(a->getParent(), Env.get());
    EXPECT_EQ(a->getReferenceCount(), 1); // the parent's alone
    EXPECT_TRUE(a->isDrawingBorder());
}

TEST_F(ButtonTest, MouseClicksByKind)
{
    struct Case
    {
        const char* Name;
        bool Push;
        bool StartPressed;
        P Down;
        P Up;
        bool PressedAfter;
        size_t Clicks;
    };
    // The corners (10, 10) and (110, 40) both count as inside. A release outside is still
    // absorbed, but it sends no click and leaves a push button as it was before the press.
    const Case cases[] = {
        {"plain inside", false, false, P(50, 20), P(60, 30), false, 1},
        {"plain released outside", false, false, P(50, 20), P(200, 200), false, 0},
        {"plain on the clip edges", false, false, P(10, 10), P(110, 40), false, 1},
        {"push toggles on", true, false, P(50, 20), P(50, 20), true, 1},
        {"push toggles off", true, true, P(50, 20), P(50, 20), false, 1},
        {"push released outside keeps its state", true, true, P(50, 20), P(200, 200), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removes the button of the previous case, which would otherwise lie at the same place;
        // the notices must go too because clicks() counts them all.
        Env->clear();
        Events.Notices.clear();
        IGUIButton* b = button(c.Push);
        b->setPressed(c.StartPressed);
        EXPECT_TRUE(post(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, c.Down.X, c.Down.Y)));
        EXPECT_EQ(Env->getFocus(), b);
        // A plain button goes down with the mouse, while a push button waits for the release
        // before it toggles.
        EXPECT_EQ(b->isPressed(), c.Push ? c.StartPressed : true);
        EXPECT_TRUE(post(mouseEvent(EMIE_LMOUSE_LEFT_UP, c.Up.X, c.Up.Y)));
        EXPECT_EQ(b->isPressed(), c.PressedAfter);
        // Stops here on a wrong count, so that the access to the first notice below is valid.
        ASSERT_EQ(clicks(), c.Clicks);
        if (c.Clicks) {
            EXPECT_EQ(noticesOf(EGET_BUTTON_CLICKED)[0].Caller, b);
        }
    }
}

TEST_F(ButtonTest, KeysPressAndClick)
{
    struct Step
    {
        EKEY_CODE Key;
        bool Down;
        bool Pressed;
        size_t Clicks;
        // Defaults to true, so the steps below name it only where the event is passed on.
        bool Absorbed = true;
    };
    struct Case
    {
        const char* Name;
        bool Push;
        std::vector<Step> Steps;
    };
    // By key a push button toggles on the way down, unlike with the mouse. The release clicks only
    // if the button is pressed at that moment, so the step that toggles it off ends with an
    // unabsorbed release and the count still at 1. Escape lets a pressed plain button up, and the
    // Space release after it goes unabsorbed for the same reason.
    const Case cases[] = {
        {"space", false, {{KEY_SPACE, true, true, 0}, {KEY_SPACE, false, false, 1}}},
        {"return", false, {{KEY_RETURN, true, true, 0}, {KEY_RETURN, false, false, 1}}},
        {"escape cancels",
         false,
         {{KEY_SPACE, true, true, 0},
          {KEY_ESCAPE, true, false, 0},
          {KEY_SPACE, false, false, 0, false}}},
        {"push toggles on and clicks",
         true,
         {{KEY_SPACE, true, true, 0}, {KEY_SPACE, false, true, 1}}},
        {"push toggled off clicks not",
         true,
         {{KEY_SPACE, true, true, 0},
          {KEY_SPACE, false, true, 1},
          {KEY_SPACE, true, false, 1},
          {KEY_SPACE, false, false, 1, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Env->clear();
        Events.Notices.clear();
        IGUIButton* b = button(c.Push);
        Env->setFocus(b);
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(post(keyEvent(c.Steps[i].Key, c.Steps[i].Down)), c.Steps[i].Absorbed);
            EXPECT_EQ(b->isPressed(), c.Steps[i].Pressed);
            EXPECT_EQ(clicks(), c.Steps[i].Clicks);
        }
    }
}

TEST_F(ButtonTest, UnhandledInputGoesToTheParent)
{
    test::TestElement* parent = element(R(0, 0, 200, 200));
    // The parent records its input and absorbs it, so a true result together with an entry in the
    // record shows that the event got there.
    parent->AbsorbInput = true;
    IGUIButton* b = Env->addButton(R(10, 10, 50, 30), parent);
    Env->setFocus(b);

    EXPECT_TRUE(post(keyEvent(KEY_ESCAPE))); // a released button leaves Escape to its parent
    EXPECT_TRUE(post(keyEvent(KEY_KEY_A)));
    EXPECT_TRUE(post(mouseEvent(EMIE_MOUSE_MOVED, 20, 20)));
    EXPECT_EQ(parent->Input.size(), 3u);

    b->setEnabled(false); // a disabled button absorbs nothing
    parent->Input.clear();
    EXPECT_TRUE(post(keyEvent(KEY_SPACE)));
    EXPECT_TRUE(post(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 20, 20)));
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(parent->Input.size(), 2u);
    // Once the parent declines as well, nobody is left to absorb the key.
    parent->AbsorbInput = false;
    EXPECT_FALSE(post(keyEvent(KEY_SPACE)));
}

TEST_F(ButtonTest, PressOutsideWhileFocusedGivesTheFocusUp)
{
    IGUIButton* b = button();
    Env->setFocus(b);
    SEvent outside = mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 200, 200);
    // The event goes straight to the button, which gives up the focus and returns false, so the
    // press is not used up.
    EXPECT_FALSE(b->OnEvent(outside));
    EXPECT_EQ(Env->getFocus(), nullptr);
    EXPECT_FALSE(b->isPressed());

    b->setPressed(true); // losing the focus releases a plain button
    Env->setFocus(b);
    Env->removeFocus(b);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(clicks(), 0u);
}

TEST_F(ButtonTest, SpritesNeedTheBankFirst)
{
    IGUIButton* b = button();
    // With no bank set the sprite has no effect, so it is set again once the bank is there.
    b->setSprite(EGBS_BUTTON_UP, 3, video::SColor(255, 1, 2, 3), true);
    forgetDraws();
    b->draw();
    EXPECT_TRUE(Bank->Drawn.empty());

    b->setSpriteBank(Bank.get());
    b->setSprite(EGBS_BUTTON_UP, 3, video::SColor(255, 1, 2, 3), true);
    b->setSprite(EGBS_BUTTON_DOWN, 4, video::SColor(255, 4, 5, 6), false);
    setTime(500);
    // The sprite's animation starts from the last change of state. Both changes happen at 500, and
    // the clock then moves to 650, which keeps start time and current time apart in the checks.
    b->setPressed(true);
    b->setPressed(false); // the click time is 500
    setTime(650);
    b->draw();
    ASSERT_EQ(Bank->Drawn.size(), 1u);
    const auto& up = Bank->Drawn[0];
    EXPECT_EQ(up.Index, 3u);
    EXPECT_EQ(up.Pos, P(60, 25));
    EXPECT_EQ(up.Color, video::SColor(255, 1, 2, 3));
    EXPECT_EQ(up.StartTime, 500u);
    EXPECT_EQ(up.CurrentTime, 650u);
    EXPECT_TRUE(up.Loop);
    EXPECT_TRUE(up.Center);
    EXPECT_EQ(up.Clip, b->getAbsoluteClipRect());

    // This change happens at 650, so the sprite for the pressed state starts there and not at 500.
    b->setPressed(true);
    b->draw();
    ASSERT_EQ(Bank->Drawn.size(), 2u);
    EXPECT_EQ(Bank->Drawn[1].Index, 4u);
    EXPECT_EQ(Bank->Drawn[1].StartTime, 650u);
    EXPECT_FALSE(Bank->Drawn[1].Loop);
}

TEST_F(ButtonTest, AnImageAloneIsAlsoThePressedImageOnePixelLower)
{
    auto image = texture(16, 10);
    IGUIButton* b = button();
    b->setImage(image.get());
    EXPECT_EQ(image->getReferenceCount(), 3); // ours, the image and the pressed image
    // Setting the same texture again must neither add a reference nor release the last one before
    // it is taken anew.
    b->setImage(image.get());
    EXPECT_EQ(image->getReferenceCount(), 3);

    forgetDraws();
    b->draw();
    auto images = Driver->drawsOf(GUIDrawRecorder::Image);
    ASSERT_EQ(images.size(), 1u);
    // 16 by 10 around (60, 25) gives 60 - 8 = 52 and 25 - 5 = 20 for the upper left corner.
    EXPECT_EQ(images[0].Rect, R(52, 20, 68, 30)); // centred on (60, 25)
    EXPECT_EQ(images[0].Source, R(0, 0, 16, 10));
    EXPECT_EQ(images[0].Colors[0], video::SColor(255, 255, 255, 255));
    EXPECT_FALSE(images[0].UseAlpha);

    b->setPressed(true);
    b->setUseAlphaChannel(true);
    forgetDraws();
    b->draw();
    images = Driver->drawsOf(GUIDrawRecorder::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].Rect, R(53, 21, 69, 31));
    EXPECT_TRUE(images[0].UseAlpha);

    // A pressed image of its own is drawn where it belongs.
    auto pressed = texture(20, 20);
    b->setPressedImage(pressed.get(), R(2, 2, 12, 12));
    forgetDraws();
    b->draw();
    images = Driver->drawsOf(GUIDrawRecorder::Image);
    ASSERT_EQ(images.size(), 1u);
    // The size comes from the 10 by 10 source rectangle, not from the 20 by 20 texture: 60 - 5 =
    // 55 and 25 - 5 = 20, with no shift.
    EXPECT_EQ(images[0].Rect, R(55, 20, 65, 30));
    EXPECT_EQ(images[0].Texture, pressed.get());

    // Destroying the button releases what it held of both textures and leaves the test's own
    // references.
    Env->clear();
    EXPECT_EQ(image->getReferenceCount(), 1);
    EXPECT_EQ(pressed->getReferenceCount(), 1);
}

TEST_F(ButtonTest, PanesAndCaptionFollowTheState)
{
    IGUIButton* b = button();
    forgetDraws();
    b->draw();
    ASSERT_FALSE(Driver->Draws.empty());
    EXPECT_EQ(Driver->Draws[0].Rect, R(10, 10, 110, 40));
    EXPECT_EQ(Driver->Draws[0].color(), skinColor(EGDC_3D_DARK_SHADOW)); // the raised frame
    ASSERT_EQ(Font->Draws.size(), 1u);
    EXPECT_EQ(Font->Draws[0].Text, L"Go");
    EXPECT_EQ(Font->Draws[0].Position, R(10, 10, 110, 40));
    EXPECT_TRUE(Font->Draws[0].HCenter);
    EXPECT_TRUE(Font->Draws[0].VCenter);
    EXPECT_EQ(Font->Draws[0].Color, skinColor(EGDC_BUTTON_TEXT));

    b->setPressed(true);
    b->setEnabled(false);
    forgetDraws();
    b->draw();
    EXPECT_EQ(Driver->Draws[0].color(), skinColor(EGDC_3D_HIGH_LIGHT)); // the sunken frame
    ASSERT_EQ(Font->Draws.size(), 1u);
    // Only the top edge moves, from 10 to 12, so the vertically centred caption sinks by one
    // pixel.
    EXPECT_EQ(Font->Draws[0].Position, R(10, 12, 110, 40));
    EXPECT_EQ(Font->Draws[0].Color, skinColor(EGDC_GRAY_TEXT));

    // An override font takes the caption over.
    test::Ref<test::TestFont> own(new test::TestFont);
    b->setOverrideFont(own.get());
    forgetDraws();
    b->draw();
    EXPECT_TRUE(Font->Draws.empty());
    EXPECT_EQ(own->Draws.size(), 1u);

    // With neither a border nor a text the button has nothing to draw.
    b->setDrawBorder(false);
    b->setText(L"");
    own->Draws.clear();
    forgetDraws();
    b->draw();
    EXPECT_TRUE(Driver->Draws.empty());
    EXPECT_TRUE(own->Draws.empty());
}

TEST_F(ButtonTest, WithoutSkinOrFontTheSkinsPartsAreLeftOut)
{
    auto image = texture(8, 8);
    IGUIButton* b = button();
    b->setImage(image.get());
    // Every font slot is emptied, so no other slot can supply a font for the caption.
    for (s32 i = 0; i < EGDF_COUNT; ++i)
        skin()->setFont(nullptr, static_cast<EGUI_DEFAULT_FONT>(i));
    forgetDraws();
    b->draw();
    EXPECT_TRUE(Font->Draws.empty()); // no font at all: no caption

    // The pane and the caption's font come from the skin, while the button can draw its image
    // without one.
    Env->setSkin(nullptr);
    forgetDraws();
    b->draw();
    ASSERT_EQ(Driver->Draws.size(), 1u); // the image alone
    EXPECT_EQ(Driver->Draws[0].Kind, GUIDrawRecorder::Image);
}

TEST_F(ButtonTest, AttributesRoundTrip)
{
    auto image = texture(16, 16);
    // It has to be a push button, since the pressed state is written for that kind alone.
    IGUIButton* b = button(true);
    b->setImage(image.get(), R(1, 2, 9, 10));
    b->setPressed(true);
    b->setDrawBorder(false);
    b->setUseAlphaChannel(true);

    test::Ref<io::CAttributes> attr(new io::CAttributes);
    b->serializeAttributes(attr.get());
    EXPECT_TRUE(attr->getAttributeAsBool("Pressed"));
    EXPECT_EQ(attr->getAttributeAsRect("ImageRect"), R(1, 2, 9, 10));
    // The image also serves as the pressed image, and its source rectangle goes with it.
    EXPECT_EQ(attr->getAttributeAsRect("PressedImageRect"), R(1, 2, 9, 10));

    // The copy starts as a plain button of 1 by 1, so the values checked below must come from the
    // attributes.
    IGUIButton* copy = Env->addButton(R(0, 0, 1, 1));
    copy->deserializeAttributes(attr.get());
    EXPECT_TRUE(copy->isPushButton());
    EXPECT_TRUE(copy->isPressed());
    EXPECT_FALSE(copy->isDrawingBorder());
    EXPECT_TRUE(copy->isAlphaChannelUsed());
    EXPECT_EQ(copy->getAbsoluteRect(), R(10, 10, 110, 40));

    // A plain button writes no "Pressed" and is never pressed after reading.
    b->setIsPushButton(false);
    attr->clear();
    b->serializeAttributes(attr.get());
    EXPECT_FALSE(attr->existsAttribute("Pressed"));
    attr->addBool("Pressed", true);
    // The copy is still pressed from the first reading, so this reading has to release it as well
    // as ignore the added flag.
    copy->deserializeAttributes(attr.get());
    EXPECT_FALSE(copy->isPressed());
}

TEST_F(ButtonTest, MissingImageRectangleReadsAsAnEmptySource)
{
    auto image = texture(16, 16);
    IGUIButton* b = button();
    b->setImage(image.get());
    // The attributes hold an image but no "ImageRect".
    test::Ref<io::CAttributes> partial(new io::CAttributes);
    partial->addBool("Visible", true);
    partial->addRect("Rect", R(0, 0, 40, 40));
    partial->addTexture("Image", image.get());
    IGUIButton* copy = Env->addButton(R(0, 0, 40, 40));
    copy->deserializeAttributes(partial.get());
    forgetDraws();
    copy->draw();
    auto images = Driver->drawsOf(GUIDrawRecorder::Image);
    ASSERT_EQ(images.size(), 1u);
    // The absent rectangle is not replaced by the full 16 by 16 texture; the image is still drawn,
    // with nothing as its source.
    EXPECT_EQ(images[0].Source, R(0, 0, 0, 0));
}
