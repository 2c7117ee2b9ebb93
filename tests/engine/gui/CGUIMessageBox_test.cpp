/*
 * Checks the message box from layout to answer: which buttons the flags create, where they and the
 * text lie, and how a click or a key release becomes one answer notice and removes the box. The
 * fixture finds the answer buttons among the children of the window and filters the answers out of
 * the recorded notices. Most cases start by clearing the environment, so that a box left from the
 * case before can't take the focus or the events. Other tests cover boxes with a modal screen,
 * without a skin, without a parent and rebuilt from attributes.
 */
#include <gtest/gtest.h>

#include "engine/gui/CGUIMessageBox.h"
#include "engine/gui/IGUIButton.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUIWidgetTest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
using test::keyEvent;
using test::SGUINotice;

// On a 640 by 480 screen the default 500 by 200 box lies wholly on screen. The
// TestFont's line is 10 high, so a one-line message makes the box 102 high.
struct MessageBoxTest : test::GUIWidgetTest
{
    MessageBoxTest() { useScreen(core::dimension2d<s32>(640, 480)); }

    IGUIWindow* box(s32 flags, bool modal = false)
    {
        return Env->addMessageBox(L"Caption", L"Sure?", modal, flags);
    }
    // The answer buttons, left to right.
    static std::vector<IGUIButton*> buttons(IGUIWindow* w)
    {
        std::vector<IGUIButton*> out;
        for (u32 i = 0; i < w->getChildren().size(); ++i) {
            IGUIElement* e = w->getChildren()[i];
            // The close button has the same type as the answers and must be left out. The maximize
            // and minimize buttons need no such test, as they have no parent and so are not among
            // the children.
            if (e->getType() == EGUIET_BUTTON && e != w->getCloseButton())
                out.push_back(static_cast<IGUIButton*>(e));
        }
        return out;
    }
    std::vector<s32> answers() const
    {
        // The filter takes a range of values, so it relies on the four answer kinds lying
        // together, with YES as the lowest and CANCEL as the highest.
        std::vector<s32> out;
        for (const SGUINotice& n : Events.Notices)
            if (n.Kind >= EGET_MESSAGEBOX_YES && n.Kind <= EGET_MESSAGEBOX_CANCEL)
                out.push_back(n.Kind);
        return out;
    }
};

} // namespace

TEST_F(MessageBoxTest, LaysOutTextAndButtons)
{
    struct Case
    {
        s32 Flags;
        std::vector<std::wstring> Captions;
        std::vector<s32> Lefts;
    };
    // Each button takes 95 pixels, 80 for itself and 15 for the gap, and the gap after the last
    // one counts when the row is centred. Two buttons start at (500 - 190) / 2 = 155 and three at
    // (500 - 285) / 2 = 107. The order is fixed as OK, Cancel, Yes, No, whatever the order of the
    // flags.
    const Case cases[] = {
        {0, {}, {}},
        {EMBF_OK, {L"OK"}, {202}},
        {EMBF_OK | EMBF_CANCEL, {L"OK", L"Cancel"}, {155, 250}},
        {EMBF_YES | EMBF_NO | EMBF_CANCEL, {L"Cancel", L"Yes", L"No"}, {107, 202, 297}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Flags);
        Env->clear();
        IGUIWindow* w = box(c.Flags);
        EXPECT_EQ(w->getType(), EGUIET_MESSAGE_BOX);
        EXPECT_STREQ(w->getText(), L"Caption");
        // Centred: left (640 - 500) / 2, top (480 - 102) / 2.
        EXPECT_EQ(w->getRelativeRect(), R(70, 189, 570, 291));
        const std::vector<IGUIButton*> answer = buttons(w);
        ASSERT_EQ(answer.size(), c.Captions.size());
        for (size_t i = 0; i < answer.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_STREQ(answer[i]->getText(), c.Captions[i].c_str());
            // The top follows from the text: it ends at 42, and 15 pixels of space give 57. The
            // button's 30 and another 15 below it make up the height of 102.
            EXPECT_EQ(answer[i]->getRelativeRect(), R(c.Lefts[i], 57, c.Lefts[i] + 80, 87));
            EXPECT_TRUE(answer[i]->isSubElement());
            EXPECT_EQ(answer[i]->getReferenceCount(), i == 0 ? 3 : 2); // the focus too
        }
        if (!answer.empty()) {
            EXPECT_EQ(Env->getFocus(), answer[0]);
        }
        // The message, wrapped, in the text area fitted to its height.
        IGUIElement* text = w->getChildren()[1];
        // The text is looked up by its position among the children, so this depends on the order
        // in which the box creates them.
        ASSERT_EQ(text->getType(), EGUIET_STATIC_TEXT);
        EXPECT_EQ(text->getRelativeRect(), R(40, 32, 460, 42));
        EXPECT_STREQ(text->getText(), L"Sure?");
        // Both buttons still exist and can be asked for, but they are detached from the window.
        EXPECT_FALSE(w->getMaximizeButton()->getParent());
        EXPECT_FALSE(w->getMinimizeButton()->getParent());
    }
}

