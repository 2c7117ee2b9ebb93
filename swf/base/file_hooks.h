#pragma once

// The game's stdio file functions behind every bq_file opened by path. The
// game supplies them; the handle is the C library's stream.

//! Opens "data2/" followed by the path, below the application directory;
//! null when the file cannot be opened.
void* fs_open_func(const char* path, const char* mode);
int fs_read_func(void* buffer, int bytes, void* handle);
//! Writes nothing and answers the count.
int fs_write_func(const void* source, int bytes, void* handle);
//! Seeks from the start: 0, or 4 when the seek fails.
int fs_seek_func(int position, void* handle);
//! 0, or 4 when the seek fails.
int fs_seek_to_end_func(void* handle);
int fs_tell_func(const void* handle);
bool fs_get_eof_func(void* handle);
int fs_close_func(void* handle);
