#pragma once

#include <string>
#include <vector>

#include "tests/support/CareerTest.h"
#include "tests/support/MenuTest.h"

class DavevuVA;
class MenuBase;
class MenuManager;

namespace test
{

//! A menu test over the game's own sample movies (as contentbuilder wrote
//! them next to cookgame) and string tables, with the career's services in
//! the hub: script state, save store on a temporary folder, levels,
//! recipes, mini-games, loader, state machine and the menu manager, and a
//! touch screen feeding the gesture recogniser.
class MenuCareerTest : public MenuTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! Serves every registered menu's sample movie and copies the string
    //! tables, both from the folder of the cookgame program given.
    void useSamples(const std::string& cookgame);
    //! Writes the levels and recipes (each recipe with the mini-games
    //! given) and reads them as the game does.
    void career(const std::vector<CareerLevel>& levels,
                const std::vector<std::string>& minigames = {"Cut", "Saute"});

    //! Catalogue records for the mini-games: icon "Game_<name>.tga", title
    //! "TG_<name>", description "DG_<name>".
    void catalogue(const std::vector<std::string>& names);

    //! One frame at game time Now += ms: the touch screen, the gesture
    //! recogniser, the menus and the state machine update, then the menus
    //! draw.
    void frame(long ms = 16);
    //! A touch of the first finger at a landscape position; phase 0 began,
    //! 1 ended, 2 moved.
    void touch(int phase, int x, int y);
    //! A tap (began and ended in one frame) and the frame that sees it,
    //! 300 ms after the frame before.
    void tap(int x, int y);
    //! A one-finger drag from (x0, y0) to (x1, y1) in steps, one frame each,
    //! released at the end unless hold is set.
    void drag(int x0, int y0, int x1, int y1, int steps, bool hold = false);

    //! The controller on top of the main stack, as its class.
    template <class T> T* top() const { return dynamic_cast<T*>(current()); }
    MenuBase* current() const;
    //! Whether the button's sprite of the top menu's movie is enabled.
    bool enabled(const char* path) const;
    //! The text of a text field of the menu's movie (the top menu's by
    //! default); "(none)" without such a field.
    std::string text(const char* path, const MenuBase* menu = nullptr) const;
    //! The member of the menu's clip, as a number (ActionScript's view).
    double member(const char* name) const;
    //! The pixel size a movie's text field is laid out at; 0 without glyphs.
    static float laidOut(DavevuVA* movie, const char* path);
    //! The text of a movie's text field; "(none)" without one.
    static std::string movieText(DavevuVA* movie, const char* path);
    //! A member of the movie's clip at the path, as a number; -1 without it.
    static double movieMember(DavevuVA* movie, const char* clip, const char* name);

    MenuManager* Menus = nullptr;
    long Now = 1000;
};

#ifdef COOKGAME_EXE
//! MenuCareerTest over the sample movies written next to this build's cookgame.
class SampleMenusTest : public MenuCareerTest
{
protected:
    void SetUp() override
    {
        MenuCareerTest::SetUp();
        if (!HasFatalFailure())
            useSamples(COOKGAME_EXE);
    }
};
#endif

} // namespace test
