#pragma once

#include <cstdint>

#include "swf/base/array.h"
#include "swf/base/cxform.h"
#include "swf/base/matrix.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/weak_ptr.h"
#include "swf/movie/character_def.h"
#include "swf/movie/effect.h"
#include "swf/movie/start_sound_tag.h"

namespace swfplayer
{

class action_buffer;
class movie_definition_sub;
class sound_sample;
class stream;

//! The class id that button definitions answer besides 9; no script sees it.
const int AS_BUTTON_CHARACTER_DEF = 11;

//! One child of a button: the character shown in the states flagged.
struct button_record
{
    //! Reads the record after its flags byte; false when the input ran out.
    bool read(stream* in, int tag_type, int flags, movie_definition_sub* m);

    bool m_hit_test = false;
    bool m_down = false;
    bool m_over = false;
    bool m_up = false;
    int m_character_id = 0;
    //! Resolved by the first instance, by id through its movie definition.
    weak_ptr<character_def> m_character_def;
    int m_button_layer = 0;
    matrix m_button_matrix;
    cxform m_button_cxform;
    effect m_effect;
    uint8_t m_blend_mode = 0;
};

//! The actions of a button's transition or key: a condition word and one
//! buffer of actions.
struct button_action
{
    enum condition
    {
        IDLE_TO_OVER_UP = 1 << 0,
        OVER_UP_TO_IDLE = 1 << 1,
        OVER_UP_TO_OVER_DOWN = 1 << 2,
        OVER_DOWN_TO_OVER_UP = 1 << 3,
        OVER_DOWN_TO_OUT_DOWN = 1 << 4,
        OUT_DOWN_TO_OVER_DOWN = 1 << 5,
        OUT_DOWN_TO_IDLE = 1 << 6,
        IDLE_TO_OVER_DOWN = 1 << 7,
        OVER_DOWN_TO_IDLE = 1 << 8
    };

    button_action() {}
    button_action(const button_action&) = delete;
    button_action& operator=(const button_action&) = delete;
    ~button_action();

    //! A u16 condition word (tag 34), then actions up to the End action.
    void read(stream* in, int tag_type);
    //! Bits 9-15 of the condition word.
    int get_key_code() const { return (m_conditions >> 9) & 0x7F; }

    int m_conditions = 0;
    array<const action_buffer*> m_actions;
};

//! A DefineButton or DefineButton2 character: its records, its actions and,
//! once a DefineButtonSound names it, its transition sounds.
class button_character_definition : public character_def
{
public:
    typedef swfplayer::sound_info sound_info;

    //! One transition sound: the id (0 none), its sample and how it plays.
    struct button_sound_info
    {
        int m_sound_id = 0;
        smart_ptr<sound_sample> m_sam;
        sound_info m_sound_style;
    };
    //! Over-up to idle, idle to over-up, over-up to over-down, over-down to
    //! over-up.
    struct button_sound_def
    {
        button_sound_info m_button_sounds[4];
    };

    explicit button_character_definition(player* owner);
    ~button_character_definition() override;
    button_character_definition(const button_character_definition&) = delete;
    button_character_definition& operator=(const button_character_definition&) = delete;

    bool is(int class_id) const override
    {
        return class_id == AS_BUTTON_CHARACTER_DEF || character_def::is(class_id);
    }
    //! The tag body after the button id, for tags 7, 34 and 17.
    void read(stream* in, int tag_type, movie_definition_sub* m);
    character* create_character_instance(character* parent, int id) override;

    bool get_track_as_menu() const { return m_menu; }
    array<button_record>& get_records() { return m_button_records; }
    const array<button_action*>& get_actions() const { return m_button_actions; }
    //! Null until a DefineButtonSound names the button.
    const button_sound_def* get_sound() const { return m_sound; }

private:
    void read_define_button_2(stream* in, int tag_type, movie_definition_sub* m);
    //! Records up to the 0 flags byte.
    void read_records(stream* in, int tag_type, movie_definition_sub* m);

    bool m_menu = false;
    array<button_record> m_button_records;
    array<button_action*> m_button_actions;
    button_sound_def* m_sound = nullptr;
};

//! DefineButton and DefineButton2 (7, 34).
void button_character_loader(stream* in, int tag_type, movie_definition_sub* m);
//! DefineButtonSound (17): ignored unless the id names a button.
void button_sound_loader(stream* in, int tag_type, movie_definition_sub* m);

} // namespace swfplayer
