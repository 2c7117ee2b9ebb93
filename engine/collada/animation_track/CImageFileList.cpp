/*
 * Turns a time into the texture of an animation frame. getValue wraps the time, findKey picks a
 * key, and the key-based read copies that frame's texture pointer to out.
 */
#include "engine/collada/animation_track/CImageFileList.h"

#include <cstring>

#include "engine/collada/CResFile.h"

namespace viz
{
namespace collada
{
namespace animation_track
{

// Without keys CycleLength is 0, which getValue takes as no wrapping. With a last key at 900, time
// 950 reads the frame at 50.
CImageFileList::CImageFileList(const SAnimation& anim, const CResFile* file, s32 image)
    : CAnimationTrack(anim, 4), File(file), Image(image),
      CycleLength(Keys.Count > 0 ? Keys.time(Keys.Count - 1) : 0)
{}

void CImageFileList::getKeyBasedValue(s32 i, s32, f32, void* out)
{
    getKeyBasedValue(i, out);
}

void CImageFileList::getKeyBasedValue(s32 i, void* out)
{
    if (!Keys.has(i))
        return;
    // Without a file a null pointer is written, whereas a missing key leaves out untouched.
    video::ITexture* texture = File ? File->getFrameTexture(Image, i) : nullptr;
    std::memcpy(out, &texture, sizeof(texture));
}

void CImageFileList::getValue(s32 t, void* out)
{
    s32 key = 0;
    getValue(t, out, key);
}

void CImageFileList::getValue(s32 t, void* out, s32&)
{
    // The remainder in 64 bits: INT_MIN % -1 would trap.
    if (CycleLength != 0)
        t = static_cast<s32>(static_cast<s64>(t) % CycleLength);
    const s32 i = findKey(Keys, t);
    if (i >= 0)
        getKeyBasedValue(i, out);
}

} // namespace animation_track
} // namespace collada
} // namespace viz
