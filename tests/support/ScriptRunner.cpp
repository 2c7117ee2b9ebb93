#include "tests/support/ScriptRunner.h"

#include "swf/base/log.h"
#include "swf/base/swf_memory.h"
#include "swf/script/action_buffer.h"
#include "swf/script/standard_members.h"

namespace test
{

namespace
{

std::vector<std::string>& lines()
{
    static std::vector<std::string> recorded;
    return recorded;
}

void record(bool, const char* text)
{
    lines().push_back(text);
}

} // namespace

ScriptRunner::ScriptRunner()
{
    lines().clear();
    swfplayer::register_log_callback(record);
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

const std::vector<std::string>& ScriptRunner::log() const
{
    return lines();
}

int ScriptRunner::logged(const std::string& line) const
{
    int n = 0;
    for (const std::string& l : lines())
        n += l == line;
    return n;
}

void ScriptRunner::clearLog()
{
    lines().clear();
}

} // namespace test
