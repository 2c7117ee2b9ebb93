#pragma once

#include <cstdint>

#include "swf/base/array.h"
#include "swf/base/hash.h"
#include "swf/base/smart_ptr.h"
#include "swf/movie/character.h"
#include "swf/script/as_object.h"

namespace swfplayer
{

//! The characters one sprite shows, sorted by depth (several may share a
//! depth; among them the list order holds), found by depth or name, advanced
//! once a frame and drawn back to front with their masks.
class display_list
{
public:
    display_list() {}
    ~display_list();
    display_list(const display_list&) = delete;
    display_list& operator=(const display_list&) = delete;

    int size() const { return m_items.size(); }
    character* get_character(int index) const { return m_items[index].get_ptr(); }
    //! The first character at exactly that depth, or null.
    character* get_character_at_depth(int depth) const;
    //! One more than the largest depth, at least 16384.
    int get_highest_depth() const;
    //! Exact, case-sensitive name; first match in depth order.
    character* get_character_by_name(const bq_string& name) const;
    character* get_character_by_name_i(const bq_stringi& name) const;

    void add_display_object(character* ch, int depth, bool replace_if_depth_is_occupied,
                            const cxform* cx, const matrix* m, const effect* e, float ratio,
                            uint16_t clip_depth);
    void move_display_object(int depth, const cxform* cx, const matrix* m, const effect* e,
                             float ratio, uint16_t clip_depth);
    void replace_display_object(character* ch, int depth, const cxform* cx, const matrix* m,
                                const effect* e, float ratio, uint16_t clip_depth);
    //! id -1: any character at that depth.
    void remove_display_object(int depth, int id);
    void remove_display_object(character* ch);
    //! Removes every character with its events, first to last.
    void clear();
    //! Removes every character whose depth is not listed.
    void clear_unaffected(const array<int>& depths);
    void swap_characters(character* a, character* b);
    void change_character_depth(character* ch, int depth);
    //! Advances the children that need it; whether any still does.
    bool advance(float delta_time);
    void display();
    void clear_refs(as_object::visited_set* visited, as_object* target);
    //! Shows the collector the characters held, the list's and the advance
    //! pass's; neither lets go of them for it.
    void visit_refs(gc_visitor* visitor);
    void dump(bq_string& indent);

private:
    //! Index of the first character whose depth is at least depth.
    int find_display_index(int depth) const;
    int index_of(const character* ch) const;
    //! Takes the character at the index away with its unload events.
    void remove(int index);

    array<smart_ptr<character>> m_items;
    array<smart_ptr<character>> m_advance_list;
    hash<bq_stringi, character*, stringi_hash_functor<bq_stringi>>* m_name_index = nullptr;
};

} // namespace swfplayer
