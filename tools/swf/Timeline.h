#pragma once

#include "tools/swf/ActionAssembler.h"
#include "tools/swf/BitWriter.h"
#include "tools/swf/PlaceObject.h"
#include "tools/swf/Records.h"
#include "tools/swf/Sound.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools::swf
{

//! SWF tag codes the writer uses.
enum E_TAG : uint16_t
{
    ET_END = 0,
    ET_SHOW_FRAME = 1,
    ET_DEFINE_SHAPE = 2,
    ET_PLACE_OBJECT = 4,
    ET_REMOVE_OBJECT = 5,
    ET_DEFINE_BUTTON = 7,
    ET_SET_BACKGROUND_COLOR = 9,
    ET_DO_ACTION = 12,
    ET_DEFINE_SOUND = 14,
    ET_START_SOUND = 15,
    ET_DEFINE_BUTTON_SOUND = 17,
    ET_SOUND_STREAM_HEAD = 18,
    ET_SOUND_STREAM_BLOCK = 19,
    ET_DEFINE_BITS_LOSSLESS = 20,
    ET_REMOVE_OBJECT2 = 28,
    ET_DEFINE_BUTTON2 = 34,
    ET_DEFINE_EDIT_TEXT = 37,
    ET_DEFINE_SPRITE = 39,
    ET_FRAME_LABEL = 43,
    ET_SOUND_STREAM_HEAD2 = 45,
    ET_DEFINE_MORPH_SHAPE = 46,
    ET_EXPORT_ASSETS = 56,
    ET_IMPORT_ASSETS = 57,
    ET_DO_INIT_ACTION = 59,
    ET_SYMBOL_CLASS = 76,
    ET_DO_ABC = 82,
    ET_DEFINE_MORPH_SHAPE2 = 84,
    ET_SCENE_AND_FRAME_LABELS = 86,
    ET_NATIVE_IMAGE = 200,
};

//! The control tags of a timeline, frame by frame: the root movie's
//! (MovieWriter) or a sprite's, which MovieWriter::defineSprite takes.
//!
//!     Timeline clip(movie.version());
//!     clip.place(shapeId, 1).showFrame();
//!     clip.move(1, Matrix::translate(200, 0)).showFrame();
class Timeline
{
public:
    //! The movie version decides the width of clip-event flags.
    explicit Timeline(uint8_t version = 6) : Version(version) {}

    //! PlaceObject2: the character at the depth, replacing nothing.
    Timeline& place(uint16_t characterId, uint16_t depth, const Matrix& m = {},
                    const std::string& name = "");
    //! PlaceObject2 moving what stands at the depth.
    Timeline& move(uint16_t depth, const Matrix& m);
    //! PlaceObject2 putting another character at an occupied depth.
    Timeline& replace(uint16_t characterId, uint16_t depth, const Matrix& m);
    Timeline& place(const PlaceObject& p);
    //! The first PlaceObject tag (4), whose colour transform has no alpha.
    Timeline& placeObject1(uint16_t characterId, uint16_t depth, const Matrix& m,
                           const std::optional<ColorTransform>& c = std::nullopt);
    //! RemoveObject2.
    Timeline& remove(uint16_t depth);
    //! RemoveObject (5), naming the character too.
    Timeline& removeObject(uint16_t characterId, uint16_t depth);

    Timeline& doAction(const ActionAssembler& code);
    //! StartSound of a defined sound.
    Timeline& startSound(uint16_t soundId, const SoundInfo& info = {});
    Timeline& frameLabel(const std::string& label);
    Timeline& backgroundColor(const Rgba& color);
    //! Ends the frame.
    Timeline& showFrame();
    //! End tag; written by the owner when the timeline has none.
    Timeline& end();
    //! A DefineSprite tag of the given id inside this timeline, its End tag
    //! added when missing. Movies define sprites at their top level
    //! (MovieWriter::defineSprite); a sprite inside a sprite is for files
    //! that test how deep a reader nests.
    Timeline& nestSprite(uint16_t id, const Timeline& sprite);
    //! Any tag with the body as given.
    Timeline& tag(uint16_t code, const std::vector<uint8_t>& body, bool longHeader = false);

    uint8_t version() const { return Version; }
    //! ShowFrame tags written so far.
    uint16_t frameCount() const { return Frames; }
    bool ended() const { return Ended; }
    //! The tags written so far.
    const std::vector<uint8_t>& tags() const { return Tags.data(); }

private:
    static PlaceObject placement(uint16_t depth, std::optional<uint16_t> characterId, bool move,
                                 const Matrix& m);

    uint8_t Version;
    BitWriter Tags;
    uint16_t Frames = 0;
    bool Ended = false;
};

} // namespace tools::swf
