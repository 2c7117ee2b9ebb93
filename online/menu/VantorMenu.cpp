/*
 * Turns touch events into one selected item and a click on it. HandleEvent selects on a press or
 * move and may click on the release; Update counts how long the selection has stood and delivers
 * the click that a quick tap still owes. Both work on m_iSelected, m_iFrameCounter and
 * m_bPressing, and both end in click, which clears the selection before it calls the observer.
 */
#include "online/menu/VantorMenu.h"

#include "online/menu/VantorMenuItem.h"

bool (*VantorMenu::s_hearsClick)(const CorvixObserver* observer) = nullptr;

VantorMenu::VantorMenu(int x, int y) : m_iX(x), m_iY(y)
{}

VantorMenu::~VantorMenu()
{
    RemoveAll();
}

// The menu owns the new item until RemoveAll deletes it. Slots fill from 0 in the order of the
// calls.
void VantorMenu::AddMenuItem(CorvixObserver* observer, int id, const char* title,
                             const vantor::_TouchRect& rect)
{
    if (m_iItemCount >= kMaxItems)
        return;
    vantor::_TouchRect moved = rect;
    moved.x = static_cast<int16_t>(rect.x + m_iX);
    moved.y = static_cast<int16_t>(rect.y + m_iY);
    m_pItems[m_iItemCount++] = new VantorMenuItem(observer, id, moved, title);
}

VantorMenuItem* VantorMenu::GetItem(int slot) const
{
    return slot >= 0 && slot < kSlots ? m_pItems[slot] : nullptr;
}

// If several items share an id, the one in the lowest slot is returned.
VantorMenuItem* VantorMenu::GetItemById(int id) const
{
    for (VantorMenuItem* item : m_pItems) {
        if (item && item->GetId() == id)
            return item;
    }
    return nullptr;
}

void VantorMenu::RemoveAll()
{
    for (VantorMenuItem*& item : m_pItems) {
        delete item;
        item = nullptr;
    }
    m_iItemCount = 0;
    m_iSelected = -1;
    m_iFrameCounter = -1;
    m_bPressing = false;
}

// Needs a selected, non-null item, which both callers check. When s_hearsClick refuses, the
// selection is cleared all the same and the click is dropped.
void VantorMenu::click()
{
    VantorMenuItem* item = m_pItems[m_iSelected];
    item->m_bHighlight = false;
    m_iSelected = -1;
    m_iFrameCounter = -1;
    if (s_hearsClick && !s_hearsClick(item->m_pObserver))
        return;
    // The observer may clear the menu while it hears the click.
    item->OnClicked();
}

bool VantorMenu::Update()
{
    if (m_iSelected < 0 || !m_pItems[m_iSelected])
        return false;
    // Counted from -1, the seventh update reaches 6, the first value past the limit of 5.
    ++m_iFrameCounter;
    if (m_bPressing || m_iFrameCounter <= 5)
        return false;
    click();
    return true;
}

// Acts only while a press is going on; after a lift, a click that waits for Update stays due.
bool VantorMenu::cancelPress()
{
    if (!m_bPressing)
        return false;
    m_bPressing = false;
    VantorMenuItem* item = m_iSelected >= 0 ? m_pItems[m_iSelected] : nullptr;
    if (item)
        item->m_bHighlight = false;
    m_iSelected = -1;
    m_iFrameCounter = -1;
    return item != nullptr;
}

bool VantorMenu::HandleEvent(const vantor::_event& event)
{
    const vantor::_TouchPoint point = {event.x, event.y};
    if (event.kind == 4)
        return cancelPress();
    if (event.kind == 2) {
        m_bPressing = false;
        if (m_iSelected < 0 || !m_pItems[m_iSelected])
            return false;
        if (!m_pItems[m_iSelected]->GetRect().Contain(point))
            return false;
        if (m_iFrameCounter > 5)
            click();
        return true;
    }
    if (event.kind != 1 && event.kind != 3)
        return false;
    // The selection is made anew from this point, so a move off the items leaves none selected.
    m_iSelected = -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        VantorMenuItem* item = m_pItems[slot];
        if (!item)
            continue;
        item->m_bHighlight = false;
        if (item->GetRect().Contain(point) && item->IsEnable()) {
            // Where items overlap, the later slot takes over and the earlier one loses its
            // highlight.
            if (m_iSelected >= 0)
                m_pItems[m_iSelected]->m_bHighlight = false;
            m_iSelected = slot;
            item->m_bHighlight = true;
            m_bPressing = true;
        }
    }
    return m_iSelected >= 0;
}

void VantorMenu::Repaint(VantorStateHandler* handler)
{
    for (VantorMenuItem* item : m_pItems) {
        if (item)
            item->Repaint(handler);
    }
}
