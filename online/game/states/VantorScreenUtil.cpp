/*
 * Converts between the base64 text of service answers and the bytes, pictures and titles the
 * online screens show, and builds strings limited to fixed buffers. Both codecs start in
 * startCodec, which settles null and empty input, so their loops see at least one byte. Texts pass
 * through decodeBase64Text. Pictures pass through decodePicture, which makes an image of the bytes
 * and saves them in the cache when they hold a picture. Buffers the codecs hand back come from
 * new[] and belong to the caller.
 */
#include "online/game/states/VantorScreenUtil.h"

#include <cstdio>
#include <cstring>

#include "online/game/CVantor.h"
#include "online/game/VantorState.h"
#include "online/game/VantorStateHandler.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphics.h"
#include "online/portable/VantorPortable.h"
#include "online/service/CorvixMessage.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "online/text/StringManager.h"

// Indexes 0 and 1 share set 0, and the last two are crossed: index 4 (IT) takes set 4 and index 5
// (ES) takes set 3.
const int ZEZ_LANG_MAP[6] = {0, 0, 1, 2, 4, 3};
// "EN" stands twice, so getLangIndexFromServer answers 0 for it and never 1.
const char* const LANG_FOR_SERVER[6] = {"EN", "EN", "DE", "FR", "IT", "ES"};

namespace
{

const char k_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of k_alphabet. It has 256 entries so that a byte cast to unsigned char is a valid index;
// 'B' gives 1 and '/' gives 63.
struct SReverse
{
    unsigned char Value[256];
    SReverse()
    {
        std::memset(Value, 0, sizeof(Value));
        Value[0] = 0xFF;
        for (int i = 0; i < 64; ++i)
            Value[static_cast<unsigned char>(k_alphabet[i])] = static_cast<unsigned char>(i);
    }
};

//! Appends text to out at *used, cut so a terminator fits.
void append(char* out, size_t size, size_t& used, const char* text, size_t length)
{
    // Needs used <= size - 1, which holds because used starts at 0 and grows by no more than room.
    // A size of 0 would wrap here, so formatChecked returns before calling in that case.
    const size_t room = size - 1 - used;
    const size_t n = length < room ? length : room;
    std::memcpy(out + used, text, n);
    used += n;
}

//! What both codecs answer before any work: no buffer and -1 for no input,
//! a one-byte 0 for an empty one; a buffer already in out is released.
template <typename T> bool startCodec(const void* in, int inLen, T*& out, int& outLen)
{
    if (!in) {
        out = nullptr;
        outLen = -1;
        return false;
    }
    // On entry out must be null or a new[] buffer, since whatever it holds is released here.
    delete[] out;
    out = nullptr;
    if (inLen > 0)
        return true;
    out = new T[1]{0};
    outLen = 0;
    return false;
}

} // namespace

int getLangIndexFromServer(const char* code)
{
    for (int j = 0; code && j < 6; ++j)
        if (std::strcmp(LANG_FOR_SERVER[j], code) == 0)
            return j;
    return 0;
}

void base64_decode(const char* in, int inLen, unsigned char*& out, int& outLen)
{
    if (!startCodec(in, inLen, out, outLen))
        return;
    static const SReverse reverse;
    int pad = 0;
    if (in[inLen - 1] == '=')
        ++pad;
    if (inLen >= 2 && in[inLen - 2] == '=')
        ++pad;
    const int n = inLen - pad;
    // The '=' signs are left out of n. "QUI=" has n = 3 and rest = 3, so outLen = 0 + 2 and the
    // bytes are "AB".
    const int rest = n % 4;
    outLen = n / 4 * 3 + (rest == 3 ? 2 : rest == 2 ? 1 : 0);
    // At least one byte is allocated, so out is not null even when nothing but padding came in.
    out = new unsigned char[outLen > 0 ? outLen : 1]{};
    auto value = [&](int i) { return reverse.Value[static_cast<unsigned char>(in[i])]; };
    int o = 0;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const unsigned a = value(i), b = value(i + 1), c = value(i + 2), d = value(i + 3);
        out[o++] = static_cast<unsigned char>((a << 2) | ((b >> 4) & 3));
        out[o++] = static_cast<unsigned char>((b << 4) | ((c >> 2) & 0xF));
        out[o++] = static_cast<unsigned char>((c << 6) | (d & 0x3F));
    }
    if (rest >= 2) {
        const unsigned a = value(i), b = value(i + 1);
        out[o++] = static_cast<unsigned char>((a << 2) | ((b >> 4) & 3));
        if (rest == 3)
            out[o++] = static_cast<unsigned char>((b << 4) | ((value(i + 2) >> 2) & 0xF));
    }
}

void base64_encode(const unsigned char* in, int inLen, char*& out, int& outLen)
{
    if (!startCodec(in, inLen, out, outLen))
        return;
    // Rounds up to whole groups of four characters: 4 bytes give 6 / 3 * 4 = 8.
    outLen = (inLen + 2) / 3 * 4;
    out = new char[size_t(outLen) + 1]{};
    int o = 0;
    for (int i = 0; i < inLen; i += 3) {
        const unsigned b0 = in[i];
        // Bytes past the end count as 0 here; the characters they produce are replaced by '='
        // below.
        const unsigned b1 = i + 1 < inLen ? in[i + 1] : 0;
        const unsigned b2 = i + 2 < inLen ? in[i + 2] : 0;
        out[o++] = k_alphabet[b0 >> 2];
        out[o++] = k_alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out[o++] = k_alphabet[((b1 & 0xF) << 2) | (b2 >> 6)];
        out[o++] = k_alphabet[b2 & 0x3F];
    }
    // One leftover byte needs two '=' and two leftover bytes need one. "A" first becomes "QQAA"
    // and then "QQ==".
    const int rest = inLen % 3;
    if (rest)
        for (int k = 0; k < 3 - rest; ++k)
            out[outLen - 1 - k] = '=';
}

