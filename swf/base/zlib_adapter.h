#pragma once

namespace swfplayer
{

class bq_file;

namespace zlib_adapter
{

//! A new file delivering the inflated bytes of the zlib stream that starts
//! at the source's position. It stops at the end of the stream, the end of
//! the source and at any stream error (after which it delivers nothing until
//! a backward seek restarts it). Seeking backwards inflates again from the
//! start. Deleting it leaves the source just after the compressed data.
bq_file* make_inflater(bq_file* source);

} // namespace zlib_adapter
} // namespace swfplayer
