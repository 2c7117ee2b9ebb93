#pragma once

#include <string>
#include <vector>

namespace soak
{

//! What a target on screen is.
enum class ETargetKind
{
    //! A button or other character of a menu or HUD movie that takes touches.
    MovieButton,
    //! An object of the running mini-game's world.
    GameObject,
    //! An item of the online section's current screen.
    OnlineItem,
    //! An element of the promotion's pages.
    PromotionElement
};

//! A place worth touching, in the landscape picture an input script uses
//! (480 x 320, as a window shows it).
struct STarget
{
    ETargetKind Kind = ETargetKind::MovieButton;
    //! Stable between runs: the movie or screen, then the element's name.
    std::string Name;
    //! A point that hits it.
    float X = 0;
    float Y = 0;
    //! Its extent around that point.
    float Width = 0;
    float Height = 0;
};

//! What the game shows, read from the hub between two frames.
struct SScreen
{
    //! The menus on the main stack, bottom first, then the popups.
    std::vector<std::string> Menus;
    //! The running mini-game, or empty.
    std::string Minigame;
    //! The mini-games of the recipe the game menu offers, in its order.
    std::vector<std::string> RecipeGames;
    //! The mini-games behind each item of the list the menu in front shows,
    //! the item numbered N (from 1) named ItemPrefix + N + ItemSuffix: the
    //! recipes of the instant-play strip ("iconN"), the levels of the level
    //! menu ("btnIcon_N", none for a locked level), the recipes of the
    //! recipe menu ("btn_N_pressed_sound") and of the recipe book's index
    //! ("btnRecipeN").
    std::vector<std::vector<std::string>> ItemGames;
    std::string ItemPrefix;
    std::string ItemSuffix;
    //! The recipe book: the mini-games of the recipe on the open spread,
    //! empty when it cannot be cooked (a locked level).
    std::vector<std::string> PageGames;
    //! The level menu: the item of the level whose finish opens the unlock
    //! menu (the last unlocked one before a locked one; with every level
    //! open, the last one until all were finished); -1 for none.
    int UnlockItem = -1;
    //! The career plays that level (a recipe menu on the stack).
    bool UnlockLevel = false;
    //! The online section's current screen id (1 to 11), 0 while closed.
    int OnlineScreen = 0;
    bool OnlineOpen = false;
    //! Updates of the online screen until one of its buttons, let go,
    //! answers (0: in the coming frame); -1 for none waiting.
    int OnlineAnswerIn = -1;
    bool PromotionOpen = false;
    //! What the open promotion has taken from its host: "configuration" (a
    //! fresh one saved), "pack" (a game's pack of the host kept),
    //! "free-edition" (such a game's free-edition files kept), "screenshots"
    //! (such a game's screenshots shown).
    std::vector<std::string> PromotionTakes;
    std::vector<STarget> Targets;

    //! One line: "MainMenu > Options", "Cut in GameMenu", "online 4", ...
    std::string describe() const;
};

//! Reads what is on screen; with targets false only the names (cheap
//! enough for every frame).
SScreen surveyScreen(bool targets);

//! The landscape picture's size.
constexpr float kPictureWidth = 480;
constexpr float kPictureHeight = 320;

} // namespace soak
