/*
 * Keeps a fixed row of pass slots and runs the occupied ones in ascending order. A bit mask
 * records which slots are taken, separately from the pointers, and the passes are neither counted
 * nor deleted here.
 */
#include "game/render/S_RenderProxy.h"

#include "game/render/RenderPass.h"

using viz::s32;
using viz::u32;

namespace
{

bool inRange(s32 slot)
{
    return slot >= 0 && slot < S_RenderProxy::SLOT_COUNT;
}

u32 bit(s32 slot)
{
    // The slot must be below 32, the width of the mask; callers check the range first.
    return 1u << static_cast<u32>(slot);
}

} // namespace

void S_RenderProxy::clear()
{
    m_UsedMask = 0;
    for (RenderPass*& pass : m_Passes)
        pass = nullptr;
}

bool S_RenderProxy::setPass(s32 slot, RenderPass* pass)
{
    if (!inRange(slot) || (m_UsedMask & bit(slot)))
        return false;
    // A null pass is accepted and reserves the slot, which render then skips.
    m_Passes[slot] = pass;
    m_UsedMask |= bit(slot);
    return true;
}

RenderPass* S_RenderProxy::replacePass(s32 slot, RenderPass* pass)
{
    if (!inRange(slot))
        return nullptr;
    // A null answer can mean an empty slot as well as one out of range.
    RenderPass* previous = m_Passes[slot];
    m_Passes[slot] = pass;
    m_UsedMask |= bit(slot);
    return previous;
}

s32 S_RenderProxy::appendPassAfter(s32 slot, RenderPass* pass)
{
    if (slot < 0)
        return -1;
    // The search starts at the given slot itself: with 15 taken and 16 free, asking for 15 answers
    // 16.
    for (s32 i = slot; i < SLOT_COUNT; ++i)
        if (setPass(i, pass))
            return i;
    return -1;
}

void S_RenderProxy::remove(RenderPass* pass)
{
    for (s32 i = 0; i < SLOT_COUNT; ++i) {
        // Clears the first match only, so a pass placed in two slots stays in the second.
        if (m_Passes[i] == pass) {
            m_Passes[i] = nullptr;
            m_UsedMask &= ~bit(i);
            return;
        }
    }
}

void S_RenderProxy::render()
{
    // Mask and pointer are read again at each step, so a pass may change the slots while running:
    // one added further on still runs in this frame, one added earlier waits for the next.
    for (s32 i = 0; i < SLOT_COUNT; ++i)
        if ((m_UsedMask & bit(i)) && m_Passes[i])
            m_Passes[i]->render();
}
