#pragma once

#include <cstdint>

#include "swf/base/array.h"
#include "swf/base/bq_string.h"
#include "swf/base/cxform.h"
#include "swf/base/matrix.h"
#include "swf/movie/effect.h"
#include "swf/movie/execute_tag.h"
#include "swf/script/as_value.h"
#include "swf/script/event_id.h"

namespace swfplayer
{

class movie_definition_sub;
class player;
class stream;

//! A clip-action handler: the event and the function that answers it.
struct swf_event
{
    event_id m_event;
    as_value m_method;
};

//! PlaceObject, PlaceObject2 and PlaceObject3: places, moves or replaces the
//! character at a depth. It remembers the matrix and colour transform that
//! stood at its depth before it, so that going back can undo a move.
class place_object_2 : public execute_tag
{
public:
    enum place_type
    {
        PLACE = 0,
        MOVE = 1,
        REPLACE = 2
    };

    ~place_object_2() override;

    //! A new tag read from the stream, or null for another tag type.
    static place_object_2* read(player* owner, stream* in, int tag_type, int movie_version,
                                movie_definition_sub* m);

    void execute(character* target) override;
    void execute_state(character* target) override { execute(target); }
    void execute_state_reverse(character* target, int frame) override;
    int get_depth_id_of_replace_or_add_tag() const override;
    int get_depth() const override { return m_depth; }
    bool is_place_tag() const override { return true; }

    place_type get_place_type() const { return m_place_type; }
    int get_character_id() const { return m_character_id; }
    int get_clip_depth() const { return m_clip_depth; }
    const matrix* get_matrix() const { return m_has_matrix ? &m_matrix : nullptr; }
    const cxform* get_cxform() const { return m_has_cxform ? &m_cxform : nullptr; }
    const effect* get_effect() const { return m_has_effect ? &m_effect : nullptr; }
    const bq_string& get_name() const { return m_name; }
    const array<swf_event*>& get_events() const { return m_events; }

private:
    place_object_2() {}
    void read_clip_actions(player* owner, stream* in, int movie_version);

    place_type m_place_type = PLACE;
    uint16_t m_ratio = 0;
    uint16_t m_depth = 0;
    uint16_t m_character_id = 0;
    uint16_t m_clip_depth = 0;
    int16_t m_tag_type = 0;
    bool m_has_matrix = false;
    bool m_has_cxform = false;
    bool m_has_effect = false;
    const cxform* m_prev_cxform = nullptr;
    const matrix* m_prev_matrix = nullptr;
    matrix m_matrix;
    cxform m_cxform;
    effect m_effect;
    bq_string m_name;
    array<swf_event*> m_events;
};

} // namespace swfplayer
