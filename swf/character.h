#pragma once

#include "swf/as_object.h"

namespace swfplayer
{

class character_def;
class movie_definition;

//! The base of every object in a display list, as far as scripts reach it:
//! its parent, its depth, and the display operations that sprites implement.
class character : public as_object
{
public:
    character(player* owner, character* parent, int id);

    bool is(int class_id) const override
    {
        return class_id == AS_CHARACTER || as_object::is(class_id);
    }

    int get_id() const { return m_id; }
    //! The containing character, or null once it has died.
    character* get_parent() { return m_parent.get_ptr(); }
    //! Display-list depth: the script depth + 16384.
    int get_depth() const { return m_depth; }
    void set_depth(int depth) { m_depth = static_cast<unsigned short>(depth); }

    virtual void remove_display_object(character* ch) {}
    virtual void clear_display_objects() {}
    //! Puts an instance of the loaded movie in this character's place.
    virtual character* replace_me(movie_definition* def) { return nullptr; }
    //! The definition exported under the name by this character's movie.
    virtual character_def* find_exported_resource(const bq_string& name) { return nullptr; }

private:
    int m_id;
    weak_ptr<character> m_parent;
    unsigned short m_depth;
};

} // namespace swfplayer
