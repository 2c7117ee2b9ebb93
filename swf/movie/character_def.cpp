/*
 * Creates instances of a definition, in the parent's player when there is a parent and in the
 * loading player otherwise, and runs their registered class on them.
 */
#include "swf/movie/character_def.h"

#include "swf/movie/generic_character.h"
#include "swf/movie/player.h"
#include "swf/script/as_environment.h"
#include "swf/script/call_method.h"

namespace swfplayer
{

character_def::character_def(player* owner) : m_id(-1), m_player(owner)
{}

character_def::~character_def()
{}

player* character_def::instance_player(character* parent) const
{
    return parent ? parent->get_player() : get_player();
}

character* character_def::create_character_instance(character* parent, int id)
{
    generic_character* ch = SWF_NEW generic_character(instance_player(parent), this, parent, id);
    return ch;
}

void character_def::set_registered_class_constructor(const as_value& ctor)
{
    m_registered_class = ctor.to_function();
}

void character_def::instanciate_registered_class(character* ch)
{
    // The class is held weakly, so this strong reference keeps it alive while the constructor
    // runs.
    smart_ptr<as_function> ctor = m_registered_class.get_ptr();
    if (!ctor) {
        // Without a live registered class the definition is asked for one; the base returns null,
        // and the instance stays as it is.
        ctor = instanciate_class(ch);
        m_registered_class = ctor.get_ptr();
        if (!ctor)
            return;
    }
    ch->set_this_ptr(ch);
    ch->create_proto(as_value(ctor.get_ptr()));
    as_environment env(ch->get_player());
    call_method(as_value(ctor.get_ptr()), &env, as_value(ch), 0, env.get_top_index());
}

} // namespace swfplayer
