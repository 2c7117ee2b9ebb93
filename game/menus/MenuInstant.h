#pragma once

#include <string>
#include <vector>

#include "game/menus/MenuBase.h"

namespace swfplayer
{
class character;
}

//! The text cut at every separator: each piece before a separator, then
//! the rest after the last one (maybe empty); no separator gives nothing.
std::vector<std::string> str_split(const std::string& text, char separator);

//! Instant play: the recipes of the unlocked levels on a strip of icons
//! 90 pixels apart that the player drags or flings; the strip glides, then
//! snaps with one recipe in front, whose picture, scene, texts, medal and
//! best score the panel shows. A tap on an icon brings its recipe in front.
//! "Next" plays it.
class MenuInstant : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuInstant; }

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
    void onResume(const OP* op) override;
    void onUpdate(long frameTime) override;
    //! The strip is laid out again, as when the menu resumes.
    void onSaveReplaced() override { onResume(nullptr); }
    void onPreloadAllText() override;
    void onPreloadExternalTextures() override;

    void addRecipe(const std::string& name, int rank);
    //! Places the strip, kept between m_minX and m_maxX, and shows the
    //! arrows of the sides it can still go to.
    void moveIconTo(float x);

    static const int kIconSpacing = 90;

    float m_iconsRect[4] = {0, 0, 0, 0};
    swfplayer::character* m_icons = nullptr;
    float m_iconsMatrix[6] = {1, 0, 0, 0, 1, 0};
    float m_iconsWidth = 0;
    int m_recipeCount = 0;
    int m_minX = 0;
    int m_maxX = 0;
    int m_swipeTime = 0;
    float m_swipeDist = 0;
    bool m_inertia = false;
    bool m_swiping = false;
    float m_velocity = 0;
    int m_selected = 0;
    bool m_snapping = false;
    float m_baseX = 0;
    float m_snapX = 0;
    float m_snapTarget = 0;
    float m_snapSpeed = 0.1f;
    bool m_touched = false;
    bool m_attaching = false;
    //! A swipe on the strip is under way (kept between frames).
    bool m_stripSwipe = false;
    //! A swipe on the strip ended in the last update.
    bool m_stripSwipeEnded = false;
    //! The recipes on the strip in its order, as indices of the list of all
    //! recipes.
    std::vector<int> m_stripRecipes;

private:
    //! Reads the strip's matrix and area again.
    void readStrip();
    //! Snaps to the place of the recipe in front, or to the place nearest
    //! the strip's position when that recipe is not on the strip.
    void startSnap();
    //! The place of a recipe on the strip; -1 when it is not on it.
    int placeOf(int recipe) const;
    //! The place nearest the strip's position, as the movie reports it.
    int placeInFront() const;
    //! The tap on the icon of the recipe named.
    void iconTapped(const char* name);
    void activeIcon(int index);
    void startRecipe();
};
