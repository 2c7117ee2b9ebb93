#pragma once

#include "online/menu/VantorTouch.h"

class CVantorASprite;
class CVantorFont;
class VantorState;
namespace vantor
{
class CVantorGraphics;
class CVantorImage;
} // namespace vantor

//! What the screens ask of the main object: the stack of screens, the end
//! of the section, and the fonts, sprites and graphics they draw with.
class VantorStateHandler
{
public:
    //! False when the stack is full (19 screens); the screen then stays the
    //! caller's until the main object cleans it up.
    virtual bool PushVantorState(VantorState* state) = 0;
    //! False on an empty stack; the popped screen lives until the next frame.
    virtual bool PopVantorState(bool switchState) = 0;
    virtual VantorState* GetCurState() = 0;
    virtual void TerminateGame() = 0;
    //! Fills the screen with opaque black.
    virtual void ClearScreen() = 0;
    //! Fonts 0 to 13.
    virtual CVantorFont* GetFont(int index) = 0;
    virtual vantor::CVantorGraphics* GetGraphics() = 0;
    //! Sprites 0 ("menu") and 1 ("flag").
    virtual CVantorASprite* GetASprite(int index) = 0;
    //! Fills the rectangle in opaque blue.
    virtual void DrawButton(const vantor::_TouchRect& rect) = 0;
    virtual void DrawImage(const vantor::CVantorImage* image, int x, int y, int anchor) = 0;
    //! True while the screen is on the stack: not popped, dropped or deleted
    //! (the address alone is compared).
    virtual bool IsOnStack(const VantorState* state) const = 0;

protected:
    ~VantorStateHandler() = default;
};
