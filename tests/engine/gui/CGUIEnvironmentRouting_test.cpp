#include <gtest/gtest.h>

#include <vector>

#include "engine/CVizFactory.h"
#include "engine/SEvent.h"
#include "engine/ViriroreDevice.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEditBox.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/CGUIListBox.h"
#include "engine/gui/IGUIWindow.h"
#include "engine/os.h"
#include "engine/scene/CSceneManager.h"
#include "engine/viz.h"
#include "tests/support/GUITest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
using test::keyEvent;
using test::mouseEvent;

// A scene manager that keeps the user input that reaches it.
class CInputScene : public scene::CSceneManager
{
public:
    CInputScene(video::IVideoDriver* driver, io::IFileSystem* fs, ICursorControl* cc,
                IGUIEnvironment* gui, std::vector<SEvent>& seen)
        : CSceneManager(driver, fs, cc, nullptr, gui), Seen(seen)
    {}
    bool postEventFromUser(const SEvent& event) override
    {
        Seen.push_back(event);
        return CSceneManager::postEventFromUser(event);
    }
    std::vector<SEvent>& Seen;
};

// The engine's own factory, with the scene manager above.
class CInputSceneFactory : public CVizFactory
{
public:
    scene::ISceneManager* createSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs,
                                             ICursorControl* cc, IGUIEnvironment* gui) override
    {
        return VIZ_NEW CInputScene(driver, fs, cc, gui, Seen);
    }
    std::vector<SEvent> Seen;
};

/* A null device of 320 by 480 whose user receiver logs the GUI events, with a
   window holding a button, an edit box and a list box whose tab orders run
   list box, edit box, button. */
class GUIRouting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SavedTime = os::Timer::getTime();
        CVizFactory::s_instance = &Factory;
        SViriroreCreationParameters params;
        params.DriverType = video::EDT_NULL;
        params.WindowSize = core::dimension2d<s32>(320, 480);
        params.EventReceiver = &User;
        Device = createDeviceEx(params);
        CVizFactory::s_instance = nullptr;
        ASSERT_NE(Device, nullptr);
        os::Timer::setTime(0);

        IGUIEnvironment* env = Device->getGUIEnvironment();
        Window = env->addWindow(R(10, 10, 310, 300), false, L"Kitchen");
        Button = env->addButton(R(20, 40, 120, 70), Window, 1, L"Cook");
        Edit = env->addEditBox(L"", R(20, 80, 200, 100), true, Window, 2);
        List = env->addListBox(R(20, 110, 200, 200), Window, 3);
        for (const wchar_t* item : {L"salt", L"pepper", L"thyme"})
            List->addItem(item);
        List->setTabOrder(1);
        Edit->setTabOrder(2);
        Button->setTabOrder(3);
    }
    void TearDown() override
    {
        if (Device)
            Device->drop();
        os::Timer::setTime(SavedTime);
    }

    bool post(const SEvent& event) { return Device->postEventFromUser(event); }
    void click(s32 x, s32 y)
    {
        post(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, x, y));
        post(mouseEvent(EMIE_LMOUSE_LEFT_UP, x, y));
    }
    void press(EKEY_CODE key, wchar_t ch = 0, bool shift = false)
    {
        post(keyEvent(key, true, ch, shift));
        post(keyEvent(key, false, ch, shift));
    }
    IGUIElement* focus() { return Device->getGUIEnvironment()->getFocus(); }
    // The user's notices of what was done, leaving focus and hover aside.
    std::vector<s32> actions() const
    {
        std::vector<s32> out;
        for (const test::SGUINotice& n : User.Notices)
            if (n.Kind > EGET_ELEMENT_CLOSED)
                out.push_back(n.Kind);
        return out;
    }

    CInputSceneFactory Factory;
    test::GUIEventLog User;
    ViriroreDevice* Device = nullptr;
    IGUIWindow* Window = nullptr;
    IGUIButton* Button = nullptr;
    IGUIEditBox* Edit = nullptr;
    IGUIListBox* List = nullptr;
    u32 SavedTime = 0;
};

} // namespace

