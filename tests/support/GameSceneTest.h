#pragma once

#include <vector>

#include "engine/collada/CResFileManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "tests/support/GameDrawTest.h"
#include "tools/bdae/SScene.h"

namespace viz::scene
{
class IColladaMesh;
}

namespace test
{

//! A game drawing test with a scene manager whose active camera looks along
//! +z at the origin orthographically: world x from 4 (left) to -4 (right)
//! and y from 6 (top) to -6 (bottom) fill the 320 × 480 screen, 40 pixels a
//! unit. The game's render passes are initialised with the driver and the
//! manager.
class GameSceneTest : public GameDrawTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! The screen pixel at world (x, y) on the z = 0 plane.
    SPixel pixelAt(float x, float y);
    static int screenX(float x) { return static_cast<int>((4.f - x) * 40.f); }
    static int screenY(float y) { return static_cast<int>((6.f - y) * 40.f); }

    //! Colour cleared to black and depth cleared, the scene's absolute
    //! transformations brought up to date, the whole scene drawn, the frame ended.
    void drawFrame();

    //! The mesh of the 2 × 2 quad scene (from -1 to 1 in x and y, at z 0)
    //! with opaque vertex colours; it lives until the test ends.
    viz::scene::IColladaMesh* colouredQuadMesh(viz::video::SColor color);

    viz::collada::CResFileManager* Cache = nullptr;
    viz::scene::ISceneManager* Manager = nullptr;
    viz::scene::ICameraSceneNode* Camera = nullptr;
    std::vector<viz::scene::ISceneNode*> Roots;
};

} // namespace test
