#pragma once

namespace swfplayer
{

//! The one output function of the player's log; is_error tells errors from
//! messages. The text is valid only during the call.
typedef void (*log_callback)(bool is_error, const char* text);

//! Installs the output function; null switches the log off.
void register_log_callback(log_callback callback);

//! Formats a message (cut to 499 characters) and hands it to the output
//! function; nothing is formatted while none is registered.
void log_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

//! A ready-made output function: errors to standard error, messages to
//! standard output, verbatim.
void standard_logger(bool is_error, const char* text);

//! Whether loaders describe what they parse; off, and nothing turns it on.
bool get_verbose_parse();

} // namespace swfplayer
