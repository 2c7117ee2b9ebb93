/*
 * Lays out a scene's animation data in a CByteArena and links it from fixed slots in the root
 * record. write goes through animations, events, clips and animated images in turn, and the
 * helpers allocate each table, store its offset with ptr and then fill the entries. Places are
 * kept as arena offsets rather than addresses, since each allocation may move the buffer. Fields
 * that are not written keep the zero that alloc gave them, which is how an absent table or text
 * reads as null. The image table must already hang from the root, because the animated images
 * patch its entries.
 */
#include "tools/bdae/CAnimationWriter.h"

#include <cstring>

#include "tools/bdae/CByteArena.h"
#include "tools/bdae/CSceneWriter.h"

namespace tools
{
namespace bdae
{

namespace
{

// An SAnimation of 36 bytes at r.
void animation(CByteArena& A, uint32_t r, const SAnimation& a)
{
    // Tables with no entries are not allocated, so their pointer slot stays zero and gets no
    // relocation entry.
    if (!a.Sources.empty()) {
        const uint32_t sources = A.alloc(12 * a.Sources.size());
        A.ptr(r + 8, sources);
        for (size_t i = 0; i < a.Sources.size(); ++i) {
            const uint32_t s = sources + 12 * static_cast<uint32_t>(i);
            A.s32(s + 4, a.Sources[i].Count);
            // Data may be left empty on purpose: animatedImage does so for its file names and
            // fills the slot itself afterwards.
            if (!a.Sources[i].Data.empty())
                A.ptr(s + 8, A.bytes(a.Sources[i].Data));
        }
    }
    A.s32(r + 12, static_cast<int32_t>(a.Samplers.size()));
    if (!a.Samplers.empty()) {
        const uint32_t samplers = A.alloc(20 * a.Samplers.size());
        A.ptr(r + 16, samplers);
        for (size_t i = 0; i < a.Samplers.size(); ++i) {
            const uint32_t s = samplers + 20 * static_cast<uint32_t>(i);
            const SAnimationSampler& sampler = a.Samplers[i];
            A.s32(s, sampler.Interpolation);
            A.s32(s + 4, sampler.Input);
            A.s32(s + 8, sampler.Output);
            A.s32(s + 12, sampler.InTangent);
            A.s32(s + 16, sampler.OutTangent);
        }
    }
    A.s32(r + 20, static_cast<int32_t>(a.Channels.size()));
    if (!a.Channels.empty()) {
        const uint32_t channels = A.alloc(16 * a.Channels.size());
        A.ptr(r + 24, channels);
        for (size_t i = 0; i < a.Channels.size(); ++i) {
            const uint32_t c = channels + 16 * static_cast<uint32_t>(i);
            A.str(c + 4, a.Channels[i].Target);
            A.s32(c + 8, a.Channels[i].Type);
            A.u8(c + 12, a.Channels[i].SubIndex);
        }
    }
    if (!a.BaseValue.empty())
        A.ptr(r + 32, A.bytes(a.BaseValue));
}

// Writes the event record even for an empty key list, so that a scene can have events without
// keys. Times and key records are two parallel tables: entry k of one belongs to entry k of the
// other.
void events(CByteArena& A, uint32_t root, const std::vector<SAnimationEventKey>& keys,
            int32_t count)
{
    const uint32_t r = A.alloc(20);
    A.ptr(root + 24, r);
    // A count of zero or more is written as given, even if it differs from the number of keys; a
    // negative one means that the keys are counted. With three keys, -1 gives 3 and 5 stays 5.
    A.s32(r + 4, count >= 0 ? count : static_cast<int32_t>(keys.size()));
    if (keys.empty())
        return;
    const uint32_t times = A.alloc(4 * keys.size());
    const uint32_t records = A.alloc(8 * keys.size());
    A.ptr(r + 8, times);
    A.ptr(r + 16, records);
    for (size_t k = 0; k < keys.size(); ++k) {
        A.s32(times + 4 * static_cast<uint32_t>(k), keys[k].Time);
        const uint32_t key = records + 8 * static_cast<uint32_t>(k);
        A.s32(key, static_cast<int32_t>(keys[k].Texts.size()));
        if (keys[k].Texts.empty())
            continue;
        const uint32_t texts = A.alloc(4 * keys[k].Texts.size());
        A.ptr(key + 4, texts);
        // An empty text still has its entry in the table, left at zero, so later texts keep their
        // index.
        for (size_t j = 0; j < keys[k].Texts.size(); ++j)
            A.str(texts + 4 * static_cast<uint32_t>(j), keys[k].Texts[j]);
    }
}

// The frame record of an animated image: sources 0 times, 1 texture slots,
// 2 file names; a channel of type 15 naming the image.
void animatedImage(CByteArena& A, uint32_t images, const SScene& scene, const SAnimatedImage& a)
{
    // An index outside the scene's image list is skipped, as the address computed below would
    // otherwise fall outside the image table.
    if (a.Image < 0 || static_cast<size_t>(a.Image) >= scene.Images.size())
        return;
    const uint32_t image = images + 20 * static_cast<uint32_t>(a.Image);
    A.u32(image + 12, 1);
    // Four leading bytes and a 36-byte animation record, which is why the animation starts at
    // frames + 4.
    const uint32_t frames = A.alloc(40);
    A.ptr(image + 16, frames);

    SAnimation anim;
    anim.Sources.resize(3);
    anim.Sources[0].Count = static_cast<int32_t>(a.Times.size());
    anim.Sources[0].Data = SAnimationLibrary::words(a.Times);
    anim.Sources[1].Count = static_cast<int32_t>(a.Times.size());
    // One zeroed 32-bit slot for each time, so source 1 has as many entries as source 0.
    anim.Sources[1].Data.assign(4 * a.Times.size(), 0);
    // Only the count is set. The names need a table of pointers that build() relocates, and plain
    // source bytes could not provide that.
    anim.Sources[2].Count = static_cast<int32_t>(a.Files.size());
    SAnimationSampler sampler;
    sampler.Interpolation = a.Interpolation;
    anim.Samplers.push_back(sampler);
    anim.Channels.push_back({scene.Images[static_cast<size_t>(a.Image)].Name, 15, 0});
    animation(A, frames + 4, anim);

    if (!a.Files.empty()) {
        const uint32_t names = A.alloc(4 * a.Files.size());
        // Finds source 2 again through the sources pointer at offset 8 of the animation: two
        // entries of 12 bytes lie before it, hence 24. This works only after animation() has run,
        // and because the slot holds an arena offset until build().
        const uint32_t source2 = A.get32(frames + 4 + 8) + 24;
        A.ptr(source2 + 8, names);
        for (size_t j = 0; j < a.Files.size(); ++j)
            A.str(names + 4 * static_cast<uint32_t>(j), a.Files[j]);
    }
}

} // namespace

// Fills the root slots from 12 to 32 and reads the image table from slot 56, so the root must be
// allocated and the images written before the call.
void CAnimationWriter::write(CByteArena& A, uint32_t root, const SScene& scene)
{
    const SAnimationLibrary& lib = scene.Animation;
    A.u32(root + 12, lib.SharedKeyTimes ? 1 : 0);
    A.s32(root + 16, static_cast<int32_t>(lib.Animations.size()));
    if (!lib.Animations.empty()) {
        const uint32_t at = A.alloc(36 * lib.Animations.size());
        A.ptr(root + 20, at);
        for (size_t i = 0; i < lib.Animations.size(); ++i)
            animation(A, at + 36 * static_cast<uint32_t>(i), lib.Animations[i]);
    }
    // HasEvents forces an event record when there are no keys; without either, the slot at 24
    // stays null.
    if (lib.HasEvents || !lib.Events.empty())
        events(A, root, lib.Events, lib.EventCount);
    // Follows the same rule as the event count: a negative ClipCount means that the clips are
    // counted.
    A.s32(root + 28, lib.ClipCount >= 0 ? lib.ClipCount : static_cast<int32_t>(lib.Clips.size()));
    if (!lib.Clips.empty()) {
        const uint32_t at = A.alloc(12 * lib.Clips.size());
        A.ptr(root + 32, at);
        for (size_t i = 0; i < lib.Clips.size(); ++i) {
            const uint32_t c = at + 12 * static_cast<uint32_t>(i);
            A.str(c, lib.Clips[i].Name);
            A.s32(c + 4, lib.Clips[i].Start);
            A.s32(c + 8, lib.Clips[i].End);
        }
    }
    const uint32_t images = A.get32(root + 56);
    for (const SAnimatedImage& image : lib.AnimatedImages)
        animatedImage(A, images, scene, image);
}

// Builds the simplest animation: source 0 holds the times, source 1 the values, with one sampler
// and one channel. Both counts are the number of keys, not of bytes or components: two keys of
// three floats are 24 bytes with a count of 2. The values must already be packed to match.
SAnimation SAnimationLibrary::keyed(const std::string& target, int32_t type,
                                    const std::vector<int32_t>& times,
                                    const std::vector<uint8_t>& values, int32_t interpolation)
{
    SAnimation a;
    a.Sources.resize(2);
    a.Sources[0].Count = static_cast<int32_t>(times.size());
    a.Sources[0].Data = words(times);
    a.Sources[1].Count = static_cast<int32_t>(times.size());
    a.Sources[1].Data = values;
    SAnimationSampler sampler;
    sampler.Interpolation = interpolation;
    a.Samplers.push_back(sampler);
    a.Channels.push_back({target, type, 0});
    return a;
}

// Uses keyed for channel type 14 and then sets which weight is meant. Channels[0] exists because
// keyed adds exactly one channel.
SAnimation SAnimationLibrary::morphWeights(const std::string& morph, uint8_t subIndex,
                                           const std::vector<int32_t>& times,
                                           const std::vector<float>& weights)
{
    SAnimation a = keyed(morph, 14, times, CSceneWriter::floats(weights));
    a.Channels[0].SubIndex = subIndex;
    return a;
}

std::vector<uint8_t> SAnimationLibrary::words(const std::vector<int32_t>& values)
{
    std::vector<uint8_t> out(values.size() * 4);
    // An empty vector may return a null data(), which must not reach memcpy.
    if (!values.empty())
        std::memcpy(out.data(), values.data(), out.size());
    return out;
}

} // namespace bdae
} // namespace tools
