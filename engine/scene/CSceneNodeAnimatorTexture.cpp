/*
 * Picks one texture of a list by the time passed and sets it on the node. The frame is worked out
 * afresh from StartTime, so skipped calls cause no drift. Textures holds one reference for each
 * non-null entry: the constructor and deserializeAttributes grab, clearTextures drops, and a clone
 * grabs its own through the constructor.
 */
#include "engine/scene/CSceneNodeAnimatorTexture.h"

#include <cstdio>

#include "engine/VizMemory.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/ITexture.h"

namespace viz
{
namespace scene
{

CSceneNodeAnimatorTexture::CSceneNodeAnimatorTexture(const core::array<video::ITexture*>& textures,
                                                     s32 timePerFrame, bool loop, u32 startTime)
    : TimePerFrame(timePerFrame), StartTime(startTime), Loop(loop)
{
    Textures.reallocate(textures.size());
    for (u32 i = 0; i < textures.size(); ++i) {
        // A null entry is kept, since it takes up a frame of its own.
        if (textures[i])
            textures[i]->grab();
        Textures.push_back(textures[i]);
    }
    // The first moment after the last frame: three textures of 100 ms each, started at 1000, end
    // at 1300.
    EndTime = StartTime + Textures.size() * static_cast<u32>(TimePerFrame);
}

CSceneNodeAnimatorTexture::~CSceneNodeAnimatorTexture()
{
    clearTextures();
}

void CSceneNodeAnimatorTexture::clearTextures()
{
    for (u32 i = 0; i < Textures.size(); ++i)
        if (Textures[i])
            Textures[i]->drop();
    Textures.clear();
}

void CSceneNodeAnimatorTexture::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node || Textures.empty())
        return;
    const u32 frameTime = static_cast<u32>(TimePerFrame);
    // The last texture stays on once a run without Loop has reached EndTime. Until then 250 ms at
    // 100 ms per frame give frame 2; with Loop and three textures, 300 ms wrap round to frame 0.
    u32 frame = Textures.size() - 1;
    // A flip-book without frame time stays on its first frame.
    if (frameTime == 0)
        frame = 0;
    else if (Loop || timeMs < EndTime)
        frame = ((timeMs - StartTime) / frameTime) % Textures.size();
    node->setMaterialTexture(0, Textures[frame]);
}

void CSceneNodeAnimatorTexture::serializeAttributes(io::IAttributes* out,
                                                    io::SAttributeReadWriteOptions* options) const
{
    out->addInt("TimePerFrame", TimePerFrame);
    out->addBool("Loop", Loop);

    // An editor gets one empty slot more to fill in.
    const u32 count = Textures.size() + ((options && (options->Flags & 2)) ? 1 : 0);
    char name[24];
    for (u32 i = 0; i < count; ++i) {
        std::snprintf(name, sizeof(name), "Texture%u", i + 1);
        out->addTexture(name, i < Textures.size() ? Textures[i] : nullptr);
    }
}

void CSceneNodeAnimatorTexture::deserializeAttributes(io::IAttributes* in,
                                                      io::SAttributeReadWriteOptions*)
{
    TimePerFrame = in->getAttributeAsInt("TimePerFrame");
    Loop = in->getAttributeAsBool("Loop");
    clearTextures();

    char name[24];
    for (u32 i = 1;; ++i) {
        std::snprintf(name, sizeof(name), "Texture%u", i);
        if (!in->existsAttribute(name))
            break;
        video::ITexture* texture = in->getAttributeAsTexture(name);
        // A name without a texture is passed over; the first missing name ends the list.
        if (texture) {
            texture->grab();
            Textures.push_back(texture);
        }
    }
}

ISceneNodeAnimator* CSceneNodeAnimatorTexture::createClone()
{
    return VIZ_NEW CSceneNodeAnimatorTexture(Textures, TimePerFrame, Loop, StartTime);
}

} // namespace scene
} // namespace viz
