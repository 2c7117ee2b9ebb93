/*
 * Reads and writes a material's four float parameters by index, the last two being stored as raw
 * bits in integer words.
 */
#include "game/render/MaterialParams.h"

#include <cstring>

namespace MaterialParams
{

using viz::f32;
using viz::u32;

namespace
{

// The third and fourth parameters share the words of Spare1 and Spare2.
f32 fromBits(u32 bits)
{
    f32 value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

u32 toBits(f32 value)
{
    u32 bits;
    // Copying the bytes keeps the exact bits, where a cast would convert the number: 1.0f is
    // stored as 0x3F800000, not as 1.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

f32 get(const viz::video::SMaterial& material, u32 index)
{
    switch (index) {
    case 0:
        return material.Param1;
    case 1:
        return material.Param2;
    case 2:
        return fromBits(material.Spare1);
    case 3:
        return fromBits(material.Spare2);
    default:
        return 0.f;
    }
}

bool set(viz::video::SMaterial& material, u32 index, f32 value)
{
    // The range test leaves 3 as the sole index for the default case below. A NaN equals nothing,
    // so it is stored and marked as a change every time.
    if (index > 3 || get(material, index) == value)
        return false;
    switch (index) {
    case 0:
        material.Param1 = value;
        break;
    case 1:
        material.Param2 = value;
        break;
    case 2:
        material.Spare1 = toBits(value);
        break;
    default:
        material.Spare2 = toBits(value);
        break;
    }
    material.DirtyFlags |= viz::video::EMD_OTHER;
    return true;
}

} // namespace MaterialParams
