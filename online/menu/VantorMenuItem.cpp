/*
 * Holds one button's state and paints it: picture first, then title. The item owns its title copy
 * and its two picture records, while the observer is only referred to and gets the item's id on a
 * click. The highlight flag, set from outside, chooses between the pictures.
 */
#include "online/menu/VantorMenuItem.h"

#include "online/game/VantorStateHandler.h"
#include "online/portable/VantorPortable.h"
#include "online/service/CorvixObserver.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"

namespace
{

char* copyOf(const char* text)
{
    return text ? vantor::QV_API_STRNEW(text) : nullptr;
}

//! The picture's place is its own: the frames carry their position on the
//! screen, and an item that shares a frame with others names where it goes.
void paintPicture(VantorStateHandler* handler, const VantorMenuItem::SPicture& picture)
{
    if (CVantorASprite* sprite = handler->GetASprite(picture.sprite))
        sprite->PaintFrame(handler->GetGraphics(), picture.frame, picture.x, picture.y, 0);
}

// A negative sprite or frame switches a picture off without removing its record.
bool drawable(const VantorMenuItem::SPicture* picture)
{
    return picture && picture->sprite >= 0 && picture->frame >= 0;
}

} // namespace

// The title starts at the middle of the rectangle: one of 63 by 45 gives the offset (31, 22) and a
// wrap width of 65.
VantorMenuItem::VantorMenuItem(CorvixObserver* observer, int id, const vantor::_TouchRect& rect,
                               const char* title)
    : m_rect(rect), m_pObserver(observer), m_szTitle(copyOf(title)), m_iTitleX(rect.width / 2),
      m_iTitleY(rect.height / 2), m_iTitleWidth(rect.width + 2), m_iId(id)
{}

VantorMenuItem::~VantorMenuItem()
{
    delete[] m_szTitle;
    delete m_pPic;
    delete m_pSelPic;
}

void VantorMenuItem::OnClicked()
{
    if (m_pObserver)
        m_pObserver->OnMenuItemClicked(m_iId);
}

// Ignored while hidden, and SetVisible(true) enables the item, so a visible but disabled item
// needs SetVisible first and SetEnable(false) after it.
void VantorMenuItem::SetEnable(bool enable)
{
    if (m_bVisible)
        m_bEnable = enable;
}

void VantorMenuItem::SetVisible(bool visible)
{
    m_bVisible = visible;
    m_bEnable = visible;
}

void VantorMenuItem::SetFont(int font, int lineSpacing)
{
    if (font < 0)
        return;
    m_iFont = font;
    m_iTitleLineSpacing = lineSpacing;
}

// The position is relative to the rectangle's top left corner, which Repaint adds.
void VantorMenuItem::SetTitlePos(int x, int y, int anchor, int width)
{
    m_iTitleX = x;
    m_iTitleY = y;
    m_iTitleAnchor = anchor;
    if (width > 0)
        m_iTitleWidth = width;
}

// A null title keeps the old one. The old copy is freed first, so title must not be the item's own
// m_szTitle.
void VantorMenuItem::SetTitle(const char* title)
{
    if (!title)
        return;
    delete[] m_szTitle;
    m_szTitle = copyOf(title);
}

// The record is created at the first call and overwritten by later ones; the destructor frees it.
void VantorMenuItem::SetPic(int sprite, int frame, int x, int y)
{
    if (!m_pPic)
        m_pPic = new SPicture;
    *m_pPic = {sprite, frame, x, y};
}

void VantorMenuItem::SetSelPic(int sprite, int frame, int x, int y)
{
    if (!m_pSelPic)
        m_pSelPic = new SPicture;
    *m_pSelPic = {sprite, frame, x, y};
}

void VantorMenuItem::Repaint(VantorStateHandler* handler)
{
    if (!m_bVisible || !handler)
        return;
    // A highlighted item without a drawable pressed picture falls back to the normal one.
    if (m_bHighlight && drawable(m_pSelPic))
        paintPicture(handler, *m_pSelPic);
    else if (drawable(m_pPic))
        paintPicture(handler, *m_pPic);
    CVantorFont* font = m_szTitle ? handler->GetFont(m_iFont) : nullptr;
    if (!font)
        return;
    // The font belongs to the handler and may serve other items, so its spacing is put back after
    // drawing.
    const int spacing = font->GetLineSpacing();
    if (m_iTitleLineSpacing >= 0)
        font->SetLineSpacing(m_iTitleLineSpacing);
    font->InitPage(m_szTitle, m_iTitleWidth);
    font->DrawPage(handler->GetGraphics(), m_szTitle, m_rect.x + m_iTitleX, m_rect.y + m_iTitleY,
                   m_iTitleAnchor, 0);
    font->SetLineSpacing(spacing);
}
