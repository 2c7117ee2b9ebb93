/*
 * Lets script tint a display character by rewriting its colour transform. A Color is made only for
 * a single character argument and saves that character's transform at once. The natives reach the
 * character again through target_of and return early without one. setRGB and getRGB work on the
 * current transform, while setTransform starts from the saved one, so repeated calls do not build
 * on each other.
 */
#include "swf/script/as_color.h"

#include <cmath>

#include "swf/base/swf_memory.h"
#include "swf/movie/character.h"
#include "swf/script/as_number.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

namespace
{

//! The target of a Color method's this, or null when this is no Color or
//! its character is gone.
character* target_of(const fn_call& fn)
{
    if (!fn.this_ptr || !fn.this_ptr->is(AS_COLOR))
        return nullptr;
    return static_cast<as_color*>(fn.this_ptr)->get_target();
}

// Rows follow the transform's rows red, green, blue, alpha; the first name holds a percentage, the
// second a byte.
const char* const s_channel_members[4][2] = {
    {"ra", "rb"}, {"ga", "gb"}, {"ba", "bb"}, {"aa", "ab"}};

} // namespace

as_color::as_color(player* owner, character* target) : as_object(owner), m_target(target)
{
    // The target is dereferenced here, so it must not be null; the constructor native tests this
    // first.
    m_saved = target->get_cxform();
    builtin_member("getRGB", as_value(as_color_getRGB));
    builtin_member("setRGB", as_value(as_color_setRGB));
    builtin_member("getTransform", as_value(as_color_gettransform));
    builtin_member("setTransform", as_value(as_color_settransform));
    set_ctor(as_value(as_global_color_ctor));
}

int multiplier_byte(float multiplier)
{
    const double v = std::ceil(static_cast<double>(multiplier) * 255.0);
    if (!std::isfinite(v))
        return 0;
    // Converting a double outside the range of uint32_t is undefined, so the value is wrapped
    // first: -0.5 gives -127, then 4294967169, whose low byte is 129.
    double wrapped = std::fmod(v, 4294967296.0);
    if (wrapped < 0)
        wrapped += 4294967296.0;
    return static_cast<int>(static_cast<uint32_t>(wrapped) & 0xFF);
}

void as_global_color_ctor(const fn_call& fn)
{
    if (fn.nargs != 1)
        return;
    as_object* obj = fn.arg(0).to_object();
    if (!obj || !obj->is(AS_CHARACTER))
        return;
    fn.result->set_as_object(SWF_NEW as_color(fn.get_player(), static_cast<character*>(obj)));
}

void as_color_setRGB(const fn_call& fn)
{
    character* target = target_of(fn);
    if (!target || fn.nargs < 1)
        return;
    const int32_t rgb = to_int32(fn.arg(0).to_number());
    // Working on a copy of the current transform keeps its alpha multiplier and its offsets.
    cxform cx = target->get_cxform();
    cx.m[0][0] = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    cx.m[1][0] = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    cx.m[2][0] = static_cast<float>(rgb & 0xFF) / 255.0f;
    target->set_cxform(cx);
}

void as_color_getRGB(const fn_call& fn)
{
    character* target = target_of(fn);
    if (!target)
        return;
    const cxform& cx = target->get_cxform();
    const int rgb = (multiplier_byte(cx.m[0][0]) << 16) | (multiplier_byte(cx.m[1][0]) << 8) |
                    multiplier_byte(cx.m[2][0]);
    fn.result->set_double(rgb);
}

void as_color_gettransform(const fn_call& fn)
{
    character* target = target_of(fn);
    if (!target)
        return;
    const cxform& cx = target->get_cxform();
    smart_ptr<as_object> t(SWF_NEW as_object(fn.get_player()));
    for (int c = 0; c < 4; ++c) {
        // Both members come from the one multiplier: 0.5 gives the byte 128 and a percentage of
        // about 50.2.
        const int byte = multiplier_byte(cx.m[c][0]);
        t->set_member(s_channel_members[c][0],
                      as_value(static_cast<float>(byte) / 255.0f * 100.0f));
        t->set_member(s_channel_members[c][1], as_value(byte));
    }
    fn.result->set_as_object(t.get_ptr());
}

void as_color_settransform(const fn_call& fn)
{
    character* target = target_of(fn);
    if (!target || fn.nargs < 1)
        return;
    as_object* t = fn.arg(0).to_object();
    if (!t)
        return;
    // Percentages scale the transform saved at construction, not the current one.
    cxform cx = static_cast<as_color*>(fn.this_ptr)->get_saved();
    for (int c = 0; c < 4; ++c) {
        as_value v;
        float mult = cx.m[c][0];
        // A percentage wins over a byte, and with neither the saved multiplier stays. With 0.5
        // saved, "ra" of 50 gives 0.25, while "rb" of 51 alone gives 0.2.
        if (t->get_member(s_channel_members[c][0], &v))
            mult = static_cast<float>(mult * (v.to_number() / 100.0));
        else if (t->get_member(s_channel_members[c][1], &v))
            mult = static_cast<float>(v.to_number() / 255.0);
        cx.m[c][0] = std::isfinite(mult) ? mult : 0.0f;
    }
    target->set_cxform(cx);
}

} // namespace swfplayer
