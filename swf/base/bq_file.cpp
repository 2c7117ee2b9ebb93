/*
 * Forwards file operations to the callbacks stored with an opaque handle, checking each callback
 * for null first. A failed open and the destructor both clear the callbacks, which turns later
 * calls into harmless defaults.
 */
#include "swf/base/bq_file.h"

#include "swf/base/file_hooks.h"
#include "swf/base/membuf.h"

namespace swfplayer
{

bq_file::bq_file(void* data, read_func read, write_func write, seek_func seek,
                 seek_to_end_func seek_to_end, tell_func tell, get_eof_func get_eof,
                 close_func close)
    : m_data(data), m_read(read), m_write(write), m_seek(seek), m_seek_to_end(seek_to_end),
      m_tell(tell), m_get_eof(get_eof), m_close(close)
{}

// The open runs while the delegated constructor's arguments are built, so m_data already holds its
// result in the body. Clearing the callbacks on failure also keeps the destructor from closing a
// null handle.
bq_file::bq_file(const char* path, const char* mode)
    : bq_file(fs_open_func(path, mode), fs_read_func, fs_write_func, fs_seek_func,
              fs_seek_to_end_func, fs_tell_func, fs_get_eof_func, fs_close_func)
{
    m_opener = fs_open_func;
    if (!m_data) {
        clear_callbacks();
        m_error = OPEN_ERROR;
    }
}

bq_file::~bq_file()
{
    if (m_close)
        m_close(m_data);
    m_data = nullptr;
    clear_callbacks();
}

void bq_file::clear_callbacks()
{
    m_read = nullptr;
    m_write = nullptr;
    m_seek = nullptr;
    m_seek_to_end = nullptr;
    m_tell = nullptr;
    m_get_eof = nullptr;
    m_close = nullptr;
}

int bq_file::read_bytes(void* destination, int bytes)
{
    return m_read && bytes > 0 ? m_read(destination, bytes, m_data) : 0;
}

int bq_file::write_bytes(const void* source, int bytes)
{
    return m_write && bytes > 0 ? m_write(source, bytes, m_data) : 0;
}

int bq_file::get_position() const
{
    return m_tell ? m_tell(m_data) : 0;
}

int bq_file::set_position(int position)
{
    return m_seek ? m_seek(position, m_data) : SEEK_ERROR;
}

int bq_file::go_to_end()
{
    return m_seek_to_end ? m_seek_to_end(m_data) : SEEK_ERROR;
}

// Answering true without a callback makes read_fully stop at once on an unopened file.
bool bq_file::get_eof()
{
    return m_get_eof ? m_get_eof(m_data) : true;
}

void bq_file::read_fully(membuf& buffer, int count)
{
    if (count < 0 || count > buffer.size())
        count = buffer.size();
    int done = 0;
    // A positive short read continues the loop: 4 bytes got of 10 leave done at 4 and count at 6.
    while (!get_eof() && count > 0) {
        const int got = read_bytes(buffer.data() + done, count);
        if (m_error != NO_ERROR || got <= 0)
            return;
        done += got;
        count -= got;
    }
}

} // namespace swfplayer
