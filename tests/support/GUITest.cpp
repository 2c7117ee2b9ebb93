/*
 * Runs a real GUI environment on a recording driver, with the engine's timer set by the test.
 * Helpers build mouse and key events and post them, while GUIEventLog, as the user's receiver, and
 * TestElement note what reaches them. Their flags let a test choose whether an event is absorbed
 * or passed on.
 */
#include "tests/support/GUITest.h"

#include "engine/io/CFileSystem.h"
#include "engine/os.h"

namespace test
{

using namespace viz;

bool GUIEventLog::OnEvent(const SEvent& event)
{
    if (event.EventType == EET_GUI_EVENT)
        Notices.push_back(
            SGUINotice{event.GUIEvent.Caller, event.GUIEvent.Element, event.GUIEvent.EventType});
    else
        ++OtherEvents;
    return Absorb;
}

std::vector<s32> GUIEventLog::kinds() const
{
    std::vector<s32> out;
    for (const SGUINotice& n : Notices)
        out.push_back(n.Kind);
    return out;
}

TestElement::TestElement(gui::IGUIEnvironment* env, gui::IGUIElement* parent, s32 id,
                         const core::rect<s32>& rect)
    : IGUIElement(gui::EGUIET_ELEMENT, env, parent, id, rect)
{}

bool TestElement::OnEvent(const SEvent& event)
{
    if (event.EventType == EET_GUI_EVENT) {
        // Noted before any refusal, so refused focus changes appear in the log as well.
        Notices.push_back(
            SGUINotice{event.GUIEvent.Caller, event.GUIEvent.Element, event.GUIEvent.EventType});
        // Only the element's own focus notices can be refused; those from other callers go on to
        // the base class.
        if (event.GUIEvent.Caller == this) {
            if (event.GUIEvent.EventType == gui::EGET_ELEMENT_FOCUS_LOST && RefuseFocusLoss)
                return true;
            if (event.GUIEvent.EventType == gui::EGET_ELEMENT_FOCUSED && RefuseFocus)
                return true;
        }
    } else {
        Input.push_back(event);
        if (AbsorbInput)
            return true;
    }
    return IGUIElement::OnEvent(event);
}

void TestElement::draw()
{
    // Counts visible draws only, though the base draw is called either way.
    if (isVisible())
        ++Draws;
    IGUIElement::draw();
}

void TestElement::OnPostRender(u32 timeMs)
{
    LastPostRender = timeMs;
    IGUIElement::OnPostRender(timeMs);
}

SEvent mouseEvent(EMOUSE_INPUT_EVENT kind, s32 x, s32 y, f32 wheel)
{
    SEvent e;
    e.EventType = EET_MOUSE_INPUT_EVENT;
    e.MouseInput.X = x;
    e.MouseInput.Y = y;
    e.MouseInput.Wheel = wheel;
    e.MouseInput.Event = kind;
    return e;
}

SEvent keyEvent(EKEY_CODE key, bool pressedDown, wchar_t ch, bool shift, bool control)
{
    SEvent e;
    e.EventType = EET_KEY_INPUT_EVENT;
    e.KeyInput.Char = ch;
    e.KeyInput.Key = key;
    e.KeyInput.PressedDown = pressedDown;
    e.KeyInput.Shift = shift;
    e.KeyInput.Control = control;
    return e;
}

GUITest::GUITest()
    : FileSystem(new io::CFileSystem),
      Driver(new GUIDrawRecorder(core::dimension2d<s32>(320, 480), FileSystem.get())),
      SavedTime(os::Timer::getTime())
{
    // Set before the environment is made, so that it starts at time zero. The process-wide time
    // was saved above and is put back by the destructor.
    os::Timer::setTime(0);
    Env.reset(new gui::CGUIEnvironment(FileSystem.get(), Driver.get(), nullptr));
    Env->setUserEventReceiver(&Events);
}

GUITest::~GUITest()
{
    // The environment was given raw pointers to the driver and file system, so it goes first,
    // while both still exist.
    Env.reset();
    os::Timer::setTime(SavedTime);
}

TestElement* GUITest::element(const core::rect<s32>& rect, gui::IGUIElement* parent, s32 id)
{
    TestElement* e = new TestElement(Env.get(), parent ? parent : Env.get(), id, rect);
    // Gives up the creating reference and leaves the element to its parent; the returned pointer
    // is borrowed and must not be dropped by the caller.
    e->drop();
    return e;
}

bool GUITest::click(s32 x, s32 y)
{
    // Both results are stored before they are combined. Joining the two posts directly with ||
    // would skip the release whenever the press was absorbed.
    const bool down = post(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, x, y));
    const bool up = post(mouseEvent(EMIE_LMOUSE_LEFT_UP, x, y));
    return down || up;
}

bool GUITest::press(EKEY_CODE key, wchar_t ch, bool shift, bool control)
{
    // The release is sent even if the press was absorbed, as in click.
    const bool down = post(keyEvent(key, true, ch, shift, control));
    const bool up = post(keyEvent(key, false, ch, shift, control));
    return down || up;
}

void GUITest::setTime(u32 ms)
{
    os::Timer::setTime(ms);
}

} // namespace test
