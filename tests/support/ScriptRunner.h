#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "swf/base/smart_ptr.h"
#include "swf/movie/character.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/script/as_environment.h"

namespace test
{

//! A fresh player with a root movie to run action buffers in: the method
//! maps are built for its lifetime and the player's log is recorded.
class ScriptRunner
{
public:
    ScriptRunner();
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    swfplayer::player* player() const { return Player.get_ptr(); }
    swfplayer::as_environment& env() { return *Env; }
    swfplayer::character* movie() const { return Movie.get_ptr(); }
    swfplayer::root* movieRoot() const { return Root.get_ptr(); }

    //! Runs the records as one action buffer in the root movie's environment.
    void run(const std::vector<uint8_t>& code);
    //! A variable as a script reads it.
    swfplayer::as_value get(const char* name);
    std::string text(const char* name) { return get(name).to_string(); }
    double number(const char* name) { return get(name).to_number(); }

    //! self.name(args) as CallMethod makes it; a property member reads its
    //! getter. Undefined when self has no such member.
    swfplayer::as_value call(const swfplayer::as_value& self, const char* name,
                             const std::vector<swfplayer::as_value>& args);
    //! new path(args) for the constructor the variable path names.
    swfplayer::as_value construct(const char* path, const std::vector<swfplayer::as_value>& args);

    //! Log lines since the last clear; errors and messages alike.
    const std::vector<std::string>& log() const;
    //! How many log lines are exactly the text.
    int logged(const std::string& line) const;
    void clearLog();

private:
    swfplayer::smart_ptr<swfplayer::player> Player;
    swfplayer::smart_ptr<swfplayer::root> Root;
    swfplayer::smart_ptr<swfplayer::character> Movie;
    swfplayer::as_environment* Env;
};

} // namespace test