TEST_F(GUIRouting, ScriptedMouseAndKeysReachWidgetsReceiverAndScene)
{
    // Widgets are placed inside the window at (10, 10).
    const core::position2d<s32> button(80, 65), edit(100, 100);
    const s32 rowHeight = static_cast<CGUIListBox*>(List)->getItemHeight();
    const core::position2d<s32> pepper(60, List->getAbsoluteRect().UpperLeftCorner.Y +
                                               rowHeight * 3 / 2);

    click(button.X, button.Y); // a press moves the focus
    EXPECT_EQ(focus(), Button);
    click(pepper.X, pepper.Y);
    EXPECT_EQ(focus(), List);
    EXPECT_EQ(List->getSelected(), 1);
    click(edit.X, edit.Y);
    EXPECT_EQ(focus(), Edit);
    press(static_cast<EKEY_CODE>(79), L'o');
    press(static_cast<EKEY_CODE>(75), L'k');
    press(KEY_RETURN, L'\r');
    EXPECT_STREQ(Edit->getText(), L"ok");
    EXPECT_EQ(actions(), (std::vector<s32>{EGET_BUTTON_CLICKED, EGET_LISTBOX_CHANGED,
                                           EGET_EDITBOX_ENTER}));
    const size_t sceneAfterClicks = Factory.Seen.size();

    // Tab follows the orders inside the window, wrapping; Shift+Tab goes back.
    struct Step
    {
        bool Shift;
        IGUIElement* Next;
    };
    const Step steps[] = {{false, Button}, {false, List}, {false, Edit}, {true, List},
                          {true, Button}};
    for (const Step& s : steps) {
        EXPECT_TRUE(post(keyEvent(KEY_TAB, true, 0, s.Shift)));
        EXPECT_EQ(focus(), s.Next);
    }
    EXPECT_EQ(Factory.Seen.size(), sceneAfterClicks); // the GUI absorbed all of that

    // A modal message box keeps the focus inside and answers on Return.
    IGUIEnvironment* env = Device->getGUIEnvironment();
    IGUIWindow* box = env->addMessageBox(L"Burnt", L"Start again?");
    ASSERT_NE(box, nullptr);
    IGUIElement* modal = box->getParent();
    EXPECT_EQ(modal->getType(), EGUIET_MODAL_SCREEN);
    IGUIElement* ok = focus();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getParent(), box);
    EXPECT_TRUE(post(keyEvent(KEY_TAB, true, 0, false, true))); // Ctrl+Tab to the window
    EXPECT_EQ(focus(), ok);
    EXPECT_FALSE(env->setFocus(Edit));
    EXPECT_EQ(focus(), ok);
    click(edit.X, edit.Y); // lands on the screen, which takes the focus itself
    click(button.X, button.Y);
    EXPECT_EQ(focus(), modal);
    EXPECT_EQ(actions().size(), 3u); // nothing behind the screen was clicked
    const core::position2d<s32> title = box->getAbsoluteRect().UpperLeftCorner;
    click(160, title.Y + 5); // its title bar, in the middle of the screen
    EXPECT_EQ(focus(), box);
    press(KEY_RETURN, L'\r');
    EXPECT_EQ(actions(), (std::vector<s32>{EGET_BUTTON_CLICKED, EGET_LISTBOX_CHANGED,
                                           EGET_EDITBOX_ENTER, EGET_MESSAGEBOX_OK}));
    ASSERT_EQ(env->getRootGUIElement()->getChildren().size(), 1u); // box and screen are gone
    EXPECT_STREQ(Edit->getText(), L"ok");
    EXPECT_EQ(Factory.Seen.size(), sceneAfterClicks);

    // What no element absorbs goes on to the scene manager, after the user.
    const size_t userInputBefore = static_cast<size_t>(User.OtherEvents);
    click(5, 400); // empty space: the focus goes
    EXPECT_EQ(focus(), nullptr);
    press(KEY_F1);
    post(mouseEvent(EMIE_MOUSE_WHEEL, 5, 400, 1.f));
    ASSERT_EQ(Factory.Seen.size(), sceneAfterClicks + 5);
    const std::vector<SEvent> tail(Factory.Seen.end() - 5, Factory.Seen.end());
    EXPECT_EQ(tail[0].MouseInput.Event, EMIE_LMOUSE_PRESSED_DOWN);
    EXPECT_EQ(tail[2].KeyInput.Key, KEY_F1);
    EXPECT_EQ(tail[4].MouseInput.Event, EMIE_MOUSE_WHEEL);
    EXPECT_EQ(static_cast<size_t>(User.OtherEvents), userInputBefore + 5);
}
