/*
 * Holds a container's characters for lookup, advancing and drawing; the binary search by depth
 * needs them in ascending depth, which is also the drawing order. Adding and removing do more than
 * edit the array: they update the name index and the root's key listeners, and run frame tags or
 * unload events. Handlers can change the list again, so positions are looked up afresh after a
 * removal. Advancing walks a copy for the same reason, while drawing goes over the live list and
 * switches masks on and off by clip depth.
 */
#include "swf/movie/display_list.h"

#include <cstdio>
#include <cstring>

#include "swf/base/log.h"
#include "swf/movie/root.h"
#include "swf/movie/sprite_instance.h"
#include "swf/render/render_handler.h"
#include "swf/script/event_id.h"

namespace swfplayer
{

display_list::~display_list()
{
    delete m_name_index;
}

// Returns the first position whose depth is not below the given one, or the size when there is
// none. With depths 5, 7 and 9, looking for 7 gives 1, for 8 gives 2 and for 10 gives 3, so
// callers must check both the size and the depth found.
int display_list::find_display_index(int depth) const
{
    int low = 0;
    int high = m_items.size();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (m_items[mid]->get_depth() < depth)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// Compares pointers one by one, not depths, so it still works in remove() after the depth has been
// set to 0.
int display_list::index_of(const character* ch) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].get_ptr() == ch)
            return i;
    return -1;
}

character* display_list::get_character_at_depth(int depth) const
{
    const int index = find_display_index(depth);
    if (index < m_items.size() && m_items[index]->get_depth() == depth)
        return m_items[index].get_ptr();
    return nullptr;
}

int display_list::get_highest_depth() const
{
    // Starting at 16383 makes 16384, script depth 0, the lowest answer, even for an empty list; a
    // highest depth of 16390 gives 16391.
    int highest = 16383;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->get_depth() > highest)
            highest = m_items[i]->get_depth();
    return highest + 1;
}

character* display_list::get_character_by_name(const bq_string& name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (strcmp(m_items[i]->get_name().c_str(), name.c_str()) == 0)
            return m_items[i].get_ptr();
    return nullptr;
}

character* display_list::get_character_by_name_i(const bq_stringi& name) const
{
    character* ch = nullptr;
    if (m_name_index)
        m_name_index->get(name, &ch);
    return ch;
}

void display_list::add_display_object(character* ch, int depth, bool replace_if_depth_is_occupied,
                                      const cxform* cx, const matrix* m, const effect* e,
                                      float ratio, uint16_t clip_depth)
{
    smart_ptr<character> hold = ch;
    int index = find_display_index(depth);
    if (replace_if_depth_is_occupied && index < m_items.size() &&
        m_items[index]->get_depth() == depth) {
        remove(index);
        // remove() runs event handlers that may alter the list, so the old index can't be reused.
        index = find_display_index(depth);
    }
    ch->set_depth(depth);
    // Pointers are stored, not copies, so these values must outlive their use by the character;
    // null selects the identity.
    ch->set_cxform_ptr(cx);
    ch->set_matrix_ptr(m);
    ch->set_effect_ptr(e);
    ch->set_ratio(ratio);
    ch->set_clip_depth(clip_depth);
    m_items.resize(m_items.size() + 1);
    // Shifts from the end down so that nothing is overwritten before it has moved. Without
    // replacement, a newcomer lands in front of a character at the same depth.
    for (int i = m_items.size() - 1; i > index; --i)
        m_items[i] = m_items[i - 1];
    m_items[index] = ch;

    if (!m_name_index)
        m_name_index = SWF_NEW hash<bq_stringi, character*, stringi_hash_functor<bq_stringi>>;
    character* named = nullptr;
    // The first character added under a name keeps the entry; a later namesake doesn't take it
    // over.
    if (!m_name_index->get(ch->get_name(), &named) || !named)
        m_name_index->set(ch->get_name(), ch);

    ch->execute_frame_tags(0, false);
    if (ch->has_keypress_event())
        if (root* r = ch->get_root())
            r->get_key_listeners().add(ch);
}

