#pragma once

namespace swfplayer
{

//! Whether a URL that a movie names stays inside the movie's folder: a
//! relative path none of whose segments is "..". Absolute paths, drive
//! letters and schemes lead elsewhere.
bool stays_in_movie_folder(const char* url);

} // namespace swfplayer
