#pragma once

#include "swf/base/smart_ptr.h"
#include "swf/base/weak_ptr.h"
#include "swf/script/as_function.h"
#include "swf/script/as_object_interface.h"

namespace swfplayer
{

class bq_file;
class character;
class player;
class stream;
struct rect;

//! Options of the processed-data cache files (which the player never writes).
struct cache_options
{
    bool m_include_font_bitmaps = true;
};

//! The base of every dictionary entry of a movie. Immutable once loaded and
//! shared by every instance; placing it asks it for a new instance.
class character_def : public ref_counted
{
public:
    explicit character_def(player* owner = nullptr);
    ~character_def() override;

    virtual bool is(int class_id) const { return class_id == AS_CHARACTER_DEF; }
    virtual void display(character* instance) {}
    virtual bool point_test_local(float x, float y) { return false; }
    //! Leaves the rectangle alone in the base.
    virtual void get_bound(rect* bound) {}
    //! A new plain instance holding this definition.
    virtual character* create_character_instance(character* parent, int id);
    virtual void output_cached_data(bq_file* out, const cache_options& options) {}
    virtual void input_cached_data(bq_file* in) {}
    //! CSMTextSettings record after the id; text definitions read it.
    virtual void csm_textsetting(stream* in, int tag_type) {}
    //! The ActionScript 3 class of a timeline; only movies have one.
    virtual as_function* instanciate_class(character* ch) const { return nullptr; }

    int get_id() const { return m_id; }
    void set_id(int id) { m_id = id; }
    //! The loading player, or null once it has died.
    player* get_player() const { return m_player.get_ptr(); }

    //! The class that instances are built with; a value that is no function
    //! clears it.
    void set_registered_class_constructor(const as_value& ctor);
    void set_registered_class_constructor(as_function* ctor) { m_registered_class = ctor; }
    as_function* get_registered_class_constructor() { return m_registered_class.get_ptr(); }
    //! Gives a new instance the registered class's prototype and runs the
    //! class constructor on it.
    void instanciate_registered_class(character* ch);

protected:
    //! The player a new instance lives in: its parent's, so that a
    //! definition read by one player can be placed in another; the loading
    //! player's for an instance without a parent.
    player* instance_player(character* parent) const;

private:
    int m_id;
    weak_ptr<as_function> m_registered_class;
    weak_ptr<player> m_player;
};

} // namespace swfplayer