void display_list::remove(int index)
{
    // This reference carries the character through its unload events and past remove_at() to the
    // last step.
    smart_ptr<character> ch = m_items[index];
    ch->clear_display_objects();
    ch->on_event(event_id(event_id::KILLFOCUS));
    ch->on_event(event_id(event_id::UNLOAD));
    ch->set_depth(0);
    if (root* r = ch->get_root())
        r->get_key_listeners().remove(ch.get_ptr());
    if (m_name_index)
        m_name_index->erase(ch->get_name());
    // Events may have changed the list: find the character again.
    const int at = index < m_items.size() && m_items[index] == ch ? index : index_of(ch);
    if (at >= 0)
        m_items.remove_at(at);
    if (ch->is(AS_SPRITE))
        static_cast<sprite_instance*>(ch.get_ptr())->detach_environments();
}

void display_list::move_display_object(int depth, const cxform* cx, const matrix* m,
                                       const effect* e, float ratio, uint16_t clip_depth)
{
    if (m_items.size() == 0) {
        log_error("error: move_display_object() -- no objects on display list\n");
        return;
    }
    const int index = find_display_index(depth);
    if (index >= m_items.size())
        return;
    character* ch = m_items[index].get_ptr();
    if (ch->get_depth() != depth) {
        log_error("error: move_display_object() -- no object at depth %d\n", depth);
        return;
    }
    if (!ch->get_accept_anim_moves())
        return;
    // Null leaves the current value alone, unlike in add_display_object(), where it resets to the
    // identity.
    if (cx)
        ch->set_cxform_ptr(cx);
    if (m)
        ch->set_matrix_ptr(m);
    if (e)
        ch->set_effect_ptr(e);
    ch->set_ratio(ratio);
}

void display_list::replace_display_object(character* ch, int depth, const cxform* cx,
                                          const matrix* m, const effect* e, float ratio,
                                          uint16_t clip_depth)
{
    const int index = find_display_index(depth);
    if (index >= m_items.size() || m_items[index]->get_depth() != depth) {
        add_display_object(ch, depth, true, cx, m, e, ratio, clip_depth);
        return;
    }
    smart_ptr<character> old = m_items[index];
    add_display_object(ch, depth, true, cx, m, e, ratio, clip_depth);
    // A missing value is inherited from the old character. One that it owns has to be copied,
    // because it is deleted along with that character; a pointer to a value owned elsewhere can be
    // shared.
    if (!cx) {
        if (old->owns_cxform())
            ch->set_cxform(old->get_cxform());
        else
            ch->set_cxform_ptr(old->get_cxform_ptr());
    }
    if (!m) {
        if (old->owns_matrix())
            ch->set_matrix(old->get_matrix());
        else
            ch->set_matrix_ptr(old->get_matrix_ptr());
    }
    if (!e) {
        if (old->owns_effect())
            ch->set_effect(old->get_effect());
        else
            ch->set_effect_ptr(old->get_effect_ptr());
    }
}

void display_list::remove_display_object(int depth, int id)
{
    const int index = find_display_index(depth);
    if (index >= m_items.size() || m_items[index]->get_depth() != depth)
        return;
    for (int i = index; i < m_items.size() && m_items[i]->get_depth() == depth; ++i) {
        // An id of -1 takes whatever comes first at the depth. The loop ends right after remove(),
        // since positions may have changed.
        if (id == -1 || m_items[i]->get_id() == id) {
            remove(i);
            return;
        }
    }
    log_error("remove_display_object: no character at depth %d with id %d\n", depth, id);
}

void display_list::remove_display_object(character* ch)
{
    const int index = index_of(ch);
    if (index >= 0)
        remove(index);
}

void display_list::clear()
{
    while (m_items.size() > 0)
        remove(0);
}

