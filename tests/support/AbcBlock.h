#pragma once

#include <cstdint>
#include <vector>

#include "swf/base/smart_ptr.h"
#include "swf/script/abc_def.h"

namespace swfplayer
{
class player;
}

namespace test
{

//! Reads a DoABC block as the tag loader does, from a tag of its own, for
//! a movie of the player (none when null).
swfplayer::smart_ptr<swfplayer::abc_def> readAbcBlock(const std::vector<uint8_t>& block,
                                                      swfplayer::player* owner = nullptr);

} // namespace test
