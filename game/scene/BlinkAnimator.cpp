/*
 * Turns the scene clock into four parameters of one material. onBind takes the node's first
 * material and swaps its type, start sets the colour and the count, each animateNode step writes
 * the colour with a falling alpha, and onUnbind puts the type back. Steps without a material still
 * use up blinks but draw nothing.
 */
#include "game/scene/BlinkAnimator.h"

#include <cmath>

#include "engine/VizMemory.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/SMaterial.h"
#include "game/render/MaterialParams.h"

using namespace viz;

void BlinkAnimator::start(video::SColor color, int count, f32 speed)
{
    m_Color = color;
    m_Blue = color.getBlue() / 255.f;
    m_Green = color.getGreen() / 255.f;
    m_Red = color.getRed() / 255.f;
    m_Alpha = color.getAlpha() / 255.f;
    m_NextTime = 0;
    m_Count = count;
    // A speed of 0 would make every blink endless.
    m_Active = std::isfinite(speed) && speed > 0.f;
    m_Period = m_Active ? 1.f / speed : 0.f;
}

void BlinkAnimator::setParams(f32 blue, f32 green, f32 red, f32 alpha)
{
    if (!m_Material)
        return;
    MaterialParams::set(*m_Material, 0, blue);
    MaterialParams::set(*m_Material, 1, green);
    MaterialParams::set(*m_Material, 2, red);
    MaterialParams::set(*m_Material, 3, alpha);
}

void BlinkAnimator::animateNode(scene::ISceneNode*, u32 timeMs)
{
    if (!m_Active)
        return;
    const f32 periodMs = m_Period * 1000.f;
    // m_NextTime is the end of the running blink; start sets it to 0, so the next step opens the
    // first one. A count of 2 goes to 1, then 0, and the third opening makes it -1, which ends the
    // run with the parameters cleared.
    if (m_NextTime < timeMs) {
        m_NextTime = timeMs + static_cast<u32>(periodMs);
        if (m_Count != -1 && --m_Count < 0) {
            m_Active = false;
            setParams(0.f, 0.f, 0.f, 0.f);
            return;
        }
    }
    // The share of the blink still to run: at speed 2 a blink lasts 500 ms, and 125 ms into it
    // this is 375 / 500 = 0.75.
    const f32 f = static_cast<f32>(m_NextTime - timeMs) / periodMs;
    setParams(m_Blue, m_Green, m_Red, m_Alpha * f);
}

scene::ISceneNodeAnimator* BlinkAnimator::createClone()
{
    return VIZ_NEW BlinkAnimator();
}

void BlinkAnimator::onBind(scene::ISceneNode* node)
{
    m_Material = node && node->getMaterialCount() > 0 ? node->getMaterial(0) : nullptr;
    if (!m_Material)
        return;
    m_SavedType = m_Material->MaterialType;
    m_Material->setMaterialType(BLINK_MATERIAL_TYPE);
}

void BlinkAnimator::onUnbind(scene::ISceneNode*)
{
    if (m_Material)
        m_Material->setMaterialType(m_SavedType);
    m_Material = nullptr;
}
