/*
 * Implements the member store behind script objects and the native functions scripts call on them.
 * A read tries the builtins, the own table, the prototype slot and then the prototype chain; a
 * write first looks for a property whose setter must take the value, then runs a watch, then
 * notifies and stores. Stores, erasures and flag changes keep m_enumerable in step with the table.
 * The garbage collector reaches an object through visit_refs and this_alive. The member and watch
 * tables are created on first use and deleted with the object.
 */
#include "swf/script/as_object.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "swf/base/log.h"
#include "swf/movie/character.h"
#include "swf/movie/character_def.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/script/as_c_function.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_function.h"
#include "swf/script/as_property.h"
#include "swf/script/call_method.h"
#include "swf/script/event_id.h"
#include "swf/script/fn_call.h"
#include "swf/script/standard_members.h"

namespace swfplayer
{

namespace
{

bool is_prototype_name(const bq_string& name)
{
    return bq_string::stricmp(name.c_str(), "prototype") == 0;
}

// The cast is unchecked, so func must already have answered is(AS_C_FUNCTION).
as_c_function_ptr native_of(const as_function* func)
{
    return static_cast<const as_c_function*>(func)->get_native();
}

} // namespace

as_object::as_object(player* owner)
    : m_members(nullptr), m_watchers(nullptr), m_player(owner), m_gc_stamp(0)
{
    if (owner)
        owner->register_object(this);
}

as_object::~as_object()
{
    delete m_watchers;
    m_player = nullptr;
    m_proto = nullptr;
    m_this_ptr = nullptr;
    m_prototype.set_undefined();
    m_ctor.set_undefined();
    delete m_members;
}

const char* as_object::to_string()
{
    return "[object Object]";
}

double as_object::to_number()
{
    const char* text = to_string();
    return text ? atof(text) : 0.0;
}

bool as_object::to_bool()
{
    return true;
}

const char* as_object::_typeof()
{
    return "object";
}

bool as_object::get_member(const bq_stringi& name, as_value* val)
{
    if (get_builtin(BUILTIN_OBJECT, name, val))
        return true;

    bool found = false;
    // The own table is asked before the prototype slot, so a member named prototype in it hides
    // m_prototype. On the way back from the chain each level sets the property target again, and
    // the object first asked comes last.
    if (m_members && m_members->get(name, val)) {
        found = true;
    } else if (is_prototype_name(name)) {
        *val = m_prototype;
        found = true;
    } else if (m_proto) {
        found = m_proto->get_member(name, val);
    }
    // A property found anywhere on the chain runs with the object asked.
    if (found && val->is_property())
        val->set_property_target(this);
    return found;
}

namespace
{

//! True when the name is a getter property of every object.
bool is_builtin_property(const bq_stringi& name)
{
    // A clear bit rules the name out cheaply; a set bit may belong to another name, so the lookup
    // still decides.
    if (!(s_standard_method_bits[BUILTIN_OBJECT] & builtin_hash_bit(name)))
        return false;
    as_value builtin;
    return find_builtin(BUILTIN_OBJECT, name, &builtin) && builtin.is_property();
}

} // namespace

bool as_object::set_member(const bq_stringi& name, const as_value& val)
{
    // The common case, an own plain member without watches, skips the copy
    // of the old value.
    if (!m_watchers && m_members) {
        const int index = m_members->find(name);
        // Properties need their setter run, and a builtin property would be found before the own
        // slot, so both take the long way below.
        if (index >= 0 && !m_members->entry_at(index).second.is_property() &&
            !is_builtin_property(name)) {
            // val may refer to a slot that the notification changes, so the value is saved first.
            const as_value copy(val);
            notify_set_member(name, val);
            // The slot found above, unless the notification moved it.
            member_hash* members = m_members;
            if (members && index < members->slot_count()) {
                member_hash::entry& e = members->entry_at(index);
                if (e.is_live() && e.first == name) {
                    if (!(e.second.get_flags() & as_value::READ_ONLY))
                        overwrite_member(e.second, copy);
                    return true;
                }
            }
            store_member(name, copy);
            return true;
        }
    }

    as_value copy(val);

    as_value old_value;
    // The qualified call skips an override of get_member in this object's class. An inherited
    // property counts too: its setter takes the value, and no own member, watch or notification
    // follows.
    if (as_object::get_member(name, &old_value) && old_value.is_property()) {
        old_value.set_property(copy);
        return true;
    }

    int watch_index = m_watchers ? m_watchers->find(name) : -1;
    if (watch_index >= 0) {
        // The strong pointer keeps the callback alive during the call, even if it removes its own
        // watch.
        smart_ptr<as_function> func = m_watchers->entry_at(watch_index).second.func.get_ptr();
        if (func) {
            as_environment env(get_player());
            // Arguments go on the stack last to first, so the callback sees name, old value, new
            // value, user data.
            env.push(m_watchers->entry_at(watch_index).second.user_data);
            env.push(copy);
            env.push(old_value);
            env.push(as_value(name));
            // The callback's result lands in copy and is what gets stored; one that returns
            // nothing stores undefined.
            copy.set_undefined();
            as_value this_value(this);
            (*func)(fn_call(&copy, this, &this_value, &env, 4, env.get_top_index()));
        }
    }

    notify_set_member(name, val);
    store_member(name, copy);
    return true;
}

// Called after setters and watches have had their turn. A read-only slot keeps its value without
// an error, and the prototype slot isn't part of the enumerable count.
void as_object::store_member(const bq_stringi& name, const as_value& val)
{
    int index = m_members ? m_members->find(name) : -1;
    if (index >= 0) {
        as_value& stored = m_members->entry_at(index).second;
        if (!(stored.get_flags() & as_value::READ_ONLY))
            overwrite_member(stored, val);
    } else if (is_prototype_name(name)) {
        m_prototype = val;
    } else {
        if (!m_members)
            m_members = SWF_NEW member_hash;
        m_members->add(name, val);
        m_enumerable += enumerable(val);
    }
}

bool as_object::erase_member(const bq_stringi& name)
{
    const int index = m_members ? m_members->find(name) : -1;
    if (index < 0)
        return false;
    m_enumerable -= enumerable(m_members->entry_at(index).second);
    m_members->erase(name);
    return true;
}

// stored must lie in this object's own table, or the count drifts. Setting DONT_ENUM on a listed
// member adds 0 - 1, so the count falls by one.
void as_object::set_member_flags(as_value* stored, unsigned char flags)
{
    const int was = enumerable(*stored);
    stored->set_flags(flags);
    m_enumerable += enumerable(*stored) - was;
}

void as_object::builtin_member(const bq_stringi& name, const as_value& val)
{
    as_value hidden(val);
    hidden.set_flags(hidden.get_flags() | as_value::DONT_ENUM);
    set_member(name, hidden);
}

// Leaves ctor untouched when it returns false.
bool as_object::get_ctor(as_value* ctor) const
{
    if (!m_ctor.is_function())
        return false;
    *ctor = m_ctor;
    return true;
}

// True means only that a member with the event's name exists, whatever calling it does; false
// means there was no name or no such member.
bool as_object::on_event(const event_id& id)
{
    const bq_stringi& name = id.get_function_name();
    if (name.length() == 0)
        return false;
    as_value method;
    if (!get_member(name, &method))
        return false;

    as_environment env(get_player());
    int nargs = 0;
    if (id.m_args) {
        nargs = id.m_args->size();
        // Pushed from the back, so that argument 0 ends on top.
        for (int i = nargs - 1; i >= 0; --i)
            env.push((*id.m_args)[i]);
    }
    call_method(method, &env, as_value(this), nargs, env.get_top_index());
    return true;
}

void as_object::enumerate(as_environment* env)
{
    if (!m_members)
        return;
    for (member_hash::iterator it = m_members->begin(); it != m_members->end(); ++it) {
        if (!(it->second.get_flags() & as_value::DONT_ENUM))
            env->push(as_value(it->first));
    }
}

as_object* as_object::get_proto()
{
    return m_proto.get_ptr();
}

bool as_object::watch(const bq_string& name, as_function* func, const as_value& user_data)
{
    if (!func)
        return false;
    // From now on set_member takes its long path, because a table exists; unwatch leaves even an
    // empty table in place.
    if (!m_watchers)
        m_watchers = SWF_NEW watch_hash;
    as_watch entry;
    entry.func = func;
    entry.user_data = user_data;
    m_watchers->set(bq_stringi(name), entry);
    return true;
}

bool as_object::unwatch(const bq_string& name)
{
    bq_stringi key(name);
    if (!m_watchers || m_watchers->find(key) < 0)
        return false;
    m_watchers->erase(key);
    return true;
}

// Walks the objects reachable through member values and turns references to target into undefined.
// Prototype links, constructors and watches are not followed.
void as_object::clear_refs(visited_set* visited, as_object* target)
{
    if (visited->find(this) >= 0)
        return;
    visited->add(this, true);
    if (!m_members)
        return;
    for (member_hash::iterator it = m_members->begin(); it != m_members->end(); ++it) {
        as_object* obj = it->second.to_object();
        if (!obj)
            continue;
        if (obj == target)
            it->second.set_undefined();
        else
            obj->clear_refs(visited, target);
    }
}

void visit_value_refs(as_value& val, gc_visitor* visitor)
{
    if (val.is_object()) {
        if (as_object* obj = val.to_object())
            if (visitor->visit(obj, true))
                val.set_undefined();
        return;
    }
    if (!val.is_property())
        return;
    // The value is cleared once at the end, since clearing it earlier could free the property
    // whose getter and setter are still to be shown.
    bool drop = false;
    if (as_object* target = val.get_property_target())
        drop = visitor->visit(target, true);
    if (as_property* prop = val.to_property()) {
        // A count of one means that this value alone holds the property; with more holders,
        // dropping it here would not release the functions.
        const bool own = prop->get_ref_count() == 1;
        if (as_function* getter = prop->get_getter())
            drop = visitor->visit(getter, own) || drop;
        if (as_function* setter = prop->get_setter())
            drop = visitor->visit(setter, own) || drop;
    }
    if (drop)
        val.set_undefined();
}

void as_object::visit_refs(gc_visitor* visitor)
{
    if (m_members)
        for (member_hash::iterator it = m_members->begin(); it != m_members->end(); ++it)
            visit_value_refs(it->second, visitor);
    visit_value_refs(m_ctor, visitor);
    visit_value_refs(m_prototype, visitor);
    if (m_proto && visitor->visit(m_proto.get_ptr(), true))
        m_proto = nullptr;
    if (m_watchers)
        for (watch_hash::iterator it = m_watchers->begin(); it != m_watchers->end(); ++it) {
            // The watch holds its callback weakly, so there is nothing to drop and the answer is
            // ignored.
            if (as_function* func = it->second.func.get_ptr())
                visitor->visit(func, false);
            visit_value_refs(it->second.user_data, visitor);
        }
}

void as_object::this_alive()
{
    player* owner = get_player();
    if (!owner || !owner->is_garbage(this))
        return;
    // Marking comes before the descent, so that a cycle leading back here stops at the is_garbage
    // test.
    owner->set_alive(this);
    if (!m_members)
        return;
    for (member_hash::iterator it = m_members->begin(); it != m_members->end(); ++it) {
        as_object* obj = it->second.to_object();
        if (obj)
            obj->this_alive();
    }
}

void as_object::copy_to(as_object* target)
{
    if (!target || !m_members)
        return;
    // The target's setters and watches may change this object meanwhile.
    array<bq_stringi> names;
    array<as_value> values;
    for (member_hash::iterator it = m_members->begin(); it != m_members->end(); ++it) {
        names.push_back(it->first);
        values.push_back(it->second);
    }
    for (int i = 0; i < names.size(); ++i)
        target->set_member(names[i], values[i]);
}

void as_object::dump(bq_string& indent)
{
    indent += "  ";
    // This points into indent's buffer and must not be used after m_proto->dump, which lengthens
    // the string.
    const char* in = indent.c_str();
    printf("%s*** object 0x%p ***\n", in, static_cast<void*>(this));
    if (m_members) {
        for (member_hash::iterator it = m_members->begin(); it != m_members->end(); ++it) {
            const char* name = it->first.c_str();
            const as_value& val = it->second;
            as_object* obj = val.to_object();
            // A function also answers to AS_FUNCTION through its base, so the specific kinds are
            // tested first.
            if (obj && obj->is(AS_S_FUNCTION))
                printf("%s%s: <as_s_function 0x%p>\n", in, name, static_cast<void*>(obj));
            else if (obj && obj->is(AS_3_FUNCTION))
                printf("%s%s: <as_3_function 0x%p>\n", in, name, static_cast<void*>(obj));
            else if (obj && obj->is(AS_FUNCTION))
                printf("%s%s: <as_c_function 0x%p>\n", in, name, static_cast<void*>(obj));
            else if (obj)
                printf("%s%s: <as_object 0x%p>\n", in, name, static_cast<void*>(obj));
            else if (val.is_property())
                printf("%s%s: <as_property 0x%p>\n", in, name,
                       static_cast<void*>(val.to_property()));
            else
                printf("%s%s: %s\n", in, name, val.to_string());
        }
    }
    if (m_proto)
        m_proto->dump(indent);
    indent.resize(indent.length() - 2);
}

void as_object::dump()
{
    bq_string indent;
    dump(indent);
}

root* as_object::get_root()
{
    player* owner = get_player();
    return owner ? owner->get_root() : nullptr;
}

// Links a new prototype object under this one and returns it; m_proto owns it. The members of the
// constructor's prototype are copied into this object itself, while the new link takes that
// prototype's constructor. With a constructor B whose prototype was constructed by A, this object
// gets B and the link gets A, so is_instance_of finds both.
as_object* as_object::create_proto(const as_value& ctor)
{
    as_object* proto = SWF_NEW as_object(get_player());
    m_proto = proto;
    proto->m_this_ptr = m_this_ptr.get_ptr();

    as_object* ctor_object = ctor.to_object();
    if (ctor_object) {
        as_value prototype;
        ctor_object->get_member("prototype", &prototype);
        as_object* shared = prototype.to_object();
        if (shared) {
            shared->copy_to(this);
            as_value shared_ctor;
            if (shared->get_ctor(&shared_ctor))
                proto->set_ctor(shared_ctor);
        }
    }
    m_ctor = ctor;
    return proto;
}

// Compares this level, then climbs the chain. Script functions match by identity, native ones by
// the C function they wrap, so two wrappers of one native count as equal.
bool as_object::is_instance_of(const as_function* func)
{
    if (func) {
        // An object without a constructor function counts as an Object.
        as_function* ctor = m_ctor.to_function();
        if (func->is(AS_S_FUNCTION) && ctor && ctor->is(AS_S_FUNCTION) && ctor == func)
            return true;
        if (func->is(AS_C_FUNCTION)) {
            as_c_function_ptr own = as_global_object_ctor;
            // A script constructor gives null here, so that the object isn't taken for a plain
            // Object at this level.
            if (ctor)
                own = ctor->is(AS_C_FUNCTION) ? native_of(ctor) : nullptr;
            if (own && own == native_of(func))
                return true;
        }
    }
    return m_proto ? m_proto->is_instance_of(func) : false;
}

as_object* as_object::find_target(const as_value& target)
{
    if (!target.is_string())
        return target.to_object();
    bq_string path(target.to_bq_string());
    return resolve_path(path.c_str(), path.c_str());
}

// Takes one name per call and recurses on the rest: a/b/c looks up a here, b in a, and c in b. A
// trailing separator gives the object before it, since the empty rest resolves to itself. A
// missing name logs the whole path and ends with null.
as_object* as_object::resolve_path(const char* path, const char* whole)
{
    if (*path == 0)
        return this;
    if (*path == '/') {
        root* movie_root = get_root();
        as_object* movie = movie_root ? movie_root->get_root_movie() : nullptr;
        return movie ? movie->resolve_path(path + 1, whole) : nullptr;
    }

    // A slash anywhere wins over dots, so in a.b/c the first name is a.b. Two dots in a row do not
    // separate, which leaves .. as a name for get_member.
    const char* separator = strchr(path, '/');
    if (!separator) {
        separator = strchr(path, '.');
        if (separator && separator[1] == '.')
            separator = nullptr;
    }
    bq_stringi name(path);
    if (separator)
        name.resize(static_cast<int>(separator - path));

    as_value val;
    as_object* found = get_member(name, &val) ? val.to_object() : nullptr;
    if (!found) {
        log_error("can't find target %s\n", whole);
        return nullptr;
    }
    return separator ? found->resolve_path(separator + 1, whole) : found;
}

as_object* as_object::get_global()
{
    player* owner = get_player();
    return owner ? owner->get_global() : nullptr;
}

player* as_object::get_player()
{
    return m_player.get_ptr();
}

namespace
{

void set_result(const fn_call& fn, bool value)
{
    if (fn.result)
        fn.result->set_bool(value);
}

} // namespace

void as_object_addproperty(const fn_call& fn)
{
    if (fn.nargs != 3 || !fn.this_ptr) {
        set_result(fn, false);
        return;
    }
    as_value prop(fn.arg(1), fn.arg(2));
    prop.set_flags(prop.get_flags() | as_value::DONT_ENUM);
    fn.this_ptr->set_member(bq_stringi(fn.arg(0).to_bq_string()), prop);
    set_result(fn, true);
}

void as_object_registerclass(const fn_call& fn)
{
    // Set first, so that each early return answers false.
    set_result(fn, false);
    if (fn.nargs != 2 || !fn.env)
        return;
    character* target = fn.env->get_target();
    if (!target)
        return;
    bq_string name(fn.arg(0).to_bq_string());
    character_def* def = target->find_exported_resource(name);
    if (!def) {
        log_error("can't find exported resource '%s'\n", name.c_str());
        return;
    }
    as_function* ctor = fn.arg(1).to_function();
    if (ctor) {
        def->set_registered_class_constructor(ctor);
        set_result(fn, true);
    }
}

// Looks in the own table only: builtins, the prototype slot and inherited members answer false.
void as_object_hasownproperty(const fn_call& fn)
{
    bool own = false;
    if (fn.nargs == 1 && fn.this_ptr) {
        as_object::member_hash* members = fn.this_ptr->get_members();
        own = members && members->find(bq_stringi(fn.arg(0).to_bq_string())) >= 0;
    }
    set_result(fn, own);
}

void as_object_watch(const fn_call& fn)
{
    bool done = false;
    if (fn.nargs >= 2 && fn.this_ptr) {
        as_value user_data;
        if (fn.nargs >= 3)
            user_data = fn.arg(2);
        done = fn.this_ptr->watch(fn.arg(0).to_bq_string(), fn.arg(1).to_function(), user_data);
    }
    set_result(fn, done);
}

void as_object_unwatch(const fn_call& fn)
{
    bool done = false;
    if (fn.nargs == 1 && fn.this_ptr)
        done = fn.this_ptr->unwatch(fn.arg(0).to_bq_string());
    set_result(fn, done);
}

void as_object_add_event_listener(const fn_call& fn)
{}

void as_global_object_ctor(const fn_call& fn)
{
    if (fn.result)
        fn.result->set_as_object(SWF_NEW as_object(fn.get_player()));
}

} // namespace swfplayer
