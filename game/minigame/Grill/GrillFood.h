#pragma once

#include <array>
#include <map>
#include <string>

#include "engine/core/vector3d.h"
#include "game/objects/GameObject.h"

class Grill;

namespace viz
{
namespace scene
{
class ISceneNode;
}
namespace video
{
class ITexture;
}
} // namespace viz

//! One face of a grill food: its node, cook state 0 to 4 and time on the grill.
struct GrillFoodFace
{
    viz::scene::ISceneNode* node = nullptr;
    int state = 0;
    int time = 0;
};

//! One food of the barbecue: a copy of its type's object whose two faces
//! cook apart while they lie on the grill, with four smokes showing how far
//! the face below has gone.
class GrillFood
{
public:
    //! Cook-state limits of a face, ms.
    static const int Thresholds[4];

    GrillFood() = default;
    GrillFood(const GrillFood&) = delete;
    GrillFood& operator=(const GrillFood&) = delete;

    //! Builds the food of the index and type on the raw plate; false, with a
    //! log line, for content it lacks.
    bool Init(Grill* game, int index, int type);
    void Flip();
    void UpdateCookTime(long dt);
    void SetTexture();
    //! -1 none, 0 to 3 the smoke shown.
    void SetSmoke(int smoke);
    void UpdateSmoke();
    //! Moves the object and its smokes to the place in the game's frame.
    void moveTo(const viz::core::vector3df& place);
    //! The smoke of a face's cook state.
    static int smokeOf(int state);

    GameObjectHandle m_shadow;
    GameObjectHandle m_object;
    std::array<GameObjectHandle, 4> m_smokes;
    int m_state = 0;
    GrillFoodFace m_down;
    GrillFoodFace m_up;
    bool m_flipping = false;
    int m_orientation = 0;
    int m_prevSmoke = -1;
    int m_smoke = -1;
    //! 0 raw, 1 undercooked, 2 cooked, 3 burnt.
    std::map<int, viz::video::ITexture*> m_textures;
    viz::core::vector3df m_homePos;
    bool m_lifted = false;
    int m_pickTime = 0;
    Grill* m_game = nullptr;
};
