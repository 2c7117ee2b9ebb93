#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/GameObjectTest.h"

class GameObjectManager;

namespace test
{

//! A game test for one mini-game: scene sources written as scenes and
//! loaded as named objects into the world of a kitchen whose station
//! "WorkTop" stands at the origin, the hub holding the device and the
//! object manager, and the mini-game's script run.
class MinigameStage : public GameObjectTest
{
protected:
    void TearDown() override;

    //! Each object's scene source (the scene format of content/README.md)
    //! written and loaded under its name; then the script run.
    void stage(const std::map<std::string, std::string>& objects, const std::string& script);
    //! Runs more script text (to change the game's tables).
    void script(const std::string& text);
    //! For each (change, log line): the stage made anew, the change run, and
    //! the game's init, called through init, refuses with the log line.
    void expectRefusals(const std::vector<std::pair<const char*, const char*>>& cases,
                        const std::function<int()>& init);

    GameObjectManager* Objects = nullptr;
};

} // namespace test
