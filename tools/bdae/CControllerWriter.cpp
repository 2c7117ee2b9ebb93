/*
 * Lays the controllers out as one block of 12-byte records behind root + 84, each pointing at a
 * data record of its own: 116 bytes for a skin, 32 for a morph. Arrays and texts go into further
 * blocks, linked by slots in those records. A skin can hold back one array; the second public call
 * finds that skin's record again through slots the first call filled, so it needs the same arena,
 * root and scene.
 */
#include "tools/bdae/CControllerWriter.h"

#include "tools/bdae/CByteArena.h"

namespace tools
{
namespace bdae
{

namespace
{

const uint32_t ControllerSize = 12;
const uint32_t SkinSize = 116;
const uint32_t MorphSize = 32;

// Writes the values at a new block and points the slot at it; nothing for
// none.
template <class T, class W>
void array(CByteArena& A, uint32_t slot, const std::vector<T>& values, uint32_t size, W write)
{
    if (values.empty())
        return;
    const uint32_t at = A.alloc(values.size() * size);
    for (size_t i = 0; i < values.size(); ++i)
        write(at + size * static_cast<uint32_t>(i), values[i]);
    A.ptr(slot, at);
}

// Skin array `which` (its count at field, its slot after it).
void skinArray(CByteArena& A, uint32_t r, const SSkin& s, E_SKIN_ARRAY which)
{
    const auto f32s = [&A](uint32_t at, float v) { A.f32(at, v); };
    switch (which) {
    case ESA_INVERSE_BIND_MATRICES:
        // The count is in matrices of 16 floats, while the block holds every float given: 32
        // floats give a count of 2 and 128 bytes.
        A.s32(r + 76, static_cast<int32_t>(s.InverseBindMatrices.size() / 16));
        array(A, r + 80, s.InverseBindMatrices, 4, f32s);
        return;
    case ESA_WEIGHTS:
        A.s32(r + 84, static_cast<int32_t>(s.Weights.size()));
        array(A, r + 88, s.Weights, 4, f32s);
        return;
    case ESA_INFLUENCE_COUNTS:
        A.s32(r + 92, static_cast<int32_t>(s.InfluenceCounts.size()));
        array(A, r + 96, s.InfluenceCounts, 1, [&A](uint32_t at, uint8_t v) { A.u8(at, v); });
        return;
    case ESA_INFLUENCES:
        // Counted in pairs of 16-bit values: 6 values give a count of 3 and 12 bytes.
        A.s32(r + 100, static_cast<int32_t>(s.Influences.size() / 2));
        array(A, r + 104, s.Influences, 2, [&A](uint32_t at, uint16_t v) { A.u16(at, v); });
        return;
    case ESA_JOINT_BOXES:
        A.s32(r + 108, static_cast<int32_t>(s.JointBoxes.size() / 6));
        array(A, r + 112, s.JointBoxes, 4, f32s);
        return;
    default:
        return;
    }
}

void skin(CByteArena& A, uint32_t r, const SSkin& s)
{
    A.str(r, s.Source);
    for (uint32_t i = 0; i < 16; ++i)
        A.f32(r + 4 + 4 * i, s.BindShape[i]);
    A.s32(r + 68, s.JointCount != -1 ? s.JointCount : static_cast<int32_t>(s.Joints.size()));
    if (!s.Joints.empty()) {
        // One slot per joint; an empty joint name keeps its place in the block as a null slot.
        const uint32_t names = A.alloc(4 * s.Joints.size());
        for (size_t k = 0; k < s.Joints.size(); ++k)
            A.str(names + 4 * static_cast<uint32_t>(k), s.Joints[k]);
        A.ptr(r + 72, names);
    }
    // The held-back array is skipped whole, so its count and slot stay zero until writeLast()
    // fills them.
    for (E_SKIN_ARRAY which : {ESA_INVERSE_BIND_MATRICES, ESA_WEIGHTS, ESA_INFLUENCE_COUNTS,
                               ESA_INFLUENCES, ESA_JOINT_BOXES})
        if (which != s.Last)
            skinArray(A, r, s, which);
}

void morph(CByteArena& A, uint32_t r, const SMorph& m)
{
    A.str(r, m.Base);
    A.u32(r + 4, m.Method);
    A.s32(r + 16, m.TargetCount != -1 ? m.TargetCount : static_cast<int32_t>(m.Targets.size()));
    array(A, r + 20, m.Targets, 4, [&A](uint32_t at, int32_t v) { A.s32(at, v); });
    A.s32(r + 24, static_cast<int32_t>(m.Weights.size()));
    array(A, r + 28, m.Weights, 4, [&A](uint32_t at, float v) { A.f32(at, v); });
}

} // namespace

void CControllerWriter::write(CByteArena& A, uint32_t root, const SScene& scene)
{
    A.s32(root + 84, static_cast<int32_t>(scene.Controllers.size()));
    if (scene.Controllers.empty())
        return;
    // All records are allocated before any data, which keeps them contiguous; writeLast() relies
    // on this to find record i by multiplication.
    const uint32_t at = A.alloc(ControllerSize * scene.Controllers.size());
    A.ptr(root + 88, at);
    for (size_t i = 0; i < scene.Controllers.size(); ++i) {
        const SController& c = scene.Controllers[i];
        const uint32_t r = at + ControllerSize * static_cast<uint32_t>(i);
        A.u32(r, c.Kind);
        A.str(r + 4, c.Name);
        const uint32_t data = A.alloc(c.Kind == 0 ? SkinSize : MorphSize);
        A.ptr(r + 8, data);
        if (c.Kind == 0)
            skin(A, data, c.Skin);
        else
            morph(A, data, c.Morph);
    }
}

void CControllerWriter::writeLast(CByteArena& A, uint32_t root, const SScene& scene)
{
    for (size_t i = 0; i < scene.Controllers.size(); ++i) {
        const SController& c = scene.Controllers[i];
        if (c.Kind != 0 || c.Skin.Last == ESA_NONE)
            continue;
        // Follows root + 88 to the records, then the data slot at +8 of record i: for i = 2 that
        // is 2 * 12 + 8 = 32 bytes into the block.
        const uint32_t r =
            A.get32(A.get32(root + 88) + ControllerSize * static_cast<uint32_t>(i) + 8);
        skinArray(A, r, c.Skin, c.Skin.Last);
    }
}

} // namespace bdae
} // namespace tools
