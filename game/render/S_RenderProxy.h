#pragma once

#include "engine/vizTypes.h"

class RenderPass;

//! The 32 ordered render-pass slots drawn once per frame. The proxy does not
//! own its passes.
struct S_RenderProxy
{
    static const viz::s32 SLOT_COUNT = 32;

    //! Every slot empty.
    void clear();
    //! False, changing nothing, when the slot is in use or out of range.
    bool setPass(viz::s32 slot, RenderPass* pass);
    //! Installs the pass whether or not the slot was in use; answers the
    //! slot's previous pass (null for a slot out of range, which is left alone).
    RenderPass* replacePass(viz::s32 slot, RenderPass* pass);
    //! Installs the pass in the first free slot from slot on; answers that
    //! slot, or -1 when the slot is out of range or no slot from it is free.
    viz::s32 appendPassAfter(viz::s32 slot, RenderPass* pass);
    //! Empties the first slot holding the pass.
    void remove(RenderPass* pass);
    //! Runs every used slot in order; a pass may remove itself meanwhile.
    void render();

    viz::u32 m_UsedMask = 0;
    RenderPass* m_Passes[SLOT_COUNT] = {};
};
