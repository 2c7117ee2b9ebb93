/*
 * Reads single control tags from bytes in memory and checks what they hold, without a movie or a
 * player. The placement tests build a tag body, and readTag() wraps it in a tag and parses it; the
 * last test reads a background colour and runs it against a stub character. The file version given
 * to body() and readTag() must match, because it sets the width of the clip event flags.
 */
#include <gtest/gtest.h>

#include <memory>

#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/place_object_2.h"
#include "swf/movie/set_background_color.h"
#include "swf/movie/sprite_definition.h"
#include "swf/movie/sprite_instance.h"
#include "tests/support/MemoryBqFile.h"
#include "tools/swf/BitWriter.h"
#include "tools/swf/PlaceObject.h"

using namespace swfplayer;
using tools::swf::ActionAssembler;
using tools::swf::BitWriter;
using tools::swf::ClipAction;
using tools::swf::Matrix;
using tools::swf::PlaceObject;

namespace
{

//! Reads one placement tag of the type from the body, as its loader would.
std::unique_ptr<place_object_2> readTag(int type, const std::vector<uint8_t>& body, int version = 6,
                                        movie_definition_sub* m = nullptr)
{
    // Used when the caller passes no definition. This reference to it ends with readTag(), while
    // the returned tag lives on.
    smart_ptr<sprite_definition> owner = SWF_NEW sprite_definition(nullptr, nullptr);
    const std::vector<uint8_t> file =
        BitWriter().tag(static_cast<uint16_t>(type), body, true).take();
    test::MemoryBqFile bytes(file);
    stream in(bytes.file());
    // read() is given the type and expects the tag header to be consumed already, which open_tag()
    // does.
    in.open_tag();
    std::unique_ptr<place_object_2> tag(
        place_object_2::read(nullptr, &in, type, version, m ? m : owner.get_ptr()));
    in.close_tag();
    return tag;
}

std::vector<uint8_t> body(const PlaceObject& p, int version = 6)
{
    BitWriter w;
    p.write(w, static_cast<uint8_t>(version));
    return w.take();
}

} // namespace

TEST(PlaceObject2, FlagsChooseThePlaceType)
{
    PlaceObject place;
    place.Depth = 3;
    place.CharacterId = 9;
    PlaceObject replace = place;
    replace.Move = true;
    PlaceObject move;
    move.Depth = 3;
    move.Move = true;
    PlaceObject neither;
    neither.Depth = 3;
    EXPECT_EQ(place_object_2::PLACE, readTag(26, body(place))->get_place_type());
    EXPECT_EQ(place_object_2::REPLACE, readTag(26, body(replace))->get_place_type());
    EXPECT_EQ(place_object_2::MOVE, readTag(26, body(move))->get_place_type());
    std::unique_ptr<place_object_2> plain = readTag(26, body(neither));
    EXPECT_EQ(place_object_2::PLACE, plain->get_place_type());
    EXPECT_EQ(0, plain->get_character_id());
    // For a tag 26 place the low half is 65535, not the id 9: 3 * 65536 + 65535 = 262143. The tag
    // of type 4 below gives its real id, and a move has no such key and answers -1.
    EXPECT_EQ(3 * 65536 + 65535, readTag(26, body(place))->get_depth_id_of_replace_or_add_tag());
    EXPECT_EQ(-1, readTag(26, body(move))->get_depth_id_of_replace_or_add_tag());

    // PlaceObject always carries a colour transform, the identity when absent.
    std::unique_ptr<place_object_2> first =
        readTag(4, BitWriter().u16(7).u16(3).matrix(Matrix::translate(20, 0)).take());
    EXPECT_EQ(3 * 65536 + 7, first->get_depth_id_of_replace_or_add_tag());
    ASSERT_NE(nullptr, first->get_cxform());
    EXPECT_EQ(cxform::identity, *first->get_cxform());
}

TEST(PlaceObject2, ClipActionsShareOneFunctionPerRecord)
{
    for (int version : {5, 6}) {
        SCOPED_TRACE(version);
        PlaceObject p;
        p.Depth = 1;
        p.CharacterId = 2;
        // Key press (bit 17) does not fit the 16-bit flags of version 5.
        const uint32_t events = version > 5 ? 0x20001 : 0x0003;
        p.ClipActions = {ClipAction(events, ActionAssembler().stop(), 65)};
        std::unique_ptr<place_object_2> tag = readTag(26, body(p, version), version);
        const array<swf_event*>& list = tag->get_events();
        // One record makes one event for each set bit, from the lowest up: 0x20001 gives load and
        // key press, 0x0003 load and enter frame.
        ASSERT_EQ(2, list.size());
        EXPECT_EQ(event_id::LOAD, list[0]->m_event.m_id);
        if (version > 5) {
            EXPECT_EQ(event_id::KEY_PRESS, list[1]->m_event.m_id);
            EXPECT_EQ(65, list[1]->m_event.m_key_code);
        } else {
            EXPECT_EQ(event_id::ENTER_FRAME, list[1]->m_event.m_id);
        }
        EXPECT_TRUE(list[0]->m_method.is_function());
    }
}

TEST(PlaceObject2, BackgroundAlphaComesFromTheTarget)
{
    // Stub target with a fixed alpha, which stores the colour it is given so that the test can
    // read it back.
    class half_alpha : public character
    {
    public:
        half_alpha() : character(nullptr, nullptr, 0) {}
        float get_background_alpha() const override { return 0.5f; }
        void set_background_color(const rgba& c) override { color = c; }
        rgba color;
    };
    const std::vector<uint8_t> file = BitWriter().tag(9, {0x10, 0x20, 0x30}).take();
    test::MemoryBqFile bytes(file);
    stream in(bytes.file());
    in.open_tag();
    set_background_color tag;
    tag.read(&in);
    smart_ptr<half_alpha> target = SWF_NEW half_alpha;
    tag.execute(target.get_ptr());
    // The tag has three colour bytes, 0x10, 0x20 and 0x30, and no alpha. The target's 0.5 gives
    // 0.5 * 255 = 127.5, rounded to 128.
    EXPECT_EQ(rgba(16, 32, 48, 128), target->color);
}
