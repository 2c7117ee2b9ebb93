/*
 * Runs raw action bytecode and single calls against a minimal player, root and movie, and records
 * what the player logs. One environment targeting the movie serves them all, so variables set by a
 * run can be read or called afterwards. The method map, log callback and recorded lines are
 * global, so runners should be used one after another, not side by side.
 */
#include "tests/support/ScriptRunner.h"

#include "swf/base/log.h"
#include "swf/base/swf_memory.h"
#include "swf/script/action_buffer.h"
#include "swf/script/call_method.h"
#include "swf/script/standard_members.h"

namespace test
{

namespace
{

std::vector<std::string>& scriptLines()
{
    // Shared by all runners, because the callback is a plain function with no pointer to a runner.
    static std::vector<std::string> recorded;
    return recorded;
}

void recordScriptLog(bool, const char* text)
{
    scriptLines().push_back(text);
}

} // namespace

ScriptRunner::ScriptRunner()
{
    // The list outlives each runner, so the previous one's lines are cleared; the callback is set
    // before the player exists, so messages from its setup are recorded too.
    scriptLines().clear();
    swfplayer::register_log_callback(recordScriptLog);
    swfplayer::standard_method_map_init();
    Player = SWF_NEW swfplayer::player(nullptr);
    Root = SWF_NEW swfplayer::root(Player.get_ptr());
    Movie = SWF_NEW swfplayer::character(Player.get_ptr(), nullptr, -1);
    Root->set_root_movie(Movie.get_ptr());
    Player->set_root(Root.get_ptr());
    Env = new swfplayer::as_environment(Player.get_ptr());
    Env->set_target(Movie.get_ptr());
}

ScriptRunner::~ScriptRunner()
{
    // The environment goes first, since it was set up with raw pointers to the player and movie.
    // The callback is removed last, so lines logged during teardown are still recorded.
    delete Env;
    Movie = nullptr;
    Root = nullptr;
    Player = nullptr;
    swfplayer::clear_standard_method_map();
    swfplayer::register_log_callback(nullptr);
}

void ScriptRunner::run(const std::vector<uint8_t>& code)
{
    swfplayer::action_buffer buffer;
    buffer.append(code.data(), static_cast<int>(code.size()));
    buffer.execute(Env);
}

swfplayer::as_value ScriptRunner::get(const char* name)
{
    const swfplayer::array<swfplayer::with_stack_entry> none;
    return Env->get_variable(name, none);
}

namespace
{

//! Pushes the arguments, the first nearest the top, and calls the function
//! with them; the stack is left as it was.
swfplayer::as_value callWith(swfplayer::as_environment& env, const swfplayer::as_value& func,
                             const swfplayer::as_value& self,
                             const std::vector<swfplayer::as_value>& args)
{
    // Pushed from last to first: for {a, b, c} the order is c, b, a, which leaves a at the top
    // index passed to the call and c two below it.
    for (size_t i = args.size(); i-- > 0;)
        env.push(args[i]);
    const int n = static_cast<int>(args.size());
    swfplayer::as_value result = swfplayer::call_method(func, &env, self, n, env.get_top_index());
    env.drop(n);
    return result;
}

} // namespace

swfplayer::as_value ScriptRunner::call(const swfplayer::as_value& self, const char* name,
                                       const std::vector<swfplayer::as_value>& args)
{
    swfplayer::as_value method;
    if (!self.get_member(name, &method))
        return swfplayer::as_value();
    // A property's getter is read instead of called, and the arguments are ignored.
    if (method.is_property()) {
        swfplayer::as_value result;
        method.get_property(self, &result);
        return result;
    }
    return callWith(*Env, method, self, args);
}

swfplayer::as_value ScriptRunner::construct(const char* path,
                                            const std::vector<swfplayer::as_value>& args)
{
    return callWith(*Env, get(path), swfplayer::as_value(), args);
}

const std::vector<std::string>& ScriptRunner::log() const
{
    return scriptLines();
}

int ScriptRunner::logged(const std::string& line) const
{
    int n = 0;
    for (const std::string& l : scriptLines())
        n += l == line;
    return n;
}

void ScriptRunner::clearLog()
{
    scriptLines().clear();
}

} // namespace test