void display_list::clear_unaffected(const array<int>& depths)
{
    for (int i = 0; i < m_items.size();) {
        bool keep = false;
        for (int j = 0; j < depths.size() && !keep; ++j)
            keep = m_items[i]->get_depth() == depths[j];
        if (keep) {
            ++i;
            continue;
        }
        const int before = m_items.size();
        remove(i);
        // Usually the next item has slid into slot i. If handlers added as many as were removed,
        // stepping on keeps the loop from staying at this slot.
        if (m_items.size() >= before)
            ++i;
    }
}

void display_list::swap_characters(character* a, character* b)
{
    if (a == b)
        return;
    const int ia = index_of(a);
    const int ib = index_of(b);
    if (ia < 0 || ib < 0)
        return;
    smart_ptr<character> hold = m_items[ia];
    m_items[ia] = m_items[ib];
    m_items[ib] = hold;
}

void display_list::change_character_depth(character* ch, int depth)
{
    const int index = index_of(ch);
    if (index < 0)
        return;
    smart_ptr<character> hold = ch;
    ch->set_depth(depth);
    // The character leaves before the search because its new depth in the old slot could break the
    // order. Moving 5 to 8 among 5, 7 and 9 leaves 7 and 9, where 8 belongs at position 1.
    m_items.remove_at(index);
    const int at = find_display_index(depth);
    m_items.resize(m_items.size() + 1);
    for (int i = m_items.size() - 1; i > at; --i)
        m_items[i] = m_items[i - 1];
    m_items[at] = ch;
}

bool display_list::advance(float delta_time)
{
    // Actions run by advance() may add or remove characters; with the copy, positions don't shift
    // under the loop and newcomers wait for the next pass.
    m_advance_list = m_items;
    const int count = m_advance_list.size();
    bool need_advance = false;
    for (int i = 0; i < count; ++i) {
        character* ch = m_advance_list[i].get_ptr();
        if (!ch || !ch->get_need_advance())
            continue;
        ch->advance(delta_time);
        need_advance = need_advance || ch->get_need_advance();
    }
    return need_advance;
}

void display_list::display()
{
    bool masked = false;
    int highest_masked = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        character* ch = m_items[i].get_ptr();
        if (!ch->get_visible())
            continue;
        const cxform& cx = ch->get_cxform();
        // Skipped only when both the alpha multiplier and the addend are 0, as an addend alone can
        // still make the character visible.
        if (cx.m[3][0] == 0 && cx.m[3][1] == 0)
            continue;
        // A mask covers depths up to and including its clip depth: with a clip depth of 10, a
        // character at 10 is drawn masked and one at 11 first turns the mask off.
        if (masked && highest_masked < ch->get_depth()) {
            if (s_render_handler)
                s_render_handler->disable_mask();
            masked = false;
        }
        if (ch->get_clip_depth() != 0 && s_render_handler)
            s_render_handler->begin_submit_mask();
        ch->display();
        if (ch->get_clip_depth() != 0 && s_render_handler) {
            s_render_handler->end_submit_mask();
            highest_masked = ch->get_clip_depth();
            masked = true;
        }
    }
    // A mask reaching past the last character would otherwise still be on for whatever is drawn
    // next.
    if (masked && s_render_handler)
        s_render_handler->disable_mask();
}

void display_list::visit_refs(gc_visitor* visitor)
{
    for (int i = 0; i < m_items.size(); ++i)
        visitor->visit(m_items[i].get_ptr(), true);
    // The copy isn't cleared after a pass, so it can hold characters that m_items no longer does.
    for (int i = 0; i < m_advance_list.size(); ++i)
        if (m_advance_list[i])
            visitor->visit(m_advance_list[i].get_ptr(), true);
}

void display_list::clear_refs(as_object::visited_set* visited, as_object* target)
{
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->clear_refs(visited, target);
}

void display_list::dump(bq_string& indent)
{
    indent += "  ";
    std::printf("%s*** displaylist ***\n", indent.c_str());
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->get_name().length() > 0)
            std::printf("%s%s\n", indent.c_str(), m_items[i]->get_name().c_str());
        else
            std::printf("%s<noname>\n", indent.c_str());
    }
    indent.resize(indent.length() - 2);
}

} // namespace swfplayer
