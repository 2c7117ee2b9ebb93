#pragma once

#include "tools/swf/ActionAssembler.h"
#include "tools/swf/Button.h"
#include "tools/swf/EditText.h"
#include "tools/swf/Font.h"
#include "tools/swf/LosslessBitmap.h"
#include "tools/swf/MorphShape.h"
#include "tools/swf/Records.h"
#include "tools/swf/Shape.h"
#include "tools/swf/Sound.h"
#include "tools/swf/StaticText.h"
#include "tools/swf/Timeline.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tools::swf
{

//! Writes an SWF movie: the header, the definitions with their character
//! ids (given out from 1 on) and the root timeline.
//!
//!     MovieWriter movie(Rect::pixels(480, 320), 30);
//!     uint16_t box = movie.defineShape(Shape::filledRect({0, 400, 0, 400}, {255, 0, 0}));
//!     movie.place(box, 1).doAction(ActionAssembler().stop()).showFrame();
//!     std::vector<uint8_t> file = movie.bytes(true);
class MovieWriter : public Timeline
{
public:
    using Symbols = std::vector<std::pair<uint16_t, std::string>>;
    using FrameNames = std::vector<std::pair<uint32_t, std::string>>;

    explicit MovieWriter(const Rect& frameSize = Rect::pixels(550, 400), double frameRate = 24,
                         uint8_t version = 6);

    uint16_t defineShape(const Shape& s);
    uint16_t defineBitmap(const LosslessBitmap& b);
    //! The player's own image tag (200) holding an encoded image file,
    //! zlib-compressed when asked.
    uint16_t defineNativeImage(uint16_t width, uint16_t height, const std::vector<uint8_t>& file,
                               bool compressed);
    //! DefineSprite of the timeline's tags; its End tag is added when missing.
    uint16_t defineSprite(const Timeline& sprite);
    uint16_t defineFont(const Font& f);
    //! DefineFontInfo (13) or DefineFontInfo2 (62) naming the font's codes.
    MovieWriter& defineFontInfo(uint16_t fontId, const Font& f, uint16_t tagType = 13);
    uint16_t defineEditText(const EditText& t);
    //! DefineText or DefineText2, as the text's tag type says.
    uint16_t defineText(const StaticText& t);
    uint16_t defineButton(const Button& b);
    //! DefineButtonSound: the four transition sounds of a button.
    MovieWriter& defineButtonSound(uint16_t buttonId, const ButtonSounds& sounds);
    uint16_t defineSound(const Sound& s);
    uint16_t defineMorphShape(const MorphShape& m);
    //! The id the next definition gets, for one that names itself.
    uint16_t nextId() const { return NextId; }
    //! Takes the next id for a definition written with tag() or nestSprite().
    uint16_t reserveId() { return NextId++; }

    MovieWriter& exportAssets(const Symbols& symbols);
    MovieWriter& importAssets(const std::string& url, const Symbols& symbols);
    MovieWriter& doInitAction(uint16_t spriteId, const ActionAssembler& code);
    //! DoABC (82): the flags word, the block's name and the block.
    MovieWriter& doABC(const std::string& name, const std::vector<uint8_t>& block,
                       uint32_t flags = 1);
    //! SymbolClass (76): ActionScript 3 class names by character id.
    MovieWriter& symbolClass(const Symbols& symbols);
    //! DefineSceneAndFrameLabelData: scenes by first frame, labels by frame.
    MovieWriter& sceneAndFrameLabels(const FrameNames& scenes, const FrameNames& labels);

    //! Header frame count in place of the count of ShowFrame tags.
    MovieWriter& setHeaderFrameCount(uint16_t count);

    //! The file: "FWS", or "CWS" with everything after the 8-byte header
    //! compressed. An End tag is added when the timeline has none.
    std::vector<uint8_t> bytes(bool compressed = false) const;

private:
    //! Writes the tag of the next character id, the body following the id.
    uint16_t define(uint16_t code, const std::function<void(BitWriter&)>& writeBody);

    Rect FrameSize;
    double FrameRate;
    uint16_t NextId = 1;
    std::optional<uint16_t> HeaderFrames;
};

} // namespace tools::swf
