#pragma once

#include "engine/vizTypes.h"
#include "game/render/RenderPass.h"

namespace viz
{
namespace scene
{
class ICameraSceneNode;
class ISceneManager;
class ISceneNode;
} // namespace scene
namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace viz

struct S_RenderProxy;

//! Where the darkening pass finds the current kitchen scene and the world
//! node of the running mini-game (the game-object manager's).
class IKitchenNodes
{
public:
    virtual ~IKitchenNodes() = default;
    virtual viz::scene::ISceneNode* getSceneNode() = 0;
    virtual viz::scene::ISceneNode* getWorldNode() = 0;
};

//! Draws the whole scene.
class DefaultPass : public RenderPass
{
public:
    void render() override;
};

//! Darkens the scene step by step, once per drawn frame, towards a target,
//! drawing the flagged parts under a black layer and the others over it.
class Darker : public RenderPass
{
public:
    void render() override;

    viz::f32 m_Darkness = 0.f;
    viz::f32 m_Step = 0.f;
    viz::f32 m_Target = 0.f;
    bool m_DarkenWorld = true;
    bool m_DarkenScene = true;
    void (*m_Callback)(void*) = nullptr;
    void* m_UserData = nullptr;
};

//! Fades a frozen picture of the old view out over the new one.
class Fading : public RenderPass
{
public:
    void render() override;

    viz::s32 m_Duration = 0;
    viz::s32 m_EndTime = 0;
    //! Held with one count.
    viz::video::ITexture* m_Picture = nullptr;
};

//! Shows one picture in place of the scene.
class RenderOnlyTexture : public RenderPass
{
public:
    void render() override;

    //! Held with one count; may be null (an untextured quad).
    viz::video::ITexture* m_Texture = nullptr;
};

//! The post-process installed by no pass of the game.
class DefaultPostProcess : public PostProcess
{
public:
    void prepare() override {}
    void render() override {}
};

//! The static passes and what they draw with.
class RenderPasses
{
public:
    //! Keeps the device's video driver and scene manager, which the passes
    //! draw through; neither is counted.
    static void initialize(viz::video::IVideoDriver* driver, viz::scene::ISceneManager* smgr);
    //! Empties the proxy and installs the default pass in slot 15.
    static void useDefaultPass(S_RenderProxy* proxy);

    //! The application's proxy, which the screen effects change.
    static void setProxy(S_RenderProxy* proxy);
    static S_RenderProxy* getProxy();
    //! The source of the nodes the darkening pass draws.
    static void setKitchenNodes(IKitchenNodes* nodes);

    static viz::video::IVideoDriver* getVideoDriver();
    static viz::scene::ISceneManager* getSceneManager();

    static DefaultPass& defaultPass();
    static Darker& darker();
    static Fading& fading();
    static RenderOnlyTexture& onlyTexture();
    static PassPPPrepare& ppPrepare();
    static PassPPRender& ppRender();

    //! Puts every pass and setting back as at start, releasing the pictures.
    static void reset();
};

//! The screen effects. Each first puts the default pass back alone, so only
//! one effect is active at a time.
namespace effects
{

void normalRender();

//! Darkens (or lightens, with a negative step) from start to target by step
//! per drawn frame; the callback runs once, on the frame the target is reached.
void darkerScene(viz::f32 start, viz::f32 step, viz::f32 target, bool darkenWorld, bool darkenScene,
                 void (*callback)(void*), void* userData);

//! Freezes the current view, makes the camera active and fades the frozen
//! picture out over duration milliseconds; answers the slot of the fade, or
//! -1 when no fade was installed (a duration of 0 or less switches at once).
viz::s32 fadeToCamera(viz::scene::ICameraSceneNode* camera, viz::s32 duration);

//! Shows the picture (held with a count; null allowed) instead of the scene.
void renderOnlyTexture(viz::video::ITexture* texture);

} // namespace effects
