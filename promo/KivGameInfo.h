#pragma once

#include <string>
#include <vector>

#include "promo/KivPoints.h"

struct SKivTouch;
class KivFont;
class KivGame;
class KivTexture;

//! The game information page: one promoted game in detail (icon with its
//! reflection, name, rating stars, review count, video and buy buttons with
//! the price) over a scrolled description and the game's first screenshot.
//! It is pushed over the catalogue or a carousel page and popped by its
//! back button; the full or the free edition shows by the catalogue's list.
class KivGameInfo
{
public:
    enum E_ACTION
    {
        EA_NONE,
        EA_BACK,
        EA_BUY,
        EA_VIDEO
    };
    using SBox = SKivBox;

    static constexpr float kViewHeight = 440;
    static constexpr float kScrollTop = 160;
    //! The description's font size against the font's own 14.
    static constexpr float kDescriptionScale = 12.0f / 14.0f;

    KivGameInfo() = default;
    ~KivGameInfo();
    KivGameInfo(const KivGameInfo&) = delete;
    KivGameInfo& operator=(const KivGameInfo&) = delete;

    //! The origin tag passed on to the links (at most 11 characters).
    void setFrom(const char* tag);
    const std::string& from() const { return m_currentFrom; }
    //! Fills the page with the game's full edition (or its free one) and
    //! remembers the page to return to; scrolled back to the top.
    void setGame(KivGame* game, int gotHereFrom, bool newPrice, bool leftSelected,
                 const KivFont& font);
    //! The game's first screenshot came (or went): the page lays it out.
    void screenshotChanged();
    //! Shows the page (pushed) or hides it (popped, the indicator stopped).
    void push()
    {
        m_shown = true;
        m_pressed = m_dragged = false;
    }
    void popToPreviousView();
    bool shown() const { return m_shown; }
    KivGame* game() const { return m_game; }
    int gotHereFrom() const { return m_gotHereFrom; }

    //! The buttons: the spinner shows unless the engine is in its test mode,
    //! then the game's link opens with the origin tag.
    void openBuyLink(bool testMode);
    void openVideoLink(bool testMode);
    void stopLoadingAnimation() { m_activity = false; }
    bool activity() const { return m_activity; }

    // What the page shows (by edition).
    const std::string& name() const { return m_name; }
    const SBox& nameBox() const { return m_nameBox; }
    int nameLines() const { return m_nameLines; }
    int rating() const { return m_rating; }
    bool ratingShown() const { return m_ratingShown; }
    const std::string& reviewText() const { return m_reviewText; }
    const std::string& buyText() const { return m_buyText; }
    const std::string& description() const { return m_description; }
    KivTexture* icon() const { return m_icon; }
    int reflectionHeight() const { return m_reflectionHeight; }
    //! The description's frame and the screenshot's, in the scroll view.
    const SBox& descriptionBox() const { return m_descriptionBox; }
    const SBox& screenshotBox() const { return m_screenshotBox; }
    float contentHeight() const { return m_contentHeight; }
    float scroll() const { return m_scroll; }

    //! The window file's images, in its order (not owned).
    void paint(KivTexture* const* images, const KivFont& font) const;
    //! Drags scroll the description; a release on a button names it (the
    //! back button pops the page).
    E_ACTION handleTouch(const SKivTouch& touch);

private:
    void paintReflection() const;

    KivGame* m_game = nullptr;
    int m_gotHereFrom = -1;
    std::string m_currentFrom;
    bool m_paramNewPrice = false;
    bool m_shown = false;
    bool m_activity = false;
    bool m_pressed = false;
    bool m_dragged = false;
    float m_scroll = 0;

    std::string m_name, m_reviewText, m_buyText, m_description;
    std::vector<std::string> m_nameRows, m_descriptionRows;
    SBox m_nameBox = {90, 55, 200, 48};
    int m_nameLines = 1;
    int m_rating = 0;
    bool m_ratingShown = false;
    KivTexture* m_icon = nullptr;
    KivTexture* m_screenshot = nullptr;
    int m_reflectionHeight = 0;
    SBox m_descriptionBox = {0, 5, 320, 400};
    SBox m_screenshotBox = {};
    float m_contentHeight = 0;
};
