#pragma once

#include <string>
#include <vector>

namespace test
{

//! Checks the content written into an application directory the way the
//! game loads it, with the game's own readers and managers over a fresh
//! save store and stand-in mini-game factories: the career (five levels of
//! five recipes, the twenty mini-games each once in the catalogue, naming
//! its tutorial movie, and each the first game of some recipe, every recipe
//! able to reach rank 1), both
//! scenes of every level, every recipe's mini-games prepared by the
//! mini-game manager with each asset step of the loader bound to give its
//! object, texture or movie, the kept scene holding what the play script
//! names (station, cameras, clips spelled exactly) and what the ending
//! needs, every end scene, icon, text in the six languages and tune, and
//! the movies (MovieCheck: texts that fit their fields, buttons that do
//! not overlap, texts that touch nothing shown with them and read at 4.5:1
//! against what they stand on), and the promotion's alert and form texts
//! in every language drawn with its GUI font (AlertCheck).
class ContentCheck
{
public:
    //! The faults, one line each: "<script>: <key>: <what is missing>",
    //! followed by the scenes it is missing from where it depends on them;
    //! for a movie "<movie>: <field or buttons>: <what is wrong>".
    //! Empty when the content is sound. Needs a current OpenGL ES 1.1
    //! context of 320 x 480, in which the game's textures are made and the
    //! movies drawn (the GL state the game's driver leaves there is the
    //! caller's to reset); the hub and the global services are reset before
    //! and after.
    static std::vector<std::string> run(const std::string& applicationDirectory);
};

} // namespace test
