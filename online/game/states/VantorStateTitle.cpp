/*
 * Shows a plain title screen whose single menu item is built once in the constructor, while each
 * paint clears the screen, draws a heading and a text page, and then hands over to the base class.
 */
#include "online/game/states/VantorStateTitle.h"

#include "online/game/VantorStateHandler.h"
#include "online/gles/CVantorGraphics.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "online/text/StringManager.h"

VantorStateTitle::VantorStateTitle(VantorStateHandler* handler) : VantorState(handler, false)
{
    CVantorASprite* sprite = handler->GetASprite(0);
    // Frame 8 is also the item's normal picture, so the rectangle fits it; without a sprite both
    // sizes are 0.
    const int16_t width = int16_t(sprite ? sprite->GetFrameWidth(8) : 0);
    const int16_t height = int16_t(sprite ? sprite->GetFrameHeight(8) : 0);
    // This screen has its own items in place of the back and Go items.
    delete m_pMenu;
    m_pMenu = new VantorMenu(0, 0);
    m_pMenu->AddMenuItem(this, 0, vantor::GetString(0, -1), {12, 251, width, height});
    VantorMenuItem* back = m_pMenu->GetItem(0);
    back->SetFont(3, 0);
    back->SetPic(0, 8, 0, 0);
    back->SetSelPic(0, 9, 0, 0);
    // The title starts at x = width, just right of the picture.
    back->SetTitlePos(width, 0, 24, 0);
}

void VantorStateTitle::Paint()
{
    m_pHandler->ClearScreen();
    vantor::CVantorGraphics* graphics = m_pHandler->GetGraphics();
    // Each font is checked separately, so a missing one drops only its own text.
    if (CVantorFont* title = m_pHandler->GetFont(1))
        title->DrawString(graphics, "KestruneLive", 240, 80, 3);
    if (CVantorFont* text = m_pHandler->GetFont(3)) {
        text->InitPage(vantor::GetString(1, -1), 400);
        text->DrawPage(graphics, vantor::GetString(1, -1), 240, 150, 3, 0);
    }
    // Comes last, so that ClearScreen cannot wipe what the base class draws.
    VantorState::Paint();
}