TEST_F(MessageBoxTest, ClicksAnswerAndRemoveTheBox)
{
    struct Case
    {
        s32 Flags;
        s32 Button; // index among the answer buttons; -1 the close button
        s32 Answer;
    };
    const Case cases[] = {
        {EMBF_OK | EMBF_CANCEL, 0, EGET_MESSAGEBOX_OK},
        {EMBF_OK | EMBF_CANCEL, 1, EGET_MESSAGEBOX_CANCEL},
        {EMBF_YES | EMBF_NO, 0, EGET_MESSAGEBOX_YES},
        {EMBF_YES | EMBF_NO, 1, EGET_MESSAGEBOX_NO},
        {EMBF_OK, -1, EGET_MESSAGEBOX_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Flags << " " << c.Button);
        Env->clear();
        Events.Notices.clear();
        IGUIWindow* w = box(c.Flags);
        // The last case uses the close button of a box that offers only OK: it still answers with
        // cancel.
        IGUIButton* target = c.Button < 0 ? w->getCloseButton() : buttons(w)[c.Button];
        const core::position2d<s32> at = target->getAbsoluteRect().getCenter();
        // The answer takes the box out of the environment. This reference keeps w valid for the
        // checks below, where a count of 1 shows that nobody else holds it.
        w->grab();
        EXPECT_TRUE(click(at.X, at.Y));
        EXPECT_EQ(answers(), std::vector<s32>{c.Answer});
        // The close button's request must not get out as a plain window notice beside the cancel
        // answer.
        EXPECT_TRUE(noticesOf(EGET_ELEMENT_CLOSED).empty());
        const SGUINotice n = noticesOf(c.Answer)[0];
        EXPECT_EQ(n.Caller, w);
        EXPECT_EQ(n.Element, nullptr);
        EXPECT_EQ(w->getParent(), nullptr);
        EXPECT_EQ(w->getReferenceCount(), 1);
        w->drop();
    }
}

