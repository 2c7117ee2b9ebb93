#pragma once

#include "online/menu/VantorTouch.h"

class CorvixObserver;
class VantorStateHandler;

//! One button of a touch menu: its touch area, a title drawn with one of the
//! main object's fonts, and a picture and a pressed picture from a sprite.
class VantorMenuItem
{
public:
    //! A sprite frame painted at (x, y) of the screen, whatever the item's
    //! rectangle.
    struct SPicture
    {
        int sprite;
        int frame;
        int x;
        int y;
    };

    VantorMenuItem(CorvixObserver* observer, int id, const vantor::_TouchRect& rect,
                   const char* title);
    ~VantorMenuItem();
    VantorMenuItem(const VantorMenuItem&) = delete;
    VantorMenuItem& operator=(const VantorMenuItem&) = delete;

    //! Reports the click to the observer.
    void OnClicked();
    const vantor::_TouchRect& GetRect() const { return m_rect; }
    int GetId() const { return m_iId; }
    bool IsEnable() const { return m_bEnable; }
    //! Only while the item is visible.
    void SetEnable(bool enable);
    //! Also enables or disables it.
    void SetVisible(bool visible);
    //! Ignored for a font below 0; a spacing of -1 keeps the font's.
    void SetFont(int font, int lineSpacing);
    //! The width changes only when above 0.
    void SetTitlePos(int x, int y, int anchor, int width);
    void SetTitle(const char* title);
    void SetPic(int sprite, int frame, int x, int y);
    void SetSelPic(int sprite, int frame, int x, int y);
    void Repaint(VantorStateHandler* handler);

    vantor::_TouchRect m_rect;
    CorvixObserver* m_pObserver;
    char* m_szTitle = nullptr;
    int m_iTitleX;
    int m_iTitleY;
    int m_iTitleAnchor = 3;
    int m_iTitleWidth;
    bool m_bHighlight = false;
    bool m_bEnable = true;
    bool m_bVisible = true;
    int m_iId;
    int m_iFont = 2;
    int m_iTitleLineSpacing = -1;
    SPicture* m_pPic = nullptr;
    SPicture* m_pSelPic = nullptr;
};
