/*
 * Finishes a loaded file's animation data in two separate steps. completeRecords turns sampler
 * indices into source offsets and logs records that cannot be used; findFrameTextures looks up a
 * texture for each frame of the animated images. Problems lead to warnings, not to a failed load.
 */
#include "engine/collada/CAnimationLoader.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/SAnimation.h"
#include "engine/os.h"

namespace viz
{
namespace collada
{

namespace
{

// The source index at field of the sampler made the source's offset.
void indexToSource(SSampler& sampler, u32 field, const SAnimation& anim)
{
    // Reads and overwrites the same field, so a second run would take the stored offset for an
    // index.
    sampler.setU32(field, anim.getSource(sampler.s32At(field)).offset());
}

// The sampler is a view passed by value; the writes go to the file's record. Fields 12 and 16 are
// converted only when tangents is set, which the image frames do not ask for.
void completeSampler(SSampler sampler, const SAnimation& anim, bool tangents)
{
    indexToSource(sampler, 4, anim);
    indexToSource(sampler, 8, anim);
    if (tangents) {
        indexToSource(sampler, 12, anim);
        indexToSource(sampler, 16, anim);
    }
}

} // namespace

void CAnimationLoader::completeRecords(const SCollada& root, const c8* path)
{
    const res::vector<SAnimation> animations = getAnimations(root);
    for (s32 i = 0; i < animations.size(); ++i) {
        const SAnimation anim = animations[i];
        const res::vector<SSampler> samplers = anim.getSamplers();
        for (s32 j = 0; j < samplers.size(); ++j)
            completeSampler(samplers[j], anim, true);
        if (!anim.getChannel() || samplers.empty())
            os::Printer::log("- Warning - Animation without sampler or channel -", path,
                             ELL_WARNING);
    }
    const res::vector<SImage> images = root.getImages();
    for (s32 i = 0; i < images.size(); ++i) {
        if (!images[i].isAnimated())
            continue;
        const SAnimation anim = getImageFrames(images[i]).getAnimation();
        completeSampler(anim.getSamplers()[0], anim, false);
    }

    // Lists that do not fit the image read as empty.
    const SAnimationEvents events = getAnimationEvents(root);
    // The stored number is compared with the usable one: a field holding 3 while getCount gives 0
    // means the list was rejected, whereas a stored 0 is simply empty and stays silent.
    if (events && events.s32At(4) > 0 && events.getCount() == 0)
        os::Printer::log("- Warning - Animation events that do not fit are ignored -", path,
                         ELL_WARNING);
    const SLibraryAnimationClips clips = getAnimationClips(root);
    if (clips.s32At(0) > 0 && clips.getClips().empty())
        os::Printer::log("- Warning - Animation clips that do not fit are ignored -", path,
                         ELL_WARNING);
}

void CAnimationLoader::findFrameTextures(CResFile* file, const core::stringc& folder,
                                         io::IReadFile* readFile)
{
    CResFileManager* manager = CResFileManager::s_Inst;
    const res::vector<SImage> images = file->getRoot().getImages();
    for (s32 i = 0; i < images.size(); ++i) {
        if (!images[i].isAnimated())
            continue;
        const SAnimation anim = getImageFrames(images[i]).getAnimation();
        const s32 frames = anim.getSource(0).getCount();
        const SSource names = anim.getSource(2);
        // Each name takes 4 bytes, so 10 frames need 40. Widening to u64 before multiplying keeps
        // a large count from wrapping to a small size that would pass.
        if (!names.getData(static_cast<u64>(frames) * 4)) {
            os::Printer::log("- Warning - Animated image without its frame names -",
                             file->getPath().c_str(), ELL_WARNING);
            continue;
        }
        const res::Record list = names.recordAt<res::TRecord<4>>(8);
        for (s32 j = 0; j < frames; ++j) {
            // The name of frame 3, for example, is read from the record at byte 12 of the list.
            const c8* name = list.embeddedAt<res::TRecord<4>>(4 * static_cast<u32>(j)).stringAt(0);
            // Without a manager the frame is still set, to null. Both indices count from the
            // file's own lists, so skipped images leave the numbering of later ones unchanged.
            file->setFrameTexture(i, j,
                                  manager ? manager->findTexture(folder, name, readFile) : nullptr);
        }
    }
}

} // namespace collada
} // namespace viz