TEST_F(MessageBoxTest, KeysAnswerOnRelease)
{
    // Absorbed is the result expected from posting the key. In these rows a press is never
    // absorbed, and a release is absorbed just when it gives an answer.
    struct Step
    {
        EKEY_CODE Key;
        bool Down;
        bool Absorbed;
    };
    struct Case
    {
        const char* Name;
        s32 Flags;
        std::vector<Step> Steps;
        std::vector<s32> Answers;
    };
    // With the focus on the box itself; presses go on to the parent.
    const Case cases[] = {
        {"return on OK",
         EMBF_OK,
         {{KEY_RETURN, true, false}, {KEY_RETURN, false, true}},
         {EGET_MESSAGEBOX_OK}},
        {"escape to cancel",
         EMBF_OK | EMBF_CANCEL,
         {{KEY_ESCAPE, true, false}, {KEY_ESCAPE, false, true}},
         {EGET_MESSAGEBOX_CANCEL}},
        {"escape without buttons",
         0,
         {{KEY_ESCAPE, true, false}, {KEY_ESCAPE, false, true}},
         {EGET_MESSAGEBOX_CANCEL}},
        {"yes and no keys",
         EMBF_YES | EMBF_NO,
         {{KEY_KEY_N, true, false}, {KEY_KEY_N, false, true}},
         {EGET_MESSAGEBOX_NO}},
        {"any press arms every release",
         EMBF_YES | EMBF_NO,
         {{KEY_KEY_Y, true, false}, {KEY_ESCAPE, false, true}},
         {EGET_MESSAGEBOX_CANCEL}},
        {"escape cancels a pending press",
         EMBF_YES | EMBF_NO,
         {{KEY_KEY_Y, true, false}, {KEY_ESCAPE, true, false}, {KEY_KEY_Y, false, false}},
         {}},
        {"a release alone", EMBF_YES, {{KEY_KEY_Y, false, false}}, {}},
        {"return without OK",
         EMBF_YES,
         {{KEY_RETURN, true, false}, {KEY_RETURN, false, false}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Env->clear();
        Events.Notices.clear();
        IGUIWindow* w = box(c.Flags);
        // A new box puts the focus on its first answer button, which would get the keys first.
        // Moving it to the window tests the box's own key handling.
        Env->setFocus(w);
        for (const Step& s : c.Steps)
            EXPECT_EQ(post(keyEvent(s.Key, s.Down)), s.Absorbed) << s.Key << " " << s.Down;
        EXPECT_EQ(answers(), c.Answers);
        // An answered box has removed itself, while an unanswered one is still there.
        EXPECT_EQ(Env->getChildren().empty(), !c.Answers.empty());
        if (c.Answers.empty()) {
            // A key press may show its button as pressed, so a press that came to nothing must not
            // leave one looking held down.
            for (IGUIButton* b : buttons(w))
                EXPECT_FALSE(b->isPressed());
        }
    }
}

TEST_F(MessageBoxTest, ModalBoxesTakeTheirScreenAlong)
{
    IGUIWindow* w = box(EMBF_OK, true);
    IGUIElement* screen = w->getParent();
    ASSERT_EQ(screen->getType(), EGUIET_MODAL_SCREEN);
    EXPECT_EQ(Env->getFocus(), buttons(w)[0]);
    // The box was placed from the root's size, before the modal screen.
    EXPECT_EQ(w->getRelativeRect(), R(70, 189, 570, 291));
    EXPECT_TRUE(press(KEY_RETURN));
    // The modal screen was the environment's child and the box was the screen's, so an empty list
    // shows that both have gone.
    EXPECT_TRUE(Env->getChildren().empty());
    EXPECT_EQ(answers(), std::vector<s32>{EGET_MESSAGEBOX_OK});
}

TEST_F(MessageBoxTest, NeedsASkinToBeAdded)
{
    Env->setSkin(nullptr);
    // The call gives null and must leave no half-built box behind in the environment.
    EXPECT_EQ(box(EMBF_OK), nullptr);
    EXPECT_TRUE(Env->getChildren().empty());
}

TEST_F(MessageBoxTest, WithoutParentAnsweringOnlyRemoves)
{
    test::Ref<CGUIMessageBox> alone(
        new CGUIMessageBox(Env.get(), nullptr, L"text", EMBF_OK, nullptr, -1, R(0, 50, 500, 250)));
    // With no parent there is no height to centre the box in, so the top given to the constructor
    // stays.
    EXPECT_EQ(alone->getRelativeRect().UpperLeftCorner.Y, 50);
    IGUIElement* ok = nullptr;
    for (u32 i = 0; i < alone->getChildren().size(); ++i)
        if (alone->getChildren()[i]->getType() == EGUIET_BUTTON &&
            alone->getChildren()[i] != alone->getCloseButton())
            ok = alone->getChildren()[i];
    ASSERT_NE(ok, nullptr);
    SEvent clicked;
    clicked.EventType = EET_GUI_EVENT;
    clicked.GUIEvent.Caller = ok;
    clicked.GUIEvent.Element = nullptr;
    clicked.GUIEvent.EventType = EGET_BUTTON_CLICKED;
    // The box is in no element tree, so the click is handed to it directly. Answering must not use
    // up the reference held by alone, and with no parent no answer reaches the user.
    EXPECT_TRUE(alone->OnEvent(clicked));
    EXPECT_EQ(alone->getReferenceCount(), 1);
    EXPECT_TRUE(answers().empty());
}

TEST_F(MessageBoxTest, AttributesRebuildTheButtons)
{
    IGUIWindow* w = box(EMBF_OK | EMBF_CANCEL);
    test::Ref<io::CAttributes> attr(new io::CAttributes);
    w->serializeAttributes(attr.get());
    EXPECT_TRUE(attr->getAttributeAsBool("OkayButton"));
    EXPECT_TRUE(attr->getAttributeAsBool("CancelButton"));
    EXPECT_FALSE(attr->getAttributeAsBool("YesButton"));
    EXPECT_EQ(attr->getAttributeAsStringW("MessageText"), core::stringw(L"Sure?"));

    attr->setAttribute("CancelButton", false);
    attr->setAttribute("NoButton", true);
    attr->setAttribute("MessageText", L"Two\nlines");
    // The height of 10 given here does not last: the box is fitted to its text again, with the
    // left edge and the width kept. Its top becomes (480 - 112) / 2 = 184.
    attr->setAttribute("Rect", R(0, 0, 500, 10));
    w->deserializeAttributes(attr.get());
    std::vector<IGUIButton*> now = buttons(w);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_STREQ(now[0]->getText(), L"OK");
    EXPECT_STREQ(now[1]->getText(), L"No");
    // Two lines make the box 112 high, centred again.
    EXPECT_EQ(w->getRelativeRect(), R(0, 184, 500, 296));
    // Two buttons again start at 155, and the second text line moves them down by 10, from 57 to
    // 67.
    EXPECT_EQ(now[0]->getRelativeRect(), R(155, 67, 235, 97));

    // A bare list leaves no buttons and no message.
    attr->clear();
    w->deserializeAttributes(attr.get());
    EXPECT_TRUE(buttons(w).empty());
}

TEST_F(MessageBoxTest, WithoutSkinTheClassicSizesAndTextsStandIn)
{
    // The skin gets an odd button width before it is taken away. The 80 pixels found below
    // therefore come from the built-in size and not from a remembered skin.
    skin()->setSize(EGDS_BUTTON_WIDTH, 10);
    Env->setSkin(nullptr);
    // The box is constructed directly because the environment refuses to add one without a skin.
    // Its parent keeps it alive after the drop.
    CGUIMessageBox* w =
        new CGUIMessageBox(Env.get(), nullptr, L"text", EMBF_OK, Env.get(), -1, R(70, 0, 570, 200));
    w->drop();
    // No font: the text is 0 high and the box 92.
    EXPECT_EQ(w->getRelativeRect(), R(70, 194, 570, 286));
    std::vector<IGUIButton*> answer = buttons(w);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_STREQ(answer[0]->getText(), L"OK");
    // With a text height of 0 the buttons start at 32 + 15 = 47, and 47 + 30 + 15 gives the box
    // height of 92.
    EXPECT_EQ(answer[0]->getRelativeRect(), R(202, 47, 282, 77));
}
