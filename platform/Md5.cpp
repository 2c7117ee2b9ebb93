/*
 * Hashes a byte range in one OpenSSL call and spells the digest in hexadecimal.
 */
#include "platform/Md5.h"

#include <openssl/evp.h>

#include <cstdio>

namespace platform
{

std::string md5Hex(const uint8_t* data, size_t size)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(data, size, digest, &length, EVP_md5(), nullptr) || length != 16)
        return std::string();
    // Each snprintf's closing zero is overwritten by the next; the last needs byte 33.
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02X", digest[i]);
    return std::string(text, 32);
}

} // namespace platform
