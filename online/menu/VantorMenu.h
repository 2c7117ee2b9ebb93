#pragma once

#include "online/menu/VantorTouch.h"

class CorvixObserver;
class VantorMenuItem;
class VantorStateHandler;

//! A touch menu of at most nine items. A press or move selects the enabled
//! item under the finger (the highest slot wins); lifting the finger on it
//! clicks it once the selection has been shown for more than 5 updates,
//! else the update that counts past 5 clicks it. A cancel ends a press
//! without a click.
class VantorMenu
{
public:
    static constexpr int kSlots = 10;
    static constexpr int kMaxItems = 9;

    VantorMenu(int x, int y);
    ~VantorMenu();
    VantorMenu(const VantorMenu&) = delete;
    VantorMenu& operator=(const VantorMenu&) = delete;

    //! Adds an item with the rectangle moved by the menu's position; ignored
    //! once nine items exist.
    void AddMenuItem(CorvixObserver* observer, int id, const char* title,
                     const vantor::_TouchRect& rect);
    VantorMenuItem* GetItem(int slot) const;
    VantorMenuItem* GetItemById(int id) const;
    void RemoveAll();
    //! The deferred click; true when it clicked.
    bool Update();
    bool HandleEvent(const vantor::_event& event);
    void Repaint(VantorStateHandler* handler);

    //! Whether an observer may still hear a click: only the screen on top
    //! does, not one covered, popped or dropped. Unset, every click goes
    //! through.
    static bool (*s_hearsClick)(const CorvixObserver* observer);

    int m_iFrameCounter = -1;
    int m_iX;
    int m_iY;
    VantorMenuItem* m_pItems[kSlots] = {};
    int m_iItemCount = 0;
    int m_iSelected = -1;
    bool m_bPressing = false;

private:
    void click();
    //! Ends the press going on, if any, without a click; whether an item was
    //! pressed.
    bool cancelPress();
};
