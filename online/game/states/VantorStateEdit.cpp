#include "online/game/states/VantorStateEdit.h"

#include "online/game/VantorStateHandler.h"
#include "online/game/states/VantorViewController.h"
#include "online/gles/CVantorGraphics.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/platform/VantorPlatform.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "online/text/StringManager.h"

VantorStateEdit::VantorStateEdit(VantorStateHandler* handler, char* text, VantorState* returnState)
    : VantorState(handler, true),
      m_pController(new VantorViewController(handler, text, 127, true, false, 320, 240)),
      m_szTitle("Message"), m_returnState(returnState), m_owner(returnState), m_pText(text)
{
    finishInit();
}

VantorStateEdit::VantorStateEdit(VantorStateHandler* handler, const char* title, char* text,
                                 bool password, int maxLength, bool multiLine, VantorState* owner)
    : VantorState(handler, true), m_pController(new VantorViewController(
                                      handler, text, maxLength, multiLine, password, 280, 240)),
      m_szTitle(title), m_owner(owner), m_pText(text)
{
    finishInit();
}

char* VantorStateEdit::destination() const
{
    return m_owner.get(m_pHandler) ? m_pText : nullptr;
}

void VantorStateEdit::finishInit()
{
    // The text goes back only to an owner still on the stack: one popped or
    // dropped meanwhile may be gone by the time OK is pressed.
    m_pController->setDestination([this] { return destination(); });
    m_pController->myInit();
    // This screen has its own items in place of the back and Go items: at
    // the control's sides over the background, or, over the screen beneath
    // the message editor, under the control and clear of that screen's
    // buttons at the sides.
    delete m_pMenu;
    m_pMenu = new VantorMenu(0, 0);
    int x, y, width, height;
    m_pController->landscapeBox(x, y, width, height);
    const int buttons = y + height + kFullGap + noteHeight() + kFullGap;
    const vantor::_TouchRect rects[2][2] = {{{15, 85, 60, 60}, {410, 85, 60, 60}},
                                            {{int16_t(x), int16_t(buttons), 76, 34},
                                             {int16_t(x + width - 62), int16_t(buttons), 62, 45}}};
    // Where the pictures of back and Go stand on the page.
    const int pictures[2][2] = {{12, 251}, {406, 251}};
    for (int id = 0; id < 2; ++id) {
        const vantor::_TouchRect& rect = rects[m_returnState.given() ? 1 : 0][id];
        m_pMenu->AddMenuItem(this, id, nullptr, rect);
        VantorMenuItem* item = m_pMenu->GetItemById(id);
        const int dx = m_returnState.given() ? rect.x - pictures[id][0] : 0;
        const int dy = m_returnState.given() ? rect.y - pictures[id][1] : -160;
        item->SetPic(0, 8 + id * 2, dx, dy);
        item->SetSelPic(0, 9 + id * 2, dx, dy);
        item->SetFont(3, -1);
    }
    m_bOrientation = vtr_isLandscapeRight;
}

VantorStateEdit::~VantorStateEdit()
{
    delete m_pMenu;
    m_pMenu = nullptr;
    m_pController->endInput();
    delete m_pController;
}

void VantorStateEdit::OnMenuItemClicked(int id)
{
    if (id == 1)
        m_pController->clickOK();
    else if (id == 0)
        m_pController->clickBack();
    else
        return;
    m_pHandler->PopVantorState(true);
}

bool VantorStateEdit::HandleEvent(const vantor::_event& event)
{
    return m_pMenu->HandleEvent(event);
}

bool VantorStateEdit::HandleKeyEvent(const viz::SEvent& event)
{
    return m_pController->OnKeyEvent(event);
}

void VantorStateEdit::UpdateAnimation()
{
    if (vtr_isLandscapeRight != m_bOrientation) {
        m_bOrientation = vtr_isLandscapeRight;
        m_pController->onRotateDevice();
    }
    VantorState::UpdateAnimation();
}

void VantorStateEdit::Paint()
{
    vantor::CVantorGraphics* graphics = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    VantorState* beneath = m_returnState.get(m_pHandler);
    if (!beneath) {
        if (sprite && graphics) {
            sprite->PaintFrame(graphics, 0, 0, 0, 0);
            graphics->BeginScale(0.6f, 0.6f, 480, 0);
            sprite->PaintFrame(graphics, 31, 50, -10, 0);
            graphics->EndScale();
        }
        if (CVantorFont* font = m_pHandler->GetFont(6); font && graphics && m_szTitle)
            font->DrawString(graphics, m_szTitle, 95, 60, 20);
    } else {
        beneath->Paint();
        PaintDimmed();
    }
    paintFull();
    VantorState::Paint();
}

int VantorStateEdit::noteHeight(int* width) const
{
    CVantorFont* font = m_pHandler ? m_pHandler->GetFont(6) : nullptr;
    if (!font) {
        if (width)
            *width = 0;
        return 0;
    }
    font->UpdateStringSizeEN(vantor::GetString(153, -1));
    if (width)
        *width = font->m_iWidth + 2 * kNotePad;
    return font->m_iHeight + 2 * kNotePad;
}

void VantorStateEdit::paintFull()
{
    vantor::CVantorGraphics* graphics = m_pHandler->GetGraphics();
    CVantorFont* font = m_pHandler->GetFont(6);
    if (!graphics || !font || !m_pController->full())
        return;
    // The field's limit counts bytes, not the characters the player sees:
    // the note says only that no more fits.
    int x, y, width, height;
    m_pController->landscapeBox(x, y, width, height);
    // Under the control, on a plate of its own: it reads over any screen.
    int plateWidth = 0;
    const int plateHeight = noteHeight(&plateWidth);
    const int top = y + height + kFullGap;
    graphics->m_color = kFullPlate;
    graphics->FillRect(x, top, plateWidth, plateHeight);
    font->DrawString(graphics, vantor::GetString(153, -1), x + kNotePad, top + kNotePad, 20);
}
