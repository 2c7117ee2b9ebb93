#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/IEventReceiver.h"
#include "engine/Keycodes.h"
#include "engine/SEvent.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/io/IFileSystem.h"
#include "tests/support/GUIDrawRecorder.h"
#include "tests/support/Ref.h"

namespace test
{

//! One GUI event as a receiver saw it.
struct SGUINotice
{
    viz::gui::IGUIElement* Caller;
    viz::gui::IGUIElement* Element;
    viz::s32 Kind;
};

//! Keeps the GUI events it receives and answers Absorb.
class GUIEventLog : public viz::IEventReceiver
{
public:
    bool OnEvent(const viz::SEvent& event) override;
    //! The kinds received, in order.
    std::vector<viz::s32> kinds() const;

    std::vector<SGUINotice> Notices;
    int OtherEvents = 0;
    bool Absorb = false;
};

/*! A plain element that keeps the events it receives and the draws it is asked
    for; it refuses to lose or take the focus when told to, and absorbs input
    when told to. */
class TestElement : public viz::gui::IGUIElement
{
public:
    TestElement(viz::gui::IGUIEnvironment* env, viz::gui::IGUIElement* parent, viz::s32 id,
                const viz::core::rect<viz::s32>& rect);

    bool OnEvent(const viz::SEvent& event) override;
    void draw() override;
    void OnPostRender(viz::u32 timeMs) override;

    std::vector<SGUINotice> Notices;
    std::vector<viz::SEvent> Input;
    int Draws = 0;
    viz::u32 LastPostRender = 0;
    bool RefuseFocusLoss = false;
    bool RefuseFocus = false;
    bool AbsorbInput = false;
};

//! Builds user input events.
viz::SEvent mouseEvent(viz::EMOUSE_INPUT_EVENT kind, viz::s32 x, viz::s32 y, viz::f32 wheel = 0);
viz::SEvent keyEvent(viz::EKEY_CODE key, bool pressedDown = true, wchar_t ch = 0,
                     bool shift = false, bool control = false);

/*! A GUI environment over a real file system and a GUIDrawRecorder (320 × 480)
    reading it, the engine time set to 0 (and put back afterwards). */
class GUITest : public ::testing::Test
{
protected:
    GUITest();
    ~GUITest() override;

    //! An element under parent (the root when null), owned by the parent.
    TestElement* element(const viz::core::rect<viz::s32>& rect,
                         viz::gui::IGUIElement* parent = nullptr, viz::s32 id = -1);
    bool post(const viz::SEvent& event) { return Env->postEventFromUser(event); }
    bool click(viz::s32 x, viz::s32 y);
    bool press(viz::EKEY_CODE key, wchar_t ch = 0, bool shift = false, bool control = false);
    void setTime(viz::u32 ms);

    Ref<viz::io::IFileSystem> FileSystem;
    Ref<GUIDrawRecorder> Driver;
    Ref<viz::gui::CGUIEnvironment> Env;
    GUIEventLog Events;

private:
    viz::u32 SavedTime;
};

} // namespace test
