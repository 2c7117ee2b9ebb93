/*
 * Keeps two lookup tables for script names: one turns a built-in property name into its
 * as_standard_member id, the other finds the value registered under a name for a kind of builtin
 * object. The property table fills itself from a fixed name list on the first lookup and again
 * after it has been cleared. The method tables are created one per kind when add_builtin first
 * needs them, and get_builtin only reads them. Both live in static storage without any locking, so
 * calls from several threads need outside synchronisation.
 */
#include "swf/standard_members.h"

#include "swf/base/hash.h"
#include "swf/base/swf_memory.h"

namespace swfplayer
{

namespace
{

typedef hash<bq_stringi, as_standard_member, stringi_hash_functor<bq_stringi>> member_map;
typedef hash<bq_stringi, as_value, stringi_hash_functor<bq_stringi>> method_map;

// A name's position is its id: "_x" is 0 and "_yscale" is 3. The order must therefore match
// as_standard_member exactly, and a new member needs its name at the same place in both. Too few
// names would still compile and leave null pointers at the end, which the fill loop would pass on
// as names.
const char* const s_standard_member_names[AS_STANDARD_MEMBER_COUNT] = {"_x",
                                                                       "_y",
                                                                       "_xscale",
                                                                       "_yscale",
                                                                       "_currentframe",
                                                                       "_totalframes",
                                                                       "_alpha",
                                                                       "_visible",
                                                                       "_width",
                                                                       "_height",
                                                                       "_rotation",
                                                                       "_target",
                                                                       "_framesloaded",
                                                                       "_name",
                                                                       "_droptarget",
                                                                       "_url",
                                                                       "_highquality",
                                                                       "_focusrect",
                                                                       "_soundbuftime",
                                                                       "_xmouse",
                                                                       "_ymouse",
                                                                       "_parent",
                                                                       "text",
                                                                       "htmlText",
                                                                       "textWidth",
                                                                       "textHeight",
                                                                       "textColor",
                                                                       "border",
                                                                       "multiline",
                                                                       "wordWrap",
                                                                       "type",
                                                                       "backgroundColor",
                                                                       "_this",
                                                                       "this",
                                                                       "_root",
                                                                       ".",
                                                                       "..",
                                                                       "_level0",
                                                                       "_global",
                                                                       "enabled",
                                                                       "textHeightFactor"};

// An empty map means not filled yet; no separate flag is kept.
member_map s_standard_property_map;
// Static storage starts these pointers as null, which stands for a kind with nothing registered.
// They are raw pointers, so the maps are freed only by clear_standard_method_map and not by static
// destruction at exit.
method_map* s_standard_method_map[BUILTIN_COUNT];

} // namespace

// Looks a name up, filling the map first if it is empty. A name outside the list yields
// M_INVALID_MEMBER, which relies on get leaving id untouched on a miss.
as_standard_member get_standard_member(const bq_stringi& name)
{
    if (s_standard_property_map.size() == 0) {
        // Room for the full list is requested up front, as the final size is known.
        s_standard_property_map.make_room_for(AS_STANDARD_MEMBER_COUNT);
        for (int id = 0; id < AS_STANDARD_MEMBER_COUNT; ++id)
            s_standard_property_map.add(s_standard_member_names[id],
                                        static_cast<as_standard_member>(id));
    }
    as_standard_member id = M_INVALID_MEMBER;
    s_standard_property_map.get(name, &id);
    return id;
}

void clear_standard_property_map()
{
    // This also resets the fill test in get_standard_member, so a later lookup rebuilds the map
    // rather than failing.
    s_standard_property_map.clear();
}

// Registers a value under a name for one kind, creating that kind's map on first use. The kind
// indexes the array directly, so it must be below BUILTIN_COUNT.
void add_builtin(builtin_object kind, const bq_stringi& name, const as_value& val)
{
    if (!s_standard_method_map[kind])
        s_standard_method_map[kind] = SWF_NEW method_map;
    s_standard_method_map[kind]->add(name, val);
}

bool get_builtin(builtin_object kind, const bq_stringi& name, as_value* val)
{
    const method_map* map = s_standard_method_map[kind];
    // The null test comes first because a kind without registrations has no map; the answer is
    // then false and val is not touched.
    return map && map->get(name, val);
}

void clear_standard_method_map()
{
    // The loop variable is a reference to the array's own pointer, so setting it to null changes
    // the array. Without that, add_builtin would take the deleted map for a live one; with it,
    // registration can start afresh after a clear.
    for (method_map*& map : s_standard_method_map) {
        delete map;
        map = nullptr;
    }
}

} // namespace swfplayer
