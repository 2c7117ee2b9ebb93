#pragma once

#include <cstddef>
#include <string>

// The online section's thin layer over the standard library: strings,
// memory, files, time, debug output and the readers of separated fields.
// Everything runs on the main thread.

namespace vantor
{

int QV_API_STRLEN(const char* text);
char* QV_API_STRCPY(char* destination, const char* source);
char* QV_API_STRCAT(char* destination, const char* source);
char* QV_API_STRNCPY(char* destination, const char* source, int count);
int QV_API_STRCMP(const char* a, const char* b);
int QV_API_STRNCMP(const char* a, const char* b, int count);
//! Case-insensitive; -1 when either text is null. A length below 0 compares
//! whole texts, 0 or more at most that many characters.
int QV_API_STRICMP(const char* a, const char* b, int length);
//! The first occurrence with direction 1, the last with any other.
char* QV_API_STRCHR(const char* text, int character, int direction);
//! A new zero-filled copy, freed by the caller with delete[].
char* QV_API_STRNEW(const char* text);
//! Fills the first count characters when count is above 0.
char* QV_API_STRNSET(char* text, int character, int count);
//! Fills the text over its current length.
char* QV_API_STRSET(char* text, int character);
//! Removes leading ' ' in place; trailing blanks stay.
char* QV_API_STRTRIM(char* text);
void* QV_API_MEMCPY(void* destination, const void* source, int count);
void* QV_API_MEMSET(void* destination, int value, int count);
//! 0 for a null text.
int QV_API_ATOI(const char* text);
double QV_API_ATOF(const char* text);
//! The section's millisecond clock (VTRGetMSTime).
int QV_API_GET_TIME();

//! Files live in a table of 8 slots; a handle is the slot index plus 1, and
//! 0 means no file. The open fills the lowest empty slot; 0 when all are
//! taken or the open fails. Other calls ignore handles that hold no file.
constexpr int QV_FILE_SLOTS = 8;
int QV_API_FILE_OPEN(const char* path, const char* mode);
void QV_API_FILE_CLOSE(int handle);
int QV_API_FILE_READ(void* buffer, int size, int count, int handle);
int QV_API_FILE_WRITE(const void* buffer, int size, int count, int handle);
//! The file's length; the position is at the start afterwards.
int QV_API_FILE_GET_LENGTH(int handle);
//! Closes every open file (tests).
void QV_API_FILE_CLOSE_ALL();

//! Diagnostics of the section, to the engine log at its lowest level.
void QV_DEBUG_OUT(const char* format, ...) __attribute__((format(printf, 1, 2)));
void QV_DEBUG_FINALIZE();
//! While set, this thread's diagnostics are appended to the text instead:
//! a worker keeps its lines for the main thread to log, and never reaches
//! the engine's logger, which the main thread owns.
void captureDebugLines(std::string* lines);

//! Field extraction from a text cut by a one-character separator, fields
//! numbered from 0. The output holds outputSize bytes with the terminator;
//! longer fields are cut. Answers the index in the source of the field's
//! first character, or -1 when the field is empty or absent.
int QV_API_PARSE_DATA(const char* source, char* output, int outputSize, int field, char separator);
//! The same; always 0.
int getValue(const char* source, char* output, int outputSize, int field, char separator);
//! The same into a new buffer holding exactly the field (empty when absent),
//! freed by the caller with delete[].
int QV_API_PARSE_DATA_NEW(const char* source, char** output, int field, char separator);

} // namespace vantor