bool copyName(char* out, size_t size, const char* name)
{
    if (!out || size == 0)
        return false;
    out[0] = 0;
    if (!name)
        return false;
    const size_t length = std::strlen(name);
    // With size 4 and "ab" followed by a two-byte character, n starts at 3, which is inside that
    // character, and steps back to 2, so "ab" is copied.
    size_t n = length < size - 1 ? length : size - 1;
    // Never end inside a character: step back over continuation bytes.
    if (n < length)
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(out, name, n);
    out[n] = 0;
    return n == length;
}

void formatChecked(char* out, size_t size, const char* format, char conv, int count,
                   const char* value)
{
    if (!out || size == 0)
        return;
    const char* v = value ? value : "";
    const size_t vLength = std::strlen(v);
    size_t used = 0;
    int found = 0;
    bool valid = format != nullptr;
    for (const char* c = format; valid && *c; ++c) {
        if (*c != '%') {
            append(out, size, used, c, 1);
        } else if (c[1] == '%') {
            append(out, size, used, c, 1);
            ++c;
        } else if (c[1] == conv && found < count) {
            append(out, size, used, v, vLength);
            ++found;
            ++c;
        } else {
            // A '%' at the very end also comes here, as c[1] is then the terminator, and so does a
            // conversion beyond count.
            valid = false;
        }
    }
    // What was written so far is dropped on a mismatch. For conv 's', count 1 and value "Bob", "%s
    // joined" gives "Bob joined", while "%d joined" gives "Bob".
    if (!valid || found != count) {
        used = 0;
        append(out, size, used, v, vLength);
    }
    out[used] = 0;
}

void formatChecked(char* out, size_t size, const char* format, int count, int value)
{
    char number[16];
    std::snprintf(number, sizeof(number), "%d", value);
    formatChecked(out, size, format, 'd', count, number);
}

std::string decodeBase64Text(const char* text)
{
    unsigned char* bytes = nullptr;
    int size = 0;
    base64_decode(text, text ? int(std::strlen(text)) : 0, bytes, size);
    // A null text leaves bytes null and size -1, so the pointer is tested before size is turned
    // into a size_t.
    const std::string out = bytes ? std::string(reinterpret_cast<char*>(bytes), size_t(size)) : "";
    delete[] bytes;
    // Building the result from c_str() cuts it at the first zero byte.
    return out.c_str();
}

void decodeMessageTitles(CorvixMessage& messages, bool all)
{
    // Titles are overwritten in place, so a second run over the same list would decode text that
    // is already plain.
    for (int i = 0; i < messages.getMsgListCount(); ++i)
        if (all || messages.getMsgType(i) == 2)
            messages.setMsgTitle(i, decodeBase64Text(messages.getMsgTitle(i)).c_str());
}

std::string termsStampFile(const char* user)
{
    if (!user || !user[0] || !VantorState::CheckInput(user))
        return std::string();
    return std::string("gcTime_") + user;
}

void paintVoteCounts(VantorStateHandler* handler, int good, int bad)
{
    CVantorFont* font = handler ? handler->GetFont(6) : nullptr;
    if (!font)
        return;
    char line[160];
    std::snprintf(line, sizeof(line), "%d %s", good, vantor::GetString(good == 1 ? 170 : 171, -1));
    font->DrawString(handler->GetGraphics(), line, 182, 220, 3);
    std::snprintf(line, sizeof(line), "%d %s", bad, vantor::GetString(bad == 1 ? 170 : 171, -1));
    font->DrawString(handler->GetGraphics(), line, 298, 220, 3);
}

unsigned char* decodePictureAnswer(const char* data, int length, int& size)
{
    size = 0;
    if (!data || length <= 0)
        return nullptr;
    unsigned char* bytes = nullptr;
    // A one-character answer leaves nothing to decode and returns a one-byte buffer with size 0,
    // which the caller still has to delete[].
    base64_decode(data + 1, length - 1, bytes, size);
    return bytes;
}

vantor::CGLImage* decodePicture(const char* text, int length, const char* cacheName)
{
    unsigned char* bytes = nullptr;
    int size = 0;
    base64_decode(text, length, bytes, size);
    vantor::CGLImage* picture = new vantor::CGLImage(bytes, size);
    // The cache gets the raw bytes, so they are released only after the save.
    if (picture->HoldsPicture()) {
        VantorState::SavePicToLocal(cacheName, bytes, size);
    } else {
        // Not kept, so the next visit asks again; shown as the default.
        vantor::QV_DEBUG_OUT("[VantorState] picture %s does not decode\n",
                             cacheName ? cacheName : "");
        delete picture;
        // The caller gets a picture object in either case and does not need to test for null.
        picture = new vantor::CGLImage;
    }
    delete[] bytes;
    return picture;
}

vantor::CGLImage* pictureFromAnswer(const char* data, int length, const char* cacheName)
{
    if (!data || length <= 1)
        return new vantor::CGLImage;
    return decodePicture(data + 1, length - 1, cacheName);
}

int sectionLanguage()
{
    return g_pVantorInstance ? g_pVantorInstance->m_iLanguage : 0;
}
