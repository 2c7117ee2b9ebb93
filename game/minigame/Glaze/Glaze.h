#pragma once

#include <string>
#include <vector>

#include "engine/core/CMatrix4.h"
#include "engine/core/plane3d.h"
#include "engine/core/position2d.h"
#include "engine/core/vector2d.h"
#include "engine/core/vector3d.h"
#include "game/minigame/Minigame.h"

class SpriteNode;
struct S_RenderTarget;

namespace viz::scene
{
class ISceneNode;
}

//! The glazing game: pick up the brush, dip it in the bowl of sauce and
//! paint the bun's top. Dabs are counted on a grid of small cells over the
//! top and drawn into a render target the top shows; every two seconds of
//! dragging the gain is judged.
class Glaze : public Minigame
{
public:
    //! Picks up the brush and moves it under the finger.
    struct KnifeInfo
    {
        GameObjectHandle brush;
        viz::scene::ISceneNode* hintNode = nullptr;
        Glaze* owner = nullptr;
        //! 0 resting, 1 in hand, 2 picking up, 3 dragging.
        int state = 0;
        viz::scene::ISceneNode* tipNode = nullptr;
        bool active = true;

        void updateKnifeState();
        void followTouch(int x, int y);
    };

    static Minigame* create();
    Glaze();
    ~Glaze() override;

    //! 0, or -1 with a log line naming what the game lacks.
    int init() override;
    int uninit() override;
    void startGame() override;
    bool update(long dt) override;
    void preDraw() override {}
    void timeOver() override { finished = true; }
    void onEpilogueInit() override;
    int evaluateProgress() override;
    int evaluateRank() override;

    //! A touch is held over the bowl.
    bool checkTapOnBowl() const;
    //! One dab at the world point; false outside the top.
    bool tipOnePos(const viz::core::vector2df& p);
    //! Marks the cells under a dab at the world point.
    void addOnePointCover(const viz::core::vector2df& p, float alpha);
    //! Draws and releases the pending dabs into the bound target.
    void DrawToTexture();
    //! The painted share over the complete share, in percent.
    float coverPercent() const;

    int phase = 0;
    GameObjectHandle bun;
    float topRadius = 0.f;
    GameObjectHandle brush;
    viz::scene::ISceneNode* hintNode = nullptr;
    viz::core::vector3df restPosition;
    viz::core::vector3df dipTarget;
    viz::core::vector3df returnPosition;
    GameObjectHandle sauce;
    int sauceClipLength = 0;
    GameObjectHandle bowl;
    viz::scene::ISceneNode* bowlGlowNode = nullptr;
    bool bowlOpen = false;
    std::vector<SpriteNode*> pendingDabs;
    float timeLimit = 0.f;
    bool finished = false;
    int gridSide = 0;
    float cellSize = 0.05f;
    std::vector<unsigned char> grid;
    float cover = 0.f;
    float coverStep = 0.f;
    float dabSize = 0.f;
    int judgeTimer = 0;
    float judgedCover = 0.f;
    float completeScale = 0.f;
    viz::core::position2d<viz::s32> feedbackPos;
    KnifeInfo controller;
    S_RenderTarget* renderTarget = nullptr;
    int textureSize = 128;
    viz::core::CMatrix4<float> dabTransform;
    viz::scene::ISceneNode* brushPointNode = nullptr;
    GameObjectHandle pickBox;
    viz::core::plane3df dragPlane;
    std::vector<std::string> dabTextures;
    int strokeCounter = 1;
    bool strokeSoundArmed = true;
    bool newStroke = true;
    viz::core::vector2df strokeAnchor;
    viz::core::vector2df lastTip;
    bool firstSample = true;
    int capacity = 0;
    int dabsSinceDip = 0;
    bool tipMoved = false;
    float initialDabSize = 2.0f;

private:
    //! Moves the brush towards the target by dt's step; true on arrival.
    bool moveBrush(const viz::core::vector3df& target, long dt);
    void paint();
    void refill();
    void phaseStep(long dt);
    void releaseDabs();
    viz::scene::ISceneNode* m_bowlMesh = nullptr;
};
