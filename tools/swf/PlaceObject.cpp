/*
 * Writes the body of a placement tag: flag bits that announce the optional parts, the depth, then
 * the parts that are set, in the fixed order the format gives them. Clip actions come last.
 */
#include "tools/swf/PlaceObject.h"

namespace tools::swf
{

uint16_t PlaceObject::tagType() const
{
    // What counts is that a value is set: a blend mode of 0 or an empty filter vector also selects
    // 70.
    return BlendMode || Filters ? 70 : 26;
}

void PlaceObject::write(BitWriter& out, uint8_t version) const
{
    out.ub(1, !ClipActions.empty()).ub(1, ClipDepth.has_value()).ub(1, Name.has_value());
    out.ub(1, Ratio.has_value()).ub(1, Color.has_value()).ub(1, Transform.has_value());
    out.ub(1, CharacterId.has_value()).ub(1, Move);
    if (tagType() == 70)
        out.ub(6, 0).ub(1, BlendMode.has_value()).ub(1, Filters.has_value());
    out.u16(Depth);
    if (CharacterId)
        out.u16(*CharacterId);
    if (Transform)
        out.matrix(*Transform);
    if (Color)
        out.cxform(*Color, true);
    if (Ratio)
        out.u16(*Ratio);
    if (Name)
        out.string(*Name);
    if (ClipDepth)
        out.u16(*ClipDepth);
    if (Filters)
        out.bytes(*Filters);
    if (BlendMode)
        out.u8(*BlendMode);
    if (ClipActions.empty())
        return;

    const bool wide = version > 5;
    auto flags = [&](uint32_t v) {
        if (wide)
            out.u32(v);
        else
            out.u16(static_cast<uint16_t>(v));
    };
    uint32_t all = 0;
    for (const ClipAction& a : ClipActions)
        all |= a.Events;
    out.u16(0);
    flags(all);
    for (const ClipAction& a : ClipActions) {
        const bool key = a.Events & ECE_KEY_PRESS;
        flags(a.Events);
        // The key byte counts towards the record's size: 10 bytes of code with a key give 11.
        out.u32(static_cast<uint32_t>(a.Code.size() + (key ? 1 : 0)));
        if (key)
            out.u8(a.KeyCode);
        out.bytes(a.Code);
    }
    // A zero flags word ends the list of records.
    flags(0);
}

} // namespace tools::swf
