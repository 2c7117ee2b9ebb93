#pragma once

#include "swf/base/smart_ptr.h"
#include "swf/movie/character.h"
#include "swf/movie/character_def.h"

namespace swfplayer
{

//! The plain instance of a shape, morph or static text: it draws and hit-tests
//! through its definition.
class generic_character : public character
{
public:
    generic_character(player* owner, character_def* def, character* parent, int id);

    void display() override;
    //! (x, y) in the parent's space, twips.
    character* get_topmost_mouse_entity(float x, float y) override;
    bool hit_test(float x, float y) override { return get_topmost_mouse_entity(x, y) != nullptr; }
    character_def* get_character_def() override { return m_def.get_ptr(); }

private:
    smart_ptr<character_def> m_def;
};

} // namespace swfplayer
