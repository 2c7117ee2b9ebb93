/*
 * Wipes secrets held in strings and buffers before they are emptied or replaced.
 */
#include "online/net/SecretText.h"

#include <cstring>

void wipeBytes(void* bytes, size_t size)
{
    if (bytes && size)
        explicit_bzero(bytes, size);
}

void wipeText(std::string& text)
{
    if (!text.empty())
        wipeBytes(&text[0], text.capacity());
    text.clear();
}

void assignSecret(std::string& text, bool& present, const char* value)
{
    // Wiped first, so value must not point into text.
    wipeText(text);
    present = value != nullptr;
    if (value)
        text = value;
}
