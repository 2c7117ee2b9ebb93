#pragma once

namespace swfplayer
{

class as_object;
class player;

//! The flash package object: "geom" and "Events", neither listed by for-in.
as_object* flash_init(player* owner);
//! The flash.geom package object with the geometry constructors.
as_object* geom_init(player* owner);

} // namespace swfplayer
