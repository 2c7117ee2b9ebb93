#pragma once

#include "swf/base/hash.h"
#include "swf/base/swf_memory.h"
#include "swf/base/weak_ptr.h"
#include "swf/script/as_object_interface.h"
#include "swf/script/as_value.h"

namespace swfplayer
{

class as_environment;
class player;
class root;
struct event_id;

//! The collector's view of the references one object holds. visit is shown
//! the object each reference leads to and whether the reference holds it
//! (weak ones do not); answering true drops a reference that holds, where
//! the holder can let it go.
class gc_visitor
{
public:
    virtual bool visit(as_object* referee, bool strong) = 0;

protected:
    ~gc_visitor() = default;
};

//! Shows the visitor the objects a value holds: an object, or a property's
//! target, getter and setter. A getter and setter shared with other values
//! are shown as not held by this one.
void visit_value_refs(as_value& val, gc_visitor* visitor);

//! An ActionScript object: members with case-insensitive names, a constructor
//! value, a "prototype" slot, the prototype chain, optional watches, and the
//! marks of the player's garbage collector.
class as_object : public as_object_interface
{
public:
    //! One watched member: the callback, held weakly so that a destroyed
    //! callback is skipped, and the data given to it.
    struct as_watch
    {
        weak_ptr<as_function> func;
        as_value user_data;
    };

    typedef hash<bq_stringi, as_value, stringi_hash_functor<bq_stringi>> member_hash;
    typedef hash<bq_stringi, as_watch, stringi_hash_functor<bq_stringi>> watch_hash;
    typedef hash<as_object*, bool, fixed_size_hash<as_object*>> visited_set;

    explicit as_object(player* owner);
    ~as_object() override;

    bool is(int class_id) const override { return class_id == AS_OBJECT; }

    virtual const char* to_string();
    virtual double to_number();
    virtual bool to_bool();
    virtual const char* _typeof();
    virtual bool set_member(const bq_stringi& name, const as_value& val);
    virtual bool get_member(const bq_stringi& name, as_value* val);
    virtual bool on_event(const event_id& id);
    virtual void enumerate(as_environment* env);
    virtual as_object* get_proto();
    virtual bool watch(const bq_string& name, as_function* func, const as_value& user_data);
    virtual bool unwatch(const bq_string& name);
    virtual void clear_refs(visited_set* visited, as_object* target);
    //! Shows the collector every reference the object holds: members with
    //! their getters and setters, the constructor, the prototype slot and
    //! link and the watches. Classes that hold more add theirs.
    virtual void visit_refs(gc_visitor* visitor);
    virtual void this_alive();
    virtual void alive() {}
    virtual void copy_to(as_object* target);
    virtual void dump(bq_string& indent);
    virtual void dump();
    virtual root* get_root();
    virtual as_environment* get_environment() { return nullptr; }
    virtual void advance(float delta_time) {}
    virtual void notify_set_member(const bq_stringi& name, const as_value& val) {}

    //! Stores a member that for-in does not list.
    void builtin_member(const bq_stringi& name, const as_value& val);

    void set_ctor(const as_value& ctor) { m_ctor = ctor; }
    void set_proto(as_object* proto) { m_proto = proto; }
    bool get_ctor(as_value* ctor) const;

    as_object* create_proto(const as_value& ctor);
    bool is_instance_of(const as_function* func);
    as_object* find_target(const as_value& target);
    as_object* get_global();

    //! The owning player, or null once it is gone.
    player* get_player();

    //! On the prototype of an object under construction, that object; on a
    //! script function, the function itself.
    as_object* get_this_ptr() { return m_this_ptr.get_ptr(); }
    void set_this_ptr(as_object* obj) { m_this_ptr = obj; }

    int get_gc_stamp() const { return m_gc_stamp; }
    void set_gc_stamp(int stamp) { m_gc_stamp = stamp; }

    //! The own members, or null before the first one. Code that adds, erases
    //! or re-flags members goes through the calls below, which keep the count.
    member_hash* get_members() { return m_members; }

    //! The own members that for-in lists (flag DONT_ENUM clear), kept up to
    //! date as members are stored, erased and flagged.
    int get_enumerable_count() const { return m_enumerable; }
    //! Removes an own member; false when there was none.
    bool erase_member(const bq_stringi& name);
    //! Gives a value stored in the own member table new flags.
    void set_member_flags(as_value* stored, unsigned char flags);

private:
    //! Writes the member's own slot, or the prototype slot, unless the
    //! stored value is read-only.
    void store_member(const bq_stringi& name, const as_value& val);

    //! Resolves a slash or dot path from this object; whole is the path
    //! as given, for the log.
    as_object* resolve_path(const char* path, const char* whole);

    as_object(const as_object&) = delete;
    as_object& operator=(const as_object&) = delete;

    static int enumerable(const as_value& v)
    {
        return (v.get_flags() & as_value::DONT_ENUM) ? 0 : 1;
    }
    //! stored = val, with the count kept.
    void overwrite_member(as_value& stored, const as_value& val)
    {
        const int was = enumerable(stored);
        stored = val;
        m_enumerable += enumerable(stored) - was;
    }

    member_hash* m_members;
    as_value m_ctor;
    as_value m_prototype;
    watch_hash* m_watchers;
    weak_ptr<as_object> m_this_ptr;
    smart_ptr<as_object> m_proto;
    weak_ptr<player> m_player;
    int m_gc_stamp;
    int m_enumerable = 0;
};

void as_object_addproperty(const fn_call& fn);
void as_object_registerclass(const fn_call& fn);
void as_object_hasownproperty(const fn_call& fn);
void as_object_watch(const fn_call& fn);
void as_object_unwatch(const fn_call& fn);
void as_object_add_event_listener(const fn_call& fn);
void as_global_object_ctor(const fn_call& fn);

} // namespace swfplayer
