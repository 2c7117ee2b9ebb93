/*
 * Encodes bytes for a request, six bits to a character, without padding. SSEncDec_Append does the
 * packing, and SSEncDec_String2Blob wraps it for callers that want an array of their own; a null
 * text encodes to an empty string.
 */
#include "online/service/SSEncDec.h"

#include <cstring>

namespace
{

// The service's order; the test double reads the same table.
const char Alphabet[] = "_vm7WhicqbreR19EYpuKMSBT4XLZt6CygI5PoVO-wz08NaFJUjn2xHs3ldQkDGAf";
static_assert(sizeof(Alphabet) == 65, "64 characters");

} // namespace

char Vantor_SSEncDec_GetCharFromKeyByIndex(int value)
{
    return value >= 0 && value < 64 ? Alphabet[value] : 0;
}

void SSEncDec_Append(std::string& out, const char* bytes, size_t size)
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
    out.reserve(out.size() + (size * 8 + 5) / 6);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        // Three bytes fill four characters exactly: 1, 2, 3 give the alphabet indexes 1, 8, 48, 0.
        const unsigned b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
        out += Alphabet[b0 & 63];
        out += Alphabet[(b0 >> 6) | ((b1 & 15) << 2)];
        out += Alphabet[(b1 >> 4) | ((b2 & 3) << 4)];
        out += Alphabet[b2 >> 2];
    }
    // A tail of one byte takes two characters and one of two bytes takes three, the unused high
    // bits being 0.
    if (size - i == 1) {
        out += Alphabet[in[i] & 63];
        out += Alphabet[in[i] >> 6];
    } else if (size - i == 2) {
        const unsigned b0 = in[i], b1 = in[i + 1];
        out += Alphabet[b0 & 63];
        out += Alphabet[(b0 >> 6) | ((b1 & 15) << 2)];
        out += Alphabet[b1 >> 4];
    }
}

char* SSEncDec_String2Blob(const char* text)
{
    std::string encoded;
    if (text)
        SSEncDec_Append(encoded, text, std::strlen(text));
    char* out = new char[encoded.size() + 1];
    std::memcpy(out, encoded.c_str(), encoded.size() + 1);
    return out;
}
