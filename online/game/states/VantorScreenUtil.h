#pragma once

#include <cstddef>
#include <string>

class CorvixMessage;
class VantorStateHandler;

namespace vantor
{
class CGLImage;
}

// Helpers every online screen shares: the language tables, base64 of
// pictures and texts in service answers, names cut to fixed buffers, and
// texts of the string tables used as formats.

//! The picture set of a language index: frame = base + step × set.
extern const int ZEZ_LANG_MAP[6];
//! The language code requests carry, by language index.
extern const char* const LANG_FOR_SERVER[6];

//! The open section's language index (0 without a section).
int sectionLanguage();

//! The first language index whose code equals the text (case-sensitive);
//! 0 for any other code or none.
int getLangIndexFromServer(const char* code);

//! Standard base64 into a new[] buffer of outLen bytes (not terminated),
//! releasing a buffer already in out. Null input: out null, outLen -1; an
//! empty one: a one-byte buffer holding 0 and outLen 0. Characters outside
//! the alphabet decode as 0; a trailing group of one character is dropped,
//! so nothing is read outside the input and outLen is never below 0.
void base64_decode(const char* in, int inLen, unsigned char*& out, int& outLen);
//! Standard base64 with '=' padding into a new[] NUL-terminated buffer;
//! outLen counts the characters. Null input: out null, outLen -1.
void base64_encode(const unsigned char* in, int inLen, char*& out, int& outLen);

//! Copies a name into a buffer of size bytes, cut on a UTF-8 character
//! boundary; false (the copy cut or empty) when the whole name did not fit
//! or there was none.
bool copyName(char* out, size_t size, const char* name);

//! Writes format into out with its conversions of kind conv ('s' or 'd')
//! replaced by value ("%%" is a percent sign) when it holds exactly count
//! of them and no other; else value alone. Always terminated within size.
void formatChecked(char* out, size_t size, const char* format, char conv, int count,
                   const char* value);
//! The same for a number.
void formatChecked(char* out, size_t size, const char* format, int count, int value);

//! "gcTime_<user>", the file of the terms stamp a user last accepted; ""
//! for a name that may not name a file (empty, or not letters, digits and
//! '_').
std::string termsStampFile(const char* user);

//! Base64 text decoded up to its first NUL; "" for none.
std::string decodeBase64Text(const char* text);
//! Decodes the titles of the message component's headers in place: those
//! of user messages (type 2), or all of them (the sent box).
void decodeMessageTitles(CorvixMessage& messages, bool all);

//! A picture answer (101): the text after its first character
//! base64-decoded into a new[] buffer of size bytes; null (size 0) for an
//! empty answer.
unsigned char* decodePictureAnswer(const char* data, int length, int& size);
//! A base64 picture, kept in the cache as "<name>.png".
vantor::CGLImage* decodePicture(const char* text, int length, const char* cacheName);
//! The picture of an answer 101, kept in the cache under the name; an answer
//! of one character or none gives an empty picture.
vantor::CGLImage* pictureFromAnswer(const char* data, int length, const char* cacheName);

//! The reputation panel's good and bad vote counts ("3 votes") in font 6.
void paintVoteCounts(VantorStateHandler* handler, int good, int bad);
