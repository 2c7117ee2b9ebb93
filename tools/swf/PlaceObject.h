#pragma once

#include "tools/swf/ActionAssembler.h"
#include "tools/swf/BitWriter.h"
#include "tools/swf/Records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools::swf
{

//! Clip-event bits of a placed sprite's clip actions.
enum E_CLIP_EVENT : uint32_t
{
    ECE_LOAD = 1u << 0,
    ECE_ENTER_FRAME = 1u << 1,
    ECE_UNLOAD = 1u << 2,
    ECE_MOUSE_MOVE = 1u << 3,
    ECE_MOUSE_DOWN = 1u << 4,
    ECE_MOUSE_UP = 1u << 5,
    ECE_KEY_DOWN = 1u << 6,
    ECE_KEY_UP = 1u << 7,
    ECE_DATA = 1u << 8,
    ECE_INITIALIZE = 1u << 9,
    ECE_PRESS = 1u << 10,
    ECE_RELEASE = 1u << 11,
    ECE_RELEASE_OUTSIDE = 1u << 12,
    ECE_ROLL_OVER = 1u << 13,
    ECE_ROLL_OUT = 1u << 14,
    ECE_DRAG_OVER = 1u << 15,
    ECE_DRAG_OUT = 1u << 16,
    ECE_KEY_PRESS = 1u << 17,
    ECE_CONSTRUCT = 1u << 18,
};

//! One clip-action record: the events it answers and their actions.
struct ClipAction
{
    ClipAction(uint32_t events, const ActionAssembler& code, uint8_t keyCode = 0)
        : Events(events), KeyCode(keyCode), Code(code.code())
    {}

    uint32_t Events;
    //! Written only with ECE_KEY_PRESS.
    uint8_t KeyCode;
    std::vector<uint8_t> Code;
};

//! A PlaceObject2 tag, or PlaceObject3 when a blend mode or filters are set.
//! With a character and without `Move` it places, with both it replaces,
//! with `Move` alone it moves what stands at the depth.
struct PlaceObject
{
    uint16_t Depth = 1;
    std::optional<uint16_t> CharacterId;
    bool Move = false;
    std::optional<Matrix> Transform;
    std::optional<ColorTransform> Color;
    std::optional<uint16_t> Ratio;
    std::optional<std::string> Name;
    std::optional<uint16_t> ClipDepth;
    std::optional<uint8_t> BlendMode;
    //! A filter list as written (count byte, then the filters).
    std::optional<std::vector<uint8_t>> Filters;
    std::vector<ClipAction> ClipActions;

    //! 26, or 70 with a blend mode or filters.
    uint16_t tagType() const;
    //! The tag body; the movie version sets the width of the clip-event flags
    //! (32 bits above version 5, else 16).
    void write(BitWriter& out, uint8_t version) const;
};

} // namespace tools::swf
