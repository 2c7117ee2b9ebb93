#pragma once

#include <string>

struct SKivTouch;
class KivFont;
class KivGame;
class KivTexture;

//! The page's texts, chosen by the engine when a game is shown.
struct SKivPageTexts
{
    std::string title;
    std::string gameTitle;
    //! The price, or the text shown without one.
    std::string price;
    //! The 1-based position of the game in its list.
    int rank = 0;
};

//! The overlay of the carousel pages: the current game's three screenshots
//! fading in turn in a landscape or portrait frame, the buy and video
//! buttons, the header, two lines and, on the best-sellers page, the
//! ranking star; drawn over the carousel in the page's points.
class KivWhatsNewPage
{
public:
    //! What a touch asked for.
    enum E_ACTION
    {
        EA_NONE,
        EA_BUY,
        EA_VIDEO,
        EA_GAME_INFORMATION
    };

    //! Shows a game whose screenshots are loaded (null: the for-you list
    //! is empty).
    void setGame(KivGame* game, double now);
    //! Blanks both screenshot views until the next game.
    void grayScreen();
    void show();
    void hide();
    //! The back button shows from the browsing state on.
    void enableBackButton() { m_backShown = true; }
    //! The rotation: every 4 s the next screenshot, fading in over the first
    //! second and out over the last.
    void changeScreen(double now);

    //! The images (the window file's, in its order, not owned); the star
    //! shows on the page with view id 0 only.
    void paint(KivTexture* const* images, int viewId, const KivFont& font) const;
    void setTexts(const SKivPageTexts& texts) { m_texts = texts; }
    const SKivPageTexts& texts() const { return m_texts; }
    //! A release on a button, or a touch beginning on the screenshot.
    E_ACTION hit(const SKivTouch& touch) const;

    KivGame* currentGame() const { return m_currentGame; }
    int currentScreenshot() const { return m_currentScreenshot; }
    bool isLoading() const { return m_isLoading; }
    //! The screenshot view shown (landscape or portrait) and its opacity.
    bool showsLandscape() const { return !m_landscape.hidden; }
    float screenshotOpacity() const;

private:
    struct SView
    {
        //! The screenshot index shown, -1 none; the picture is looked up at
        //! each paint, as the game may release and reload it.
        int shot = -1;
        float opacity = 1;
        bool hidden = true;
    };
    SView& viewFor(int screenshot);

    KivGame* m_currentGame = nullptr;
    int m_currentScreenshot = 0;
    double m_lastChange = 0;
    bool m_isLoading = false;
    bool starShowed = false;
    float m_buttonsOpacity = 0;
    bool m_decorShown = false;
    bool m_backShown = false;
    SView m_landscape, m_portrait;
    SKivPageTexts m_texts;
};
