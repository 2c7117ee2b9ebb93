/*
 * Wraps the C library's string, memory and stdio calls behind int lengths and small integer file
 * handles, and adds field extraction and debug output. An open fills a slot of one shared table,
 * and the later file calls reach it through a single handle lookup until a close empties it. The
 * field readers share one walk over the source and differ in what they do with each character:
 * store it or count it. Debug lines go to the thread's capture text when one is set, otherwise to
 * the engine log.
 */
#include "online/portable/VantorPortable.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/os.h"
#include "online/platform/VantorPlatform.h"

namespace vantor
{

namespace
{

FILE* l_file_list[QV_FILE_SLOTS] = {};

// Held per thread, so a capture set on one leaves the lines of the others alone.
thread_local std::string* t_capturedLines = nullptr;

FILE* fileOf(int handle)
{
    // Zero, negative and too large handles give null here, the same as an empty slot.
    return handle >= 1 && handle <= QV_FILE_SLOTS ? l_file_list[handle - 1] : nullptr;
}

//! Walks the fields as every extractor does: calls take(c) for each
//! character of the field; answers the index of its first character or -1.
template <typename Take> int walkField(const char* source, int field, char separator, Take take)
{
    int first = -1;
    if (!source)
        return first;
    // Counts the separators still to pass: 0 is inside the wanted field, below 0 past it. For
    // field 1 of "a,b,c" it starts at 1, the first comma makes it 0, 'b' is taken at index 2 and
    // the second comma ends the walk.
    int counter = field;
    for (int i = 0; source[i]; ++i) {
        if (source[i] == separator) {
            if (--counter < 0)
                break;
        } else if (counter == 0) {
            if (first < 0)
                first = i;
            take(source[i]);
        }
    }
    return first;
}

int parseInto(const char* source, char* output, int outputSize, int field, char separator)
{
    if (!output || outputSize <= 0)
        return -1;
    int length = 0;
    // One byte is kept for the terminator, so "abcdef" into 4 bytes gives "abc"; the answer is
    // still the index where the field starts.
    const int first = walkField(source, field, separator, [&](char c) {
        if (length < outputSize - 1)
            output[length++] = c;
    });
    output[length] = 0;
    return first;
}

} // namespace

int QV_API_STRLEN(const char* text)
{
    return static_cast<int>(std::strlen(text));
}

char* QV_API_STRCPY(char* destination, const char* source)
{
    return std::strcpy(destination, source);
}

char* QV_API_STRCAT(char* destination, const char* source)
{
    return std::strcat(destination, source);
}

char* QV_API_STRNCPY(char* destination, const char* source, int count)
{
    // A source of count or more characters leaves the destination without a terminator; a shorter
    // one is padded with zeros. A negative count would become a huge size_t, so it copies nothing.
    return std::strncpy(destination, source, count > 0 ? size_t(count) : 0);
}

int QV_API_STRCMP(const char* a, const char* b)
{
    return std::strcmp(a, b);
}

int QV_API_STRNCMP(const char* a, const char* b, int count)
{
    return std::strncmp(a, b, count > 0 ? size_t(count) : 0);
}

int QV_API_STRICMP(const char* a, const char* b, int length)
{
    if (!a || !b)
        return -1;
    return length < 0 ? strcasecmp(a, b) : strncasecmp(a, b, size_t(length));
}

char* QV_API_STRCHR(const char* text, int character, int direction)
{
    return const_cast<char*>(direction == 1 ? std::strchr(text, character)
                                            : std::strrchr(text, character));
}

char* QV_API_STRNEW(const char* text)
{
    const size_t length = std::strlen(text);
    // The zero fill supplies the terminator, which the copy below leaves out.
    char* copy = new char[length + 1]();
    std::memcpy(copy, text, length);
    return copy;
}

char* QV_API_STRNSET(char* text, int character, int count)
{
    if (count > 0)
        std::memset(text, character, size_t(count));
    return text;
}

char* QV_API_STRSET(char* text, int character)
{
    std::memset(text, character, std::strlen(text));
    return text;
}

char* QV_API_STRTRIM(char* text)
{
    size_t blanks = 0;
    while (text[blanks] == ' ')
        ++blanks;
    // The ranges overlap, which memmove allows; the + 1 takes the terminator along.
    if (blanks)
        std::memmove(text, text + blanks, std::strlen(text + blanks) + 1);
    return text;
}

void* QV_API_MEMCPY(void* destination, const void* source, int count)
{
    return count > 0 ? std::memcpy(destination, source, size_t(count)) : destination;
}

void* QV_API_MEMSET(void* destination, int value, int count)
{
    return count > 0 ? std::memset(destination, value, size_t(count)) : destination;
}

int QV_API_ATOI(const char* text)
{
    return text ? std::atoi(text) : 0;
}

double QV_API_ATOF(const char* text)
{
    return text ? std::atof(text) : 0.0;
}

int QV_API_GET_TIME()
{
    return VTRGetMSTime();
}

int QV_API_FILE_OPEN(const char* path, const char* mode)
{
    if (!path || !mode)
        return 0;
    for (int i = 0; i < QV_FILE_SLOTS; ++i) {
        if (l_file_list[i])
            continue;
        l_file_list[i] = std::fopen(path, mode);
        return l_file_list[i] ? i + 1 : 0;
    }
    return 0;
}

void QV_API_FILE_CLOSE(int handle)
{
    if (FILE* file = fileOf(handle)) {
        std::fclose(file);
        l_file_list[handle - 1] = nullptr;
    }
}

int QV_API_FILE_READ(void* buffer, int size, int count, int handle)
{
    FILE* file = fileOf(handle);
    if (!file || !buffer || size <= 0 || count <= 0)
        return 0;
    // Answers whole items, not bytes: 10 bytes left, read with size 4, give 2.
    return static_cast<int>(std::fread(buffer, size_t(size), size_t(count), file));
}

int QV_API_FILE_WRITE(const void* buffer, int size, int count, int handle)
{
    FILE* file = fileOf(handle);
    if (!file || !buffer || size <= 0 || count <= 0)
        return 0;
    return static_cast<int>(std::fwrite(buffer, size_t(size), size_t(count), file));
}

int QV_API_FILE_GET_LENGTH(int handle)
{
    FILE* file = fileOf(handle);
    if (!file || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // An empty file, a failed ftell and a length of 0x7fffffff or more all give 0.
    return length > 0 && length < 0x7fffffff ? static_cast<int>(length) : 0;
}

void QV_API_FILE_CLOSE_ALL()
{
    for (int handle = 1; handle <= QV_FILE_SLOTS; ++handle)
        QV_API_FILE_CLOSE(handle);
}

void QV_DEBUG_OUT(const char* format, ...)
{
    // The capture is tested first, so a capturing thread does not even read the engine's logger
    // pointer.
    if (!format || (!t_capturedLines && !viz::os::Printer::Logger))
        return;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    if (t_capturedLines)
        *t_capturedLines += text;
    else
        viz::os::Printer::log(text, viz::ELL_INFORMATION);
}

void captureDebugLines(std::string* lines)
{
    t_capturedLines = lines;
}

void QV_DEBUG_FINALIZE()
{}

int QV_API_PARSE_DATA(const char* source, char* output, int outputSize, int field, char separator)
{
    return parseInto(source, output, outputSize, field, separator);
}

int getValue(const char* source, char* output, int outputSize, int field, char separator)
{
    parseInto(source, output, outputSize, field, separator);
    return 0;
}

int QV_API_PARSE_DATA_NEW(const char* source, char** output, int field, char separator)
{
    if (!output)
        return -1;
    int length = 0;
    // This walk only counts, so the second one has room for the whole field; an absent field or a
    // null source still gets a one-byte buffer with an empty text.
    walkField(source, field, separator, [&](char) { ++length; });
    *output = new char[size_t(length) + 1];
    return parseInto(source, *output, length + 1, field, separator);
}

} // namespace vantor
