#pragma once

#include "swf/base/cxform.h"
#include "swf/base/weak_ptr.h"
#include "swf/script/as_object.h"

namespace swfplayer
{

class character;

//! Color: tints one display character by replacing the multipliers of its
//! colour transform. The character is held weakly; once it is gone every
//! method does nothing.
class as_color : public as_object
{
public:
    as_color(player* owner, character* target);

    bool is(int class_id) const override { return class_id == AS_COLOR || as_object::is(class_id); }

    //! The character, or null once it has died.
    character* get_target() const { return m_target.get_ptr(); }
    //! The character's transform when this object was made; never refreshed.
    const cxform& get_saved() const { return m_saved; }

private:
    weak_ptr<character> m_target;
    cxform m_saved;
};

//! The low byte of the unsigned conversion of ceil(multiplier × 255):
//! finite values wrap modulo 2^32, NaN and infinities give 0.
int multiplier_byte(float multiplier);

void as_global_color_ctor(const fn_call& fn);
void as_color_setRGB(const fn_call& fn);
void as_color_getRGB(const fn_call& fn);
void as_color_gettransform(const fn_call& fn);
void as_color_settransform(const fn_call& fn);

} // namespace swfplayer
