/*
 * Serialises a button as records, a zero byte that ends them, and action lists. TagType 7 selects
 * the short layout; other values get the menu flag, colour transforms and chained actions. Items
 * are written in the order they were added.
 */
#include "tools/swf/Button.h"

namespace tools::swf
{

Button& Button::addRecord(uint8_t states, uint16_t characterId, uint16_t depth, const Matrix& m,
                          const ColorTransform& c)
{
    Records.push_back({states, characterId, depth, m, c, std::nullopt});
    return *this;
}

Button& Button::addAction(uint16_t conditions, const ActionAssembler& code)
{
    Actions.push_back({conditions, code.code()});
    return *this;
}

void Button::write(BitWriter& out) const
{
    const bool second = TagType != 7;
    size_t offsetField = 0;
    if (second) {
        out.u8(TrackAsMenu ? 1 : 0);
        offsetField = out.size();
        out.u16(0);
    }
    for (const Record& r : Records) {
        const bool blend = second && r.BlendMode.has_value();
        // A record needs a state bit set, since a zero byte here ends the list.
        out.u8(static_cast<uint8_t>((blend ? 0x20 : 0) | (r.States & 0x0F)));
        out.u16(r.CharacterId).u16(r.Depth).matrix(r.Transform);
        if (second)
            out.cxform(r.Color, true);
        if (blend)
            out.u8(*r.BlendMode);
    }
    out.u8(0);
    if (!second) {
        if (!Actions.empty())
            out.bytes(Actions.front().Code);
        else
            out.u8(0);
        return;
    }
    if (Actions.empty())
        return;
    // The offset counts from its own field and stays 0 without actions.
    out.patchU16(offsetField, static_cast<uint16_t>(out.size() - offsetField));
    for (size_t i = 0; i < Actions.size(); ++i) {
        const Action& a = Actions[i];
        const bool last = i + 1 == Actions.size();
        // The 4 covers this size and the conditions: 10 bytes of code give 14. 0 marks the last.
        out.u16(static_cast<uint16_t>(last ? 0 : 4 + a.Code.size()));
        out.u16(a.Conditions).bytes(a.Code);
    }
}

} // namespace tools::swf
