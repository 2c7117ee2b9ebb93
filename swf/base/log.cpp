/*
 * Formats log text into one static buffer and passes it to the registered callback. Each message
 * overwrites the last, so a callback that logs again replaces the text it was given.
 */
#include "swf/base/log.h"

#include <cstdarg>
#include <cstdio>

namespace swfplayer
{

log_callback s_log_callback = nullptr;
char s_buffer[500];

namespace
{

bool s_verbose_parse = false;

// Calls the callback unchecked; log_msg and log_error test it for null first.
void log_formatted(bool is_error, const char* format, va_list args)
{
    vsnprintf(s_buffer, sizeof(s_buffer), format, args);
    s_log_callback(is_error, s_buffer);
}

} // namespace

void register_log_callback(log_callback callback)
{
    s_log_callback = callback;
}

void log_msg(const char* format, ...)
{
    if (!s_log_callback)
        return;
    va_list args;
    va_start(args, format);
    log_formatted(false, format, args);
    va_end(args);
}

void log_error(const char* format, ...)
{
    if (!s_log_callback)
        return;
    va_list args;
    va_start(args, format);
    log_formatted(true, format, args);
    va_end(args);
}

void standard_logger(bool is_error, const char* text)
{
    std::fputs(text, is_error ? stderr : stdout);
}

bool get_verbose_parse()
{
    return s_verbose_parse;
}

} // namespace swfplayer
