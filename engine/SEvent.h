#pragma once

#include "engine/vizTypes.h"

namespace viz
{

namespace gui
{
class IGUIElement;
}

//! What an engine event is about.
enum EEVENT_TYPE
{
    EET_GUI_EVENT = 0,
    EET_MOUSE_INPUT_EVENT = 1,
    EET_KEY_INPUT_EVENT = 2
};

//! Kinds of mouse input.
enum EMOUSE_INPUT_EVENT
{
    EMIE_LMOUSE_PRESSED_DOWN = 0,
    EMIE_RMOUSE_PRESSED_DOWN = 1,
    EMIE_MMOUSE_PRESSED_DOWN = 2,
    EMIE_LMOUSE_LEFT_UP = 3,
    EMIE_RMOUSE_LEFT_UP = 4,
    EMIE_MMOUSE_LEFT_UP = 5,
    EMIE_MOUSE_MOVED = 6,
    EMIE_MOUSE_WHEEL = 7
};

//! An engine event: a GUI notice, mouse input or key input. Other event types
//! are passed on untouched by whoever does not know them.
struct SEvent
{
    //! An element tells another of something that happened to it.
    struct SGUIEvent
    {
        gui::IGUIElement* Caller;
        //! A second element concerned, or null.
        gui::IGUIElement* Element;
        //! The GUI event kind.
        s32 EventType;
    };

    struct SMouseInput
    {
        //! Cursor position in screen pixels.
        s32 X;
        s32 Y;
        //! Wheel movement, signed.
        f32 Wheel;
        //! An EMOUSE_INPUT_EVENT; further kinds are passed on.
        s32 Event;
    };

    struct SKeyInput
    {
        //! The character the key gives, 0 when none.
        wchar_t Char;
        //! Engine key-code number (37 to 40 the arrow keys, 65 to 90 the letters).
        s32 Key;
        //! True on press, false on release.
        bool PressedDown;
        bool Shift;
        bool Control;
    };

    //! An EEVENT_TYPE, or another kind that only its receivers know.
    s32 EventType;
    union
    {
        SGUIEvent GUIEvent;
        SMouseInput MouseInput;
        SKeyInput KeyInput;
    };
};

} // namespace viz
