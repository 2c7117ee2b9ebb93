/*
 * Computes MD5 digests with OpenSSL and compares them with hexadecimal text; a digest that fails
 * becomes an empty string, which the comparison refuses.
 */
#include "promo/KivDigest.h"

#include <openssl/evp.h>
#include <strings.h>

#include <cstdio>
#include <cstring>

std::string md5Hex(const uint8_t* data, size_t size)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(data, size, digest, &length, EVP_md5(), nullptr) || length != 16)
        return std::string();
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02X", digest[i]);
    return std::string(text, 32);
}

bool md5Is(const uint8_t* data, size_t size, const char* digest)
{
    // Hosts write hexadecimal in either case.
    const std::string hex = md5Hex(data, size);
    // strnlen looks at 33 characters at most, so an overlong digest is refused early.
    return digest && hex.size() == 32 && strnlen(digest, 33) == 32 &&
           strncasecmp(hex.c_str(), digest, 32) == 0;
}
