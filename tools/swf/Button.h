#pragma once

#include "tools/swf/ActionAssembler.h"
#include "tools/swf/BitWriter.h"
#include "tools/swf/Records.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tools::swf
{

//! A button of DefineButton2 (tag 34) or DefineButton (tag 7, which keeps
//! no colour transforms and runs only its first action list, on release).
//!
//!     Button b;
//!     b.addRecord(Button::EBS_UP | Button::EBS_OVER | Button::EBS_HIT, shapeId, 1);
//!     b.addAction(Button::EBC_OVER_DOWN_TO_OVER_UP, ActionAssembler().fsCommand("start", ""));
class Button
{
public:
    enum E_STATE : uint8_t
    {
        EBS_UP = 0x01,
        EBS_OVER = 0x02,
        EBS_DOWN = 0x04,
        EBS_HIT = 0x08,
    };
    enum E_CONDITION : uint16_t
    {
        EBC_IDLE_TO_OVER_UP = 0x0001,
        EBC_OVER_UP_TO_IDLE = 0x0002,
        EBC_OVER_UP_TO_OVER_DOWN = 0x0004,
        EBC_OVER_DOWN_TO_OVER_UP = 0x0008,
        EBC_OVER_DOWN_TO_OUT_DOWN = 0x0010,
        EBC_OUT_DOWN_TO_OVER_DOWN = 0x0020,
        EBC_OUT_DOWN_TO_IDLE = 0x0040,
        EBC_IDLE_TO_OVER_DOWN = 0x0080,
        EBC_OVER_DOWN_TO_IDLE = 0x0100,
    };
    //! The condition of a key press of the given code (1 to 127).
    static uint16_t keyPress(uint8_t key) { return static_cast<uint16_t>((key & 0x7F) << 9); }

    struct Record
    {
        uint8_t States = 0;
        uint16_t CharacterId = 0;
        uint16_t Depth = 0;
        Matrix Transform;
        ColorTransform Color;
        std::optional<uint8_t> BlendMode;
    };
    struct Action
    {
        uint16_t Conditions = 0;
        std::vector<uint8_t> Code;
    };

    Button& addRecord(uint8_t states, uint16_t characterId, uint16_t depth, const Matrix& m = {},
                      const ColorTransform& c = {});
    Button& addAction(uint16_t conditions, const ActionAssembler& code);

    uint16_t TagType = 34;
    bool TrackAsMenu = false;
    std::vector<Record> Records;
    std::vector<Action> Actions;

    //! The tag body after the button id.
    void write(BitWriter& out) const;
};

} // namespace tools::swf
