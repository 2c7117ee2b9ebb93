#pragma once

#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/video/SColor.h"

namespace viz::video
{
class SMaterial;
}

//! Flashes a node in a colour a number of times, or endlessly: the node's
//! first material draws with the game's transparent RGBA-scale renderer, and
//! each blink jumps to the colour at full alpha and fades it to nothing.
class BlinkAnimator : public viz::scene::ISceneNodeAnimator
{
public:
    //! The material type of "R_Transparent_RGBA_Scale": the 27 built-in
    //! renderers, the SWF player's, then the game's in registration order.
    static const viz::s32 BLINK_MATERIAL_TYPE = 34;

    //! count blinks (-1: endless) of 1 / speed seconds each, from the next
    //! step on; a speed that is not finite and positive leaves the animator
    //! inactive.
    void start(viz::video::SColor color, int count, viz::f32 speed);

    void animateNode(viz::scene::ISceneNode* node, viz::u32 timeMs) override;
    //! A new, inactive animator; nothing is copied.
    viz::scene::ISceneNodeAnimator* createClone() override;
    //! Switches the node's first material to the blink renderer.
    void onBind(viz::scene::ISceneNode* node) override;
    //! Gives the first material its type back; the colour stays.
    void onUnbind(viz::scene::ISceneNode* node) override;

    bool isActive() const { return m_Active; }
    viz::s32 getCount() const { return m_Count; }

private:
    void setParams(viz::f32 blue, viz::f32 green, viz::f32 red, viz::f32 alpha);

    viz::video::SColor m_Color;
    viz::u32 m_NextTime = 0;
    viz::f32 m_Period = 0.f;
    viz::s32 m_SavedType = 0;
    viz::f32 m_Blue = 0.f, m_Green = 0.f, m_Red = 0.f, m_Alpha = 0.f;
    viz::video::SMaterial* m_Material = nullptr;
    bool m_Active = false;
    viz::s32 m_Count = 0;
};
