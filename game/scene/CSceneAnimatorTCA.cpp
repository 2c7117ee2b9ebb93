/*
 * Reads a list of texture offsets from a script table once, at construction, then picks one by
 * elapsed time on each step and writes it into the first texture layer of the node's materials.
 * Offsets switch from key to key without blending. Progress is kept in the animator, not in the
 * node, so one animator bound to several nodes would advance a shared clock.
 */
#include "game/scene/CSceneAnimatorTCA.h"

#include <cmath>
#include <cstdio>

#include "engine/VizMemory.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/lua/luna.h"

using namespace viz;

namespace
{

const int LUA_NUMBER = 3;

} // namespace

CSceneAnimatorTCA::CSceneAnimatorTCA(const char* path, int keyTime, bool loop)
    : m_KeyTime(keyTime), m_Loop(loop)
{
    lua_State* L = Application::GetInstance()->m_Script;
    // Each key lasts keyTime; without a positive one there is no animation.
    if (!L || !path || keyTime <= 0)
        return;
    float count = 0.f;
    if (!lunaGetField(L, path, "KeyCount", LUA_NUMBER, &count))
        return;
    char keyPath[512];
    // The count is a float, so 2.5 reads up to three keys; one that is not finite reads none.
    for (int n = 1; std::isfinite(count) && n - 1 < count; ++n) {
        if (std::snprintf(keyPath, sizeof keyPath, "%s.Key%d", path, n) >=
            static_cast<int>(sizeof keyPath))
            break;
        TCA_Key key{0.f, 0.f};
        const bool hasX = lunaGetField(L, keyPath, "tx", LUA_NUMBER, &key.tx);
        const bool hasY = lunaGetField(L, keyPath, "ty", LUA_NUMBER, &key.ty);
        // A count beyond the keys the table holds ends with the keys.
        if (!hasX && !hasY)
            break;
        m_Keys.push_back(key);
    }
    // Multiplied in 64 bits, since the product can pass the 32-bit range, and then held at its
    // maximum instead of wrapping to a short length.
    const u64 length = static_cast<u64>(keyTime) * m_Keys.size();
    m_Length = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(length);
}

void CSceneAnimatorTCA::animateNode(scene::ISceneNode* node, u32 timeMs)
{
    if (m_Keys.empty() || !node)
        return;
    // 0 stands for "not stepped yet": the first step adds no time, where otherwise the whole scene
    // clock would count as elapsed.
    if (m_LastTime == 0)
        m_LastTime = timeMs;
    m_Elapsed += timeMs - m_LastTime;
    m_LastTime = timeMs;
    if (m_Elapsed > m_Length) {
        if (m_Loop)
            m_Elapsed -= m_Length;
        else
            m_Elapsed = m_Length;
    }
    // With four keys of 100 ms, 250 gives index 2, the third key. An elapsed time of exactly 400
    // gives index 4, past the end, so nothing is written and the last matrix set stays; a finished
    // animation that does not loop rests this way.
    const u32 index = m_Elapsed / static_cast<u32>(m_KeyTime);
    if (index >= m_Keys.size())
        return;

    core::matrix4 m;
    m[8] = m_Keys[index].tx;
    m[9] = m_Keys[index].ty;
    for (u32 i = 0; i < node->getMaterialCount(); ++i) {
        video::SMaterial* material = node->getMaterial(i);
        if (!material)
            continue;
        video::SMaterialLayer& layer = material->TextureLayer[0];
        // The matrix is made once for each layer and overwritten in place from then on, so later
        // steps allocate nothing.
        if (layer.TextureMatrix)
            *layer.TextureMatrix = m;
        else
            layer.TextureMatrix = VIZ_NEW core::matrix4(m);
        material->DirtyFlags |= video::EMD_TEXTURE_MATRIX;
    }
}

scene::ISceneNodeAnimator* CSceneAnimatorTCA::createClone()
{
    // Goes through the private constructor, so the script table is not read again.
    CSceneAnimatorTCA* copy = VIZ_NEW CSceneAnimatorTCA();
    copy->m_KeyTime = m_KeyTime;
    copy->m_Elapsed = m_Elapsed;
    copy->m_LastTime = m_LastTime;
    copy->m_Length = m_Length;
    copy->m_Loop = m_Loop;
    copy->m_Keys = m_Keys;
    return copy;
}

bool CSceneAnimatorTCA::isAnimEnd() const
{
    // Without keys the length is 0, so a non-looping animator counts as ended from the start.
    return !m_Loop && m_Elapsed >= m_Length;
}
