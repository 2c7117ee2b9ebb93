/*
 * Puts values in place of keys in request templates and encodes such values byte by byte.
 */
#include "game/core/UrlTemplate.h"

void replaceAll(std::string& text, const std::string& key, const std::string& value)
{
    // The search resumes after the inserted value, so a value containing the key is not expanded
    // again.
    for (size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

std::string percentEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so bytes from 0x80 up give valid digit indexes: 0xE9 becomes %E9.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
