/*
 * Runs functions written in version-1 bytecode. A call chooses a this-object and an environment,
 * opens a frame barrier there, binds the arguments as named locals or into a new block of
 * registers, executes the body and then puts stack, locals and registers back. The constructor
 * leaves length, flags, register count and argument list empty, so they must be filled in before
 * the first call. The script method that calls a function with a chosen this value is here too.
 */
#include "swf/script/as_s_function.h"

#include <cstdio>

#include "swf/movie/character.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/script/as_array.h"
#include "swf/script/call_method.h"
#include "swf/script/fn_call.h"
#include "swf/script/standard_members.h"

namespace swfplayer
{

as_s_function::as_s_function(player* owner, const action_buffer* block, int start_pc,
                             const array<with_stack_entry>& with_stack)
    : as_function(owner), m_start_pc(start_pc), m_length(0), m_is_function2(false),
      m_local_register_count(0), m_function2_flags(0)
{
    if (block)
        m_action_buffer = *block;
    m_with_stack = with_stack;
    set_this_ptr(this);
    // Every script function of a player shares one prototype object.
    if (owner)
        builtin_member("prototype", owner->get_function_prototype());
}

void as_s_function::visit_refs(gc_visitor* visitor)
{
    as_function::visit_refs(visitor);
    // The captured with-objects are strong references, so they have to be reported as well as the
    // base class's own. An entry is cleared when the visitor returns true for it.
    for (int i = 0; i < m_with_stack.size(); ++i) {
        smart_ptr<as_object>& obj = m_with_stack[i].object;
        if (obj && visitor->visit(obj.get_ptr(), true))
            obj = nullptr;
    }
}

void as_s_function::add_arg(int arg_register, const char* name)
{
    arg_record record;
    record.m_register = arg_register;
    record.m_name = name;
    m_args.push_back(record);
}

bool as_s_function::get_member(const bq_stringi& name, as_value* val)
{
    // Built-in members are looked up first, so they win over a member of the same name stored on
    // the object.
    if (get_builtin(BUILTIN_SCRIPT_FUNCTION, name, val))
        return true;
    return as_object::get_member(name, val);
}

void as_s_function::operator()(const fn_call& fn)
{
    // The target is held weakly between calls; this strong reference keeps it alive until the call
    // ends, even if the body removes it.
    smart_ptr<as_object> target = m_target.get_ptr();

    as_environment fallback(get_player());
    // Later choices override earlier ones: the fallback, the caller's environment, that of the
    // this-object and finally that of a placed target clip. The this pointer is settled before
    // that last step, so a call without a this-object gets the target of the calling environment,
    // not that of the defining clip.
    as_environment* env = fn.env ? fn.env : &fallback;
    if (fn.this_ptr && fn.this_ptr->get_environment())
        env = fn.this_ptr->get_environment();

    as_object* this_ptr = env->get_target();
    if (fn.this_ptr) {
        as_object* link = fn.this_ptr->get_this_ptr();
        this_ptr = link ? link : fn.this_ptr;
    }

    // A function defined in a placed clip runs in that clip's environment.
    if (target && target->is(AS_CHARACTER) &&
        static_cast<character*>(target.get_ptr())->get_depth() != 0 && target->get_environment())
        env = target->get_environment();

    const int frame = env->push_frame_barrier();
    // The extra slot makes room for register 0: a count of 4 gives a block of 5, so numbers 0 to 4
    // fit, the same bound that preload_function2 checks.
    const int register_block = m_local_register_count + 1;
    const int outer_register_frame = env->get_register_frame_size();
    if (m_is_function2) {
        env->set_local_register_count(env->get_local_register_count() + register_block);
        env->set_register_frame_size(register_block);
        preload_function2(fn, env, this_ptr);
    } else {
        // Surplus arguments are not bound, and parameters without an argument are not declared:
        // three parameters called with two values create two locals.
        const int declared = fn.nargs < m_args.size() ? fn.nargs : m_args.size();
        for (int k = 0; k < declared; ++k)
            env->add_local(m_args[k].m_name, fn.arg(k));
        env->set_local("this", as_value(this_ptr));
        if (fn.this_ptr)
            env->add_local("super", as_value(fn.this_ptr->get_proto()));
    }

    // The environment may belong to the caller, so anything the body leaves on its stack must be
    // cut off afterwards.
    const int stack_size = env->get_stack_size();
    execute_body(env, fn.result);
    env->set_stack_size(stack_size);
    env->set_local_frame_size(frame);
    if (m_is_function2) {
        env->set_local_register_count(env->get_local_register_count() - register_block);
        env->set_register_frame_size(outer_register_frame);
    }
}

void as_s_function::execute_body(as_environment* env, as_value* result)
{
    m_action_buffer.execute(env, m_start_pc, m_length, result, m_with_stack, m_is_function2);
}

as_object* as_s_function::make_arguments(const fn_call& fn, as_environment* env)
{
    // The array is returned without an owner; the caller has to take a reference to it at once.
    as_object* arguments = SWF_NEW as_array(env->get_player());
    for (int i = 0; i < fn.nargs; ++i) {
        char name[16];
        snprintf(name, sizeof(name), "%d", i);
        arguments->set_member(name, fn.arg(i));
    }
    return arguments;
}

void as_s_function::preload_function2(const fn_call& fn, as_environment* env, as_object* this_ptr)
{
    // Register numbers come from the movie: one beyond this call's block is
    // not stored rather than written outside it.
    auto store = [this, env](int r, const as_value& val) {
        if (r >= 0 && r <= m_local_register_count)
            env->set_register(r, val);
    };

    const int declared = fn.nargs < m_args.size() ? fn.nargs : m_args.size();
    for (int k = 0; k < declared; ++k) {
        if (m_args[k].m_register != 0)
            store(m_args[k].m_register, fn.arg(k));
        else
            env->add_local(m_args[k].m_name, fn.arg(k));
    }

    const unsigned short flags = m_function2_flags;
    // Preloaded values take registers from 1 upwards in a fixed order, and a flag that is off uses
    // up no number. With only PRELOAD_THIS and PRELOAD_ROOT set, this goes to register 1 and the
    // root movie to 2. Reordering these steps would move values away from where the bytecode reads
    // them.
    int r = 1;
    as_value this_value(this_ptr);
    if (flags & PRELOAD_THIS)
        store(r++, this_value);
    if (!(flags & SUPPRESS_THIS))
        env->add_local("this", this_value);

    smart_ptr<as_object> arguments;
    // One array serves both the register and the local, so a change made through one is seen
    // through the other.
    if (!(flags & SUPPRESS_ARGUMENTS) || (flags & PRELOAD_ARGUMENTS))
        arguments = make_arguments(fn, env);
    if (flags & PRELOAD_ARGUMENTS)
        store(r++, as_value(arguments.get_ptr()));
    if (!(flags & SUPPRESS_ARGUMENTS))
        env->add_local("arguments", as_value(arguments.get_ptr()));

    // Without a this-object there is no prototype link: the super register
    // stays undefined and no "super" local is declared.
    as_value super_value;
    if (fn.this_ptr)
        super_value = as_value(fn.this_ptr->get_proto());
    if (flags & PRELOAD_SUPER)
        store(r++, super_value);
    if (!(flags & SUPPRESS_SUPER) && fn.this_ptr)
        env->add_local("super", super_value);

    if (flags & PRELOAD_ROOT) {
        root* movie_root = env->get_root();
        store(r++, as_value(static_cast<as_object*>(movie_root ? movie_root->get_root_movie()
                                                               : nullptr)));
    }
    // The empty with-stack keeps the function's captured with-objects out of this lookup.
    if (flags & PRELOAD_PARENT)
        store(r++, env->get_variable("_parent", array<with_stack_entry>()));
    if (flags & PRELOAD_GLOBAL)
        store(r++, as_value(get_global()));
}

void as_s_function_call(const fn_call& fn)
{
    if (fn.nargs == 0 || !fn.this_ptr)
        return;
    // The constructor stores each script function as its own this pointer, which is how the
    // function to be called is found again here.
    smart_ptr<as_object> func = fn.this_ptr->get_this_ptr();
    if (!func)
        return;

    as_environment env(fn.get_player());
    int nargs = 0;
    if (fn.nargs >= 2) {
        env.push(fn.arg(1));
        nargs = 1;
    }
    as_value this_value(fn.arg(0).to_object());
    as_value result =
        call_method(as_value(func.get_ptr()), &env, this_value, nargs, env.get_top_index());
    if (fn.result)
        *fn.result = result;
}

} // namespace swfplayer
