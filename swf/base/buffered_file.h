#pragma once

namespace swfplayer
{

class bq_file;

//! A new file reading the source through a 4096-byte buffer, so that
//! single-byte reads do not each reach the source. The caller keeps the
//! source, deletes the wrapper first and then closes the source.
bq_file* get_buffered_file(bq_file* source);

} // namespace swfplayer
