// Resolves the input, read as text, as a variable name and a target path in
// a small movie tree: reads, writes, SetTarget and movie loading through
// slash, colon and dot paths. Paths come from movies; every one must resolve
// to something or to nothing without harm.
#include "tests/fuzz/FuzzTarget.h"

#include <string>

#include "swf/movie/character.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/script/as_environment.h"

using namespace swfplayer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* path = text.c_str();

    player owner;
    root movie_root(&owner);
    smart_ptr<character> movie = SWF_NEW character(&owner, nullptr, -1);
    smart_ptr<character> child = SWF_NEW character(&owner, movie.get_ptr(), 1);
    smart_ptr<as_object> plain = SWF_NEW as_object(&owner);
    movie->set_member("child", as_value(child.get_ptr()));
    movie->set_member("plain", as_value(plain.get_ptr()));
    child->set_member("..", as_value(movie.get_ptr()));
    child->set_member("_parent", as_value(movie.get_ptr()));
    plain->set_member("self", as_value(plain.get_ptr()));
    owner.get_global()->set_member("g", as_value(plain.get_ptr()));
    movie_root.set_root_movie(movie.get_ptr());
    owner.set_root(&movie_root);

    as_environment env(&owner);
    env.set_target(child.get_ptr());
    array<with_stack_entry> with_stack;
    with_stack.push_back(with_stack_entry(plain.get_ptr(), 0));

    env.get_variable(path, with_stack);
    env.set_variable(path, as_value(1), with_stack);
    env.get_variable(path, array<with_stack_entry>());
    bq_string target_path;
    bq_string var;
    as_environment::parse_path(path, &target_path, &var);
    env.find_target(as_value(path));
    env.load_file(path, as_value(path));
    env.set_target(as_value(path), movie.get_ptr());
    get_file_type(path);
    get_full_url(owner.get_workdir(), path);

    // The tree holds itself through ".." and "self": cut that as the
    // collector would.
    owner.set_as_garbage();
    owner.clear_garbage();
    plain->set_member("self", as_value());
    child->set_member("..", as_value());
    child->set_member("_parent", as_value());
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    const char* const paths[] = {"child", "/child:x", "/:x",        "child.x", "../plain.self",
                                 "a..b",  "/",        "child/../g", "_root",   "_global.g",
                                 "x.swf", "y.jpg",    "",           "child/"};
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* p : paths)
        seeds.emplace_back(p, p + std::char_traits<char>::length(p));
    return seeds;
}
