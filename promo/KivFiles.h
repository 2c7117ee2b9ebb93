#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where the promotion's files live and the small utilities every part of it
// uses. Packaged files sit in the bundle folder (the content written next to
// the program); downloaded and derived ones in the documents folder.

//! Nothing larger than this is read into memory as one picture, text or
//! configuration, and no download body may pass it.
constexpr size_t kKivBufferSize = 524288;

//! The bundle folder ("promo/" beside the program) and the documents folder
//! (the player's data folder, "promo/" below it), each ending in "/"; null
//! puts the default back (tests).
void setKivBundleDir(const char* directory);
void setKivDocumentsDir(const char* directory);
const std::string& kivBundleDir();
const std::string& kivDocumentsDir();

//! The full path of a file into out (255 bytes): documents folder, or the
//! name itself when absolute, else the bundle's file.
void GetFileName(const char* name, bool documents, char* out);
//! Whether the bundle or the documents folder holds the file.
bool fileExists(const char* name);
bool documentsFileExists(const char* name);
//! The whole file, bundle first, then documents; false (and a log line) when
//! neither opens or it is larger than limit.
bool readKivFile(const char* name, std::vector<uint8_t>& out, size_t limit);
bool readDocumentsFile(const char* name, std::vector<uint8_t>& out, size_t limit);
//! Writes a documents file under a temporary name of this write's own
//! ("<name>.<pid>-<n>.part") and renames it into place.
bool writeDocumentsFile(const char* name, const void* data, size_t size);
bool removeDocumentsFile(const char* name);
//! Removes the temporary files of writes that were cut short (the program
//! killed while writing); none of this process may be under way. Another
//! running copy's writes stay.
void removeKivLeftovers();

//! A file name that may come from outside: letters, digits, '_', '.' and '-'
//! only, not empty, not beginning with '.'.
bool isSafeKivFileName(const char* name);

//! A safe name that a pack of the configuration may be saved under: none of
//! the promotion's own files (its packaged files, configurations, price
//! records, markers, free-edition files and temporary files).
bool isKivPackFileName(const char* name);

//! Whether the bytes have the digest: 32 hexadecimal digits of either case.
bool md5Is(const uint8_t* data, size_t size, const char* digest);
//! Whether the file (bundle, then documents) has the digest.
bool MD5Matches(const char* name, const char* digest);

//! Prints "[Debug n]" and the message through the game's debug log when the
//! level is one that prints.
void trace(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
//! The text trace would print for the level, or "" when it is silent.
std::string traceText(int level, const char* message);

//! Whether the text is an e-mail address.
bool spc_email_isvalid(const char* address);

//! Appends the code point as UTF-8.
void kivAppendUtf8(std::string& out, unsigned code);
//! UTF-8 as wide characters; null gives "".
std::wstring kivWide(const char* utf8);
//! Little-endian UTF-16 bytes as UTF-8 (pairs joined, odd bytes dropped).
std::string kivUtf16Text(const uint8_t* data, size_t size);
