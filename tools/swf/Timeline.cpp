/*
 * Builds a timeline as a growing byte buffer of tags. The methods encode a body and pass it to
 * tag(), which appends it at once, so call order is file order. The frame count and the ended flag
 * are kept beside the bytes, and nestSprite() reads them from another timeline to wrap it as one
 * tag.
 */
#include "tools/swf/Timeline.h"

namespace tools::swf
{

Timeline& Timeline::place(uint16_t characterId, uint16_t depth, const Matrix& m,
                          const std::string& name)
{
    PlaceObject p = placement(depth, characterId, false, m);
    if (!name.empty())
        p.Name = name;
    return place(p);
}

Timeline& Timeline::move(uint16_t depth, const Matrix& m)
{
    return place(placement(depth, std::nullopt, true, m));
}

Timeline& Timeline::replace(uint16_t characterId, uint16_t depth, const Matrix& m)
{
    return place(placement(depth, characterId, true, m));
}

// The move flag and the character id together select the action: id alone places, move alone
// shifts what is there, both replace it.
PlaceObject Timeline::placement(uint16_t depth, std::optional<uint16_t> characterId, bool move,
                                const Matrix& m)
{
    PlaceObject p;
    p.Depth = depth;
    p.CharacterId = characterId;
    p.Move = move;
    p.Transform = m;
    return p;
}

Timeline& Timeline::place(const PlaceObject& p)
{
    BitWriter body;
    // The version given at construction must match the movie's, since it shapes the encoded body.
    p.write(body, Version);
    return tag(p.tagType(), body.take());
}

Timeline& Timeline::placeObject1(uint16_t characterId, uint16_t depth, const Matrix& m,
                                 const std::optional<ColorTransform>& c)
{
    BitWriter body;
    body.u16(characterId).u16(depth).matrix(m);
    // The transform is simply left off when absent; no flag marks it.
    if (c)
        body.cxform(*c, false);
    return tag(ET_PLACE_OBJECT, body.take());
}

Timeline& Timeline::remove(uint16_t depth)
{
    return tag(ET_REMOVE_OBJECT2, BitWriter().u16(depth).take());
}

Timeline& Timeline::removeObject(uint16_t characterId, uint16_t depth)
{
    return tag(ET_REMOVE_OBJECT, BitWriter().u16(characterId).u16(depth).take());
}

Timeline& Timeline::doAction(const ActionAssembler& code)
{
    return tag(ET_DO_ACTION, code.code());
}

Timeline& Timeline::startSound(uint16_t soundId, const SoundInfo& info)
{
    BitWriter body;
    body.u16(soundId);
    info.write(body);
    return tag(ET_START_SOUND, body.take());
}

Timeline& Timeline::frameLabel(const std::string& label)
{
    return tag(ET_FRAME_LABEL, BitWriter().string(label).take());
}

Timeline& Timeline::backgroundColor(const Rgba& color)
{
    return tag(ET_SET_BACKGROUND_COLOR, BitWriter().rgb(color).take());
}

Timeline& Timeline::showFrame()
{
    // Counted here and not in tag(), so a ShowFrame appended through tag() directly is missing
    // from frameCount().
    ++Frames;
    return tag(ET_SHOW_FRAME, {});
}

Timeline& Timeline::end()
{
    // Only records that an End tag exists, so that nestSprite() adds no second one; later calls
    // still append.
    Ended = true;
    return tag(ET_END, {});
}

Timeline& Timeline::nestSprite(uint16_t id, const Timeline& sprite)
{
    BitWriter body;
    // The sprite's tags are copied in, so later changes to it have no effect here.
    body.u16(id).u16(sprite.frameCount()).bytes(sprite.tags());
    if (!sprite.ended())
        body.tag(ET_END, {});
    return tag(ET_DEFINE_SPRITE, body.take());
}

Timeline& Timeline::tag(uint16_t code, const std::vector<uint8_t>& body, bool longHeader)
{
    Tags.tag(code, body, longHeader);
    return *this;
}

} // namespace tools::swf
