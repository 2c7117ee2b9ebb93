/*
 * Holds the lookup tables for names that the player answers natively. One map turns a standard
 * member name into its id and fills itself on first use. A second set, one map per built-in kind,
 * holds native methods and getters; standard_method_map_init fills it through add_builtin, and
 * get_builtin reads it after a test of the kind's hash bits. A separate name list serves
 * get_property and set_property, which turn a property number into an ordinary member access on
 * the object. Both kinds of map can be cleared and filled again.
 */
#include "swf/script/standard_members.h"

#include "swf/base/hash.h"
#include "swf/base/log.h"
#include "swf/base/swf_memory.h"
#include "swf/script/as_array.h"
#include "swf/script/as_boolean.h"
#include "swf/script/as_number.h"
#include "swf/script/as_object.h"
#include "swf/script/as_s_function.h"
#include "swf/script/as_sprite.h"
#include "swf/script/as_string.h"
#include "swf/text/edit_text_character.h"

namespace swfplayer
{

namespace
{

typedef hash<bq_stringi, as_standard_member, stringi_hash_functor<bq_stringi>> member_map;
typedef hash<bq_stringi, as_value, stringi_hash_functor<bq_stringi>> method_map;

// The position of a name is its id, so the order must match as_standard_member exactly: "_x" is
// M_X, 0, and "textHeightFactor" is M_TEXTHEIGHTFACTOR, 40. A name added in only one of the two
// places shifts the ids after it.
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

// Never destroyed, as the tag loaders' table: the layer's end clears it
// whenever it comes.
member_map& standard_property_map()
{
    // Created on the first call, so the map does not depend on the order in which static objects
    // of different sources are initialised.
    static member_map* const s_map = new member_map;
    return *s_map;
}

// Both the length of the name list and the bound that get_property and set_property check, so
// numbers 0 to 21 pass.
const int s_property_count = 22;

//! The names of the AVM1 property numbers, with their hashes cached on use.
bq_stringi* property_names()
{
    // These numbers are not as_standard_member ids. The two agree up to 18 and then part:
    // "_xmouse" is 20 here, while M_XMOUSE is 19. Do not use one as the other.
    static bq_stringi names[s_property_count] = {
        "_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
        "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
        "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
        "_url",         "_highquality", "_focusrect",    "_soundbuftime", "@@ mystery",
        "_xmouse",      "_ymouse"};
    return names;
}

//! A property whose getter is the native, without setter.
as_value getter(as_c_function_ptr native)
{
    // The two-value form makes a property from a getter and a setter, whereas a native alone makes
    // a plain function value. The undefined second value stands for the absent setter.
    return as_value(as_value(native), as_value());
}
// Indexed by builtin_object. An entry stays null until add_builtin first enters a name of that
// kind, so readers must allow for null.
method_map* s_standard_method_map[BUILTIN_COUNT];

} // namespace

// One bit per low six bits of the hashes in each map: most member names are
// no built-in method, and the bit tells so without a lookup.
uint64_t s_standard_method_bits[BUILTIN_COUNT];

as_standard_member get_standard_member(const bq_stringi& name)
{
    member_map& map = standard_property_map();
    // An empty map means first use or a lookup after clear_standard_property_map; both fill it
    // here, so no separate set-up call is needed.
    if (map.size() == 0) {
        map.make_room_for(AS_STANDARD_MEMBER_COUNT);
        for (int id = 0; id < AS_STANDARD_MEMBER_COUNT; ++id)
            map.add(s_standard_member_names[id], static_cast<as_standard_member>(id));
    }
    // The outcome of get is not checked: an unknown name leaves this preset -1 in place, and that
    // is what the caller receives.
    as_standard_member id = M_INVALID_MEMBER;
    map.get(name, &id);
    return id;
}

void clear_standard_property_map()
{
    // Empties the map but keeps the object itself, so the reference from standard_property_map
    // stays valid and the next lookup refills it.
    standard_property_map().clear();
}

void add_builtin(builtin_object kind, const bq_stringi& name, const as_value& val)
{
    if (!s_standard_method_map[kind])
        s_standard_method_map[kind] = SWF_NEW method_map;
    s_standard_method_map[kind]->add(name, val);
    // Must go with every entry, because get_builtin trusts a clear bit and would never find the
    // name. A hash of 70 sets bit 6, as 70 & 63 is 6. A hash of 6 sets the same bit, so a set bit
    // only means that the map is worth asking.
    s_standard_method_bits[kind] |= builtin_hash_bit(name);
}

bool find_builtin(builtin_object kind, const bq_stringi& name, as_value* val)
{
    const method_map* map = s_standard_method_map[kind];
    // A kind without a map has no methods, so the answer is false and val is not touched.
    return map && map->get(name, val);
}

void clear_standard_method_map()
{
    // By reference, so that the array's own entries become null and add_builtin creates new maps
    // later instead of using freed ones.
    for (method_map*& map : s_standard_method_map) {
        delete map;
        map = nullptr;
    }
    // The bits describe the maps just deleted. Cleared, they let get_builtin reject each name
    // inline until methods are added again.
    for (uint64_t& bits : s_standard_method_bits)
        bits = 0;
}

as_value get_property(as_object* obj, int prop_number)
{
    as_value val;
    // The cast folds both bounds into one test: -1 turns into a huge unsigned number and fails
    // just as 22 does.
    if (static_cast<unsigned>(prop_number) >= static_cast<unsigned>(s_property_count)) {
        log_error("error: invalid property query, property number %d\n", prop_number);
        return val;
    }
    // Goes through the object's own member lookup, so the object decides what the name means. Only
    // the number was checked; obj must not be null.
    obj->get_member(property_names()[prop_number], &val);
    return val;
}

void set_property(as_object* obj, int prop_number, const as_value& val)
{
    // The same range as in get_property; a number outside it is logged and the object stays
    // unchanged.
    if (static_cast<unsigned>(prop_number) >= static_cast<unsigned>(s_property_count)) {
        log_error("error: invalid set_property, property number %d\n", prop_number);
        return;
    }
    obj->set_member(property_names()[prop_number], val);
}

void standard_method_map_init()
{
    // One row per native method, with the kind whose map it enters. The rows cover neither
    // BUILTIN_SPRITE nor BUILTIN_TEXTFIELD. A new row needs the fourth field only for a getter.
    static const struct
    {
        builtin_object kind;
        const char* name;
        as_c_function_ptr native;
        bool is_getter = false; // read through a property without setter
    } methods[] = {
        {BUILTIN_OBJECT, "addProperty", as_object_addproperty},
        {BUILTIN_OBJECT, "registerClass", as_object_registerclass},
        {BUILTIN_OBJECT, "hasOwnProperty", as_object_hasownproperty},
        {BUILTIN_OBJECT, "watch", as_object_watch},
        {BUILTIN_OBJECT, "unwatch", as_object_unwatch},
        {BUILTIN_OBJECT, "addEventListener", as_object_add_event_listener},
        {BUILTIN_NUMBER, "toString", as_number_to_string},
        {BUILTIN_NUMBER, "valueOf", as_number_valueof},
        {BUILTIN_BOOLEAN, "toString", as_boolean_to_string},
        {BUILTIN_BOOLEAN, "valueOf", as_boolean_valueof},
        {BUILTIN_STRING, "toString", string_to_string},
        {BUILTIN_STRING, "fromCharCode", string_from_char_code},
        {BUILTIN_STRING, "charCodeAt", string_char_code_at},
        {BUILTIN_STRING, "concat", string_concat},
        {BUILTIN_STRING, "indexOf", string_index_of},
        {BUILTIN_STRING, "lastIndexOf", string_last_index_of},
        {BUILTIN_STRING, "slice", string_slice},
        {BUILTIN_STRING, "split", string_split},
        {BUILTIN_STRING, "substring", string_substring},
        {BUILTIN_STRING, "substr", string_substr},
        {BUILTIN_STRING, "toLowerCase", string_to_lowercase},
        {BUILTIN_STRING, "toUpperCase", string_to_uppercase},
        {BUILTIN_STRING, "charAt", string_char_at},
        {BUILTIN_STRING, "length", string_length, true},
        {BUILTIN_SCRIPT_FUNCTION, "call", as_s_function_call},
        {BUILTIN_ARRAY, "toString", as_array_tostring},
        {BUILTIN_ARRAY, "push", as_array_push},
        {BUILTIN_ARRAY, "pop", as_array_pop},
        {BUILTIN_ARRAY, "length", as_array_length, true},
    };
    sprite_builtins_init();
    // The two "length" rows become properties, so a script reads them without calling; the other
    // rows are stored as functions. add_builtin also sets each name's hash bit, which is why the
    // maps must not be filled directly.
    for (const auto& m : methods)
        add_builtin(m.kind, m.name, m.is_getter ? getter(m.native) : as_value(m.native));
    textfield_builtins_init();
}

} // namespace swfplayer
