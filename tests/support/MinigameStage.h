#pragma once

#include <initializer_list>
#include <map>
#include <string>

#include "engine/core/position2d.h"
#include "engine/core/vector3d.h"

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
    //! written and loaded under its name into the kitchen, whose source must
    //! hold the station "WorkTop"; then the script run.
    void stage(const std::map<std::string, std::string>& objects, const std::string& script,
               const std::string& kitchen = "node WorkTop\n");
    //! Runs more script text (to change the game's tables).
    void script(const std::string& text);
    //! A camera at the height above the origin looking down, active, its
    //! view built by a drawn frame.
    void cameraAbove(float height);
    //! Where a point of the world appears through the active camera.
    viz::core::position2d<viz::s32> screenOf(const viz::core::vector3df& point) const;

    //! A script change and the log line of the refusal it brings.
    struct SRefusal
    {
        const char* Change;
        const char* Log;
    };
    //! For each case the stage is set up anew and the change run; init must
    //! then answer -1 having logged the line.
    template <typename Init> void expectRefusals(std::initializer_list<SRefusal> cases, Init init)
    {
        for (const SRefusal& c : cases) {
            TearDown();
            SetUp();
            script(c.Change);
            EXPECT_EQ(init(), -1) << c.Change;
            EXPECT_TRUE(logged(c.Log)) << c.Change;
        }
    }

    GameObjectManager* Objects = nullptr;
};

} // namespace test
