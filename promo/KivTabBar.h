#pragma once

#include <string>
#include <vector>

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
    static constexpr int kTabWidth = 64;
    //! A title keeps this far from its tab's sides: neighbours stand twice
    //! as far apart, clearly more than a space between words.
    static constexpr int kTitleMargin = 3;
    //! The titles' font size in points, before it shrinks to fit.
    static constexpr int kTitlePoints = 12;

    //! How the five titles stand: one scale of the titles' font for all of
    //! them, each title's lines (one or two, centred in the tab), the
    //! icons' side and where the icons and the titles begin below the
    //! bar's top.
    struct STitles
    {
        float scale = 1;
        std::vector<std::string> lines[kTabs];
        float lineHeight = 0;
        int icon = 28, iconTop = 3;
        //! The titles stand centred in this band of the bar.
        float titleTop = 31, titleArea = 17;
    };
    //! The largest single scale at which every title fits its tab on one
    //! line under a full icon, or on two lines (broken at a space, or
    //! between Japanese characters) under a smaller one, whichever reads
    //! larger; words are never broken.
    static STitles layoutTitles(const KivFont& font, const std::string titles[kTabs]);
    //! A title in two lines of the most even widths, or whole when it may
    //! not break.
    static std::vector<std::string> splitInTwo(const KivFont& font, const std::string& text);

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
    //! A tab's title in the loaded language.
    static std::string title(int index);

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
    //! The titles' layout for the current language, made when they change.
    const STitles& titles() const;

    KivTexture* m_icons[kTabs] = {};
    const KivFont* m_font = nullptr;
    mutable STitles m_titles;
    mutable std::string m_titlesKey;
    bool m_enabled = false;
    int m_selected = 0;
};
