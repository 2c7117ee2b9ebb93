/*
 * Resolves variable names and keeps the state that running bytecode shares. A name with a path is
 * split and looked up on the object the path leads to; a plain name goes through with-blocks,
 * locals and the target, and reads go on to fixed names and the global object. Locals of nested
 * calls lie in one array, parted by barrier slots with empty names. The player is held weakly, so
 * each use tests that it is still there.
 */
#include "swf/script/as_environment.h"

#include <cstring>

#include "swf/base/log.h"
#include "swf/movie/character.h"
#include "swf/movie/movie_folder.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/script/standard_members.h"

namespace swfplayer
{

as_environment::as_environment(player* owner) : m_player(owner)
{}

// Members go in reverse order: player, locals, target, registers, stack.
as_environment::~as_environment()
{}

player* as_environment::get_player()
{
    return m_player.get_ptr();
}

root* as_environment::get_root()
{
    player* owner = get_player();
    return owner ? owner->get_root() : nullptr;
}

character* as_environment::get_target()
{
    if (m_target && m_target->is(AS_CHARACTER))
        return static_cast<character*>(m_target.get_ptr());
    return nullptr;
}

void as_environment::set_target(character* target)
{
    m_target = target;
}

// An empty string goes back to the start target. A path that leads to no character leaves the
// current target in place, as does a value that is neither string nor object.
void as_environment::set_target(const as_value& target, character* start_target)
{
    if (target.is_string()) {
        if (target.to_bq_string().length() == 0) {
            set_target(start_target);
            return;
        }
    } else if (!target.is_object()) {
        return;
    }
    as_object* found = find_target(target);
    if (found && found->is(AS_CHARACTER))
        m_target = found;
}

bool as_environment::get_member(const bq_stringi& name, as_value* val)
{
    return m_target ? m_target->get_member(name, val) : false;
}

void as_environment::set_member(const bq_stringi& name, const as_value& val)
{
    if (m_target)
        m_target->set_member(name, val);
}

as_object* as_environment::find_target(const as_value& target)
{
    return m_target ? m_target->find_target(target) : nullptr;
}

// A name with a path skips with-blocks and locals. The path is tried from the target, then from
// the global object; if neither finds it, the result is undefined.
as_value as_environment::get_variable(const bq_stringi& varname,
                                      const array<with_stack_entry>& with_stack)
{
    bq_string path;
    bq_string var;
    if (!parse_path(varname, &path, &var))
        return get_variable_raw(varname, with_stack);

    as_value val;
    as_value path_value(path);
    smart_ptr<as_object> target = find_target(path_value);
    if (!target) {
        player* owner = get_player();
        as_object* global = owner ? owner->get_global() : nullptr;
        if (global)
            target = global->find_target(path_value);
    }
    if (target)
        target->get_member(bq_stringi(var), &val);
    return val;
}

as_value as_environment::get_variable_raw(const bq_stringi& name,
                                          const array<with_stack_entry>& with_stack)
{
    as_value val;
    // The innermost with-block is last in the array, so walking backwards lets it hide the outer
    // ones.
    for (int i = with_stack.size() - 1; i >= 0; --i) {
        as_object* obj = with_stack[i].object.get_ptr();
        if (obj && obj->get_member(name, &val))
            return val;
    }

    // Ignoring barriers lets a function read the locals of the calls around it, the newest slot of
    // that name first.
    int local = find_local(name, true);
    if (local >= 0)
        return m_local_frames[local].value;

    if (m_target && m_target->get_member(name, &val))
        return val;

    player* owner = get_player();
    // Fixed names come after locals and target members, so a variable of the same name hides them.
    // When the root or global object is missing, the search goes on below.
    switch (get_standard_member(name)) {
    case M_THIS:
        return as_value(static_cast<as_object*>(get_target()));
    case M_ROOT:
    case M_LEVEL0: {
        root* movie_root = get_root();
        if (movie_root)
            return as_value(static_cast<as_object*>(movie_root->get_root_movie()));
        break;
    }
    case M_GLOBAL:
        if (owner && owner->get_global())
            return as_value(owner->get_global());
        break;
    default:
        break;
    }

    if (owner && owner->get_global() && owner->get_global()->get_member(name, &val))
        return val;
    return as_value();
}

void as_environment::set_variable(const bq_stringi& varname, const as_value& val,
                                  const array<with_stack_entry>& with_stack)
{
    bq_string path;
    bq_string var;
    if (!parse_path(varname, &path, &var)) {
        set_variable_raw(varname, val, with_stack);
        return;
    }
    // Unlike reading, writing does not fall back to the global object, and a path to anything but
    // a character is dropped.
    smart_ptr<as_object> target = find_target(as_value(path));
    if (target && target->is(AS_CHARACTER))
        target->set_member(bq_stringi(var), val);
}

void as_environment::set_variable_raw(const bq_stringi& name, const as_value& val,
                                      const array<with_stack_entry>& with_stack)
{
    for (int i = with_stack.size() - 1; i >= 0; --i) {
        as_object* obj = with_stack[i].object.get_ptr();
        as_value found;
        // A with-object takes the value only if it already has the member; otherwise the write
        // moves outwards, so assignment inside a block adds nothing to its object.
        if (obj && obj->get_member(name, &found)) {
            obj->set_member(name, val);
            return;
        }
    }

    int local = find_local(name, true);
    if (local >= 0) {
        m_local_frames[local].value = val;
        return;
    }

    // An unknown name becomes a member of the target; a new local is made only when there is no
    // target.
    if (m_target)
        m_target->set_member(name, val);
    else
        add_local(name, val);
}

bool as_environment::parse_path(const bq_string& var_path, bq_string* path, bq_string* var)
{
    const char* text = var_path.c_str();
    // The last colon wins over any dot: "a.b:c" gives "a.b" and "c". Without a colon the last dot
    // splits, so "a.b.c" also gives "a.b" and "c".
    const char* split = strrchr(text, ':');
    int path_length = 0;
    if (split) {
        path_length = static_cast<int>(split - text);
        // A slash before the colon is dropped, so "/a/b/:x" gives "/a/b"; the length test keeps
        // the lone slash of "/:x", which would otherwise become an empty path.
        if (path_length >= 2 && text[path_length - 1] == '/')
            --path_length;
    } else {
        split = strrchr(text, '.');
        if (!split)
            return false;
        path_length = static_cast<int>(split - text);
    }
    *var = split + 1;
    *path = text;
    path->resize(path_length);
    return true;
}

// Searches from the newest slot back. Unless barriers are ignored, it stops at the first one,
// which limits the search to the innermost call; -1 means not found.
int as_environment::find_local(const bq_string& varname, bool ignore_barrier)
{
    for (int i = m_local_frames.size() - 1; i >= 0; --i) {
        const frame_slot& slot = m_local_frames[i];
        if (slot.name.length() == 0) {
            if (!ignore_barrier)
                return -1;
        } else if (slot.name == varname) {
            return i;
        }
    }
    return -1;
}

void as_environment::declare_local(const bq_string& varname)
{
    // Declaring a name again in the same call keeps its value.
    if (find_local(varname, false) < 0)
        add_local(varname, as_value());
}

void as_environment::set_local(const bq_string& varname, const as_value& val)
{
    int local = find_local(varname, false);
    if (local >= 0)
        m_local_frames[local].value = val;
    else
        add_local(varname, val);
}

void as_environment::set_local(bq_string* varname, const as_value& val)
{
    int local = find_local(*varname, false);
    if (local >= 0) {
        m_local_frames[local].value = val;
        return;
    }
    // The slot is added nameless and then swaps names with the caller, which avoids copying the
    // text and leaves the caller's string empty. If the local already exists, the caller's name is
    // untouched.
    add_local(bq_string(), val);
    m_local_frames.back().name.swap(*varname);
}

void as_environment::add_local(const bq_string& varname, const as_value& val)
{
    // Built in its slot, one copy of the name; a name or value that lives
    // in the block about to grow is copied first.
    if (m_local_frames.size() == m_local_frames.capacity()) {
        m_local_frames.push_back(frame_slot(varname, val));
        return;
    }
    new (static_cast<void*>(m_local_frames.push_back_raw())) frame_slot(varname, val);
}

int as_environment::push_frame_barrier()
{
    // The size is taken before the barrier is pushed, so shrinking back to it removes the barrier
    // too: with three slots it returns 3, and the call's own locals start at 4.
    int size = m_local_frames.size();
    m_local_frames.push_back(frame_slot());
    return size;
}

void as_environment::set_local_frame_size(int size)
{
    m_local_frames.resize(size);
}

as_value& as_environment::no_register()
{
    // Callers may have written through the reference returned earlier, so it is reset each time
    // and such a value is never read back.
    m_no_register.set_undefined();
    return m_no_register;
}

as_value as_environment::pop()
{
    if (m_stack.size() == 0)
        return as_value();
    // Copied before the resize, which destroys the slot.
    as_value val = m_stack[m_stack.size() - 1];
    m_stack.resize(m_stack.size() - 1);
    return val;
}

void as_environment::clear_refs(as_object::visited_set* visited, as_object* target)
{
    if (m_target == target)
        m_target = nullptr;

    // A value holding the target itself becomes undefined; another object is asked to clear the
    // target from its own references.
    auto clear_value = [visited, target](as_value& val) {
        as_object* obj = val.to_object();
        if (!obj)
            return;
        if (obj == target)
            val.set_undefined();
        else
            obj->clear_refs(visited, target);
    };
    for (int i = 0; i < m_local_frames.size(); ++i)
        clear_value(m_local_frames[i].value);
    for (int i = 0; i < m_stack.size(); ++i)
        clear_value(m_stack[i]);
    for (as_value& reg : m_global_register)
        clear_value(reg);
    for (int i = 0; i < m_local_register.size(); ++i)
        clear_value(m_local_register[i]);
}

void as_environment::visit_refs(gc_visitor* visitor)
{
    // When the visitor answers true, the reference to the target is given up.
    if (m_target && visitor->visit(m_target.get_ptr(), true))
        m_target = nullptr;
    for (int i = 0; i < m_local_frames.size(); ++i)
        visit_value_refs(m_local_frames[i].value, visitor);
    for (int i = 0; i < m_stack.size(); ++i)
        visit_value_refs(m_stack[i], visitor);
    for (as_value& reg : m_global_register)
        visit_value_refs(reg, visitor);
    for (int i = 0; i < m_local_register.size(); ++i)
        visit_value_refs(m_local_register[i], visitor);
    visit_value_refs(m_no_register, visitor);
}

void as_environment::load_file(const char* url, const as_value& target)
{
    // The smart pointer keeps the character alive while it is being removed from its parent below.
    smart_ptr<as_object> found = find_target(target);
    if (!found || !found->is(AS_CHARACTER))
        return;
    character* ch = static_cast<character*>(found.get_ptr());

    // An empty url unloads: a character with a parent is taken out of it, one without a parent
    // only loses its children.
    if (url[0] == 0) {
        character* parent = ch->get_parent();
        if (parent)
            parent->remove_display_object(ch);
        else
            ch->clear_display_objects();
        return;
    }

    player* owner = get_player();
    if (!owner)
        return;
    // The url is tested as given, before the working directory is put in front of it.
    if (!stays_in_movie_folder(url)) {
        log_error("can't load '%s': it lies outside the movie's folder\n", url);
        return;
    }
    bq_string full_url = get_full_url(owner->get_workdir(), url);
    switch (get_file_type(full_url.c_str())) {
    case 1: {
        movie_definition* def = owner->create_movie(full_url.c_str());
        // When no definition could be made, the old character stays.
        if (def)
            ch->replace_me(def);
        break;
    }
    case 2:
        log_error("swfplayer is not linked to jpeglib -- can't load jpeg image data!\n");
        break;
    case 3:
        log_error("swfplayer is not linked to lib3ds -- can't load 3DS file\n");
        break;
    default:
        break;
    }
}

bq_string get_full_url(const bq_string& base, const char* url)
{
    // A leading slash or a colon as second character, as in "c:/a.swf", marks an absolute url.
    // Otherwise the two are joined with no separator, so the base must end in one: "movies/" and
    // "a.swf" give "movies/a.swf".
    if (url[0] == '/' || (url[0] != 0 && url[1] == ':'))
        return bq_string(url);
    bq_string full(base);
    full += url;
    return full;
}

int get_file_type(const char* url)
{
    // The suffix is compared as the last four bytes, so urls with non-ASCII
    // characters before it are judged by their real ending.
    size_t length = strlen(url);
    // Keeps the suffix pointer inside the string and asks for at least one character before it:
    // ".swf" alone gives 0, "a.swf" gives 1.
    if (length < 5)
        return 0;
    const char* suffix = url + length - 4;
    if (bq_string::stricmp(suffix, ".swf") == 0)
        return 1;
    if (bq_string::stricmp(suffix, ".jpg") == 0)
        return 2;
    if (bq_string::stricmp(suffix, ".3ds") == 0)
        return 3;
    return 0;
}

} // namespace swfplayer
