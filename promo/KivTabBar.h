#pragma once

struct SKivTouch;
class KivFont;
class KivTexture;

//! The promotion's tab bar: five tabs in the bottom 49 points of the
//! portrait page (best sellers, for you, what's new, catalogue, review),
//! each an icon of the "window" pack over its title, the catalogue's with a
//! badge.
class KivTabBar
{
public:
    static constexpr int kHeight = 49;
    static constexpr int kTabs = 5;

    //! The icons (not owned; null draws none), in tab order.
    void setIcons(KivTexture* const icons[kTabs]);
    //! The font of the tabs' titles (not owned; null draws none).
    void setFont(const KivFont* font) { m_font = font; }
    //! Tabs take touches only while enabled.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }
    int selected() const { return m_selected; }
    void select(int index);
    //! The selected screen's view id: 0 BS, 4 FY, 1 WN, 2 catalogue, 3 review.
    int viewId() const;

    //! A touch inside the bar is the bar's: a release on an enabled tab
    //! selects it. False for touches above the bar.
    bool handleTouch(const SKivTouch& touch);
    //! The bar over the page, in three layers: its background, a tab's
    //! icon and title, then the badge, which shows the count when above 0.
    //! Each layer sets the page's projection itself: the review form's
    //! inputs draw through the engine's driver in between.
    void paintBar() const;
    void paintIcon(int index) const;
    void paintBadge(int badge) const;

private:
    KivTexture* m_icons[kTabs] = {};
    const KivFont* m_font = nullptr;
    bool m_enabled = false;
    int m_selected = 0;
};
