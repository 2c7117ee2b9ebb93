// Runs service text through what the online screens parse themselves (the
// first byte picks): base64 pictures and titles, trophy lists, the advert's
// elements, the game-icon answer, texts of the string tables used as formats, message dates
// and links, the terms and avatar answers, names cut to fixed buffers, and chat
// lines with colour prefixes.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "online/game/states/TrophyInfo.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateChat.h"
#include "online/game/states/VantorStateLogin.h"
#include "online/game/states/VantorStateMessage.h"
#include "online/game/states/VantorStateTrophy.h"

namespace
{

// Volatile, so the compiler has to carry out each read that feeds it and cannot drop the loops
// that walk the parsers' results.
volatile size_t s_sink = 0;

// Reads up to the terminator and accepts null, so a string left without its NUL makes the read run
// off its buffer.
void touch(const char* text)
{
    for (const char* c = text; c && *c; ++c)
        s_sink = s_sink + uint8_t(*c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The remainder by 10 picks the parser, but case 6 uses the whole byte again: 6 and 16 both
    // reach it, with 6 % 7 = 6 and 16 % 7 = 2 as the last argument.
    const uint8_t pick = data[0];
    // An exact heap copy, so a read past the input is seen.
    std::vector<char> bytes(data + 1, data + size);
    // Keeps NULs from inside the input, so parsers given c_str() see only the part before the
    // first one, while those given bytes and a length see everything.
    const std::string text(bytes.begin(), bytes.end());
    switch (pick % 10) {
    case 0: {
        unsigned char* out = nullptr;
        int length = 0;
        // An empty vector may hold no buffer at all.
        base64_decode(bytes.empty() ? "" : bytes.data(), int(bytes.size()), out, length);
        // Even input that decodes to nothing, such as a lone "=", must give a buffer and a length
        // that is not negative.
        if (length < 0 || !out)
            std::abort();
        char* encoded = nullptr;
        int encodedLength = 0;
        base64_encode(out, length, encoded, encodedLength);
        unsigned char* again = nullptr;
        int againLength = 0;
        base64_decode(encoded, encodedLength, again, againLength);
        // Decoded bytes must survive being encoded and decoded again. The first text itself is not
        // compared, since malformed input need not come back the same.
        if (againLength != length || std::memcmp(again, out, size_t(length)) != 0)
            std::abort();
        delete[] again;
        delete[] encoded;
        delete[] out;
        break;
    }
    case 1: {
        int count = 0;
        TrophyInfo* list = processTrophyList(bytes.data(), int(bytes.size()), count);
        for (int i = 0; i < count; ++i) {
            touch(list[i].name);
            touch(list[i].description);
            touch(list[i].fifth);
            s_sink = s_sink + size_t(list[i].id) + size_t(list[i].points);
        }
        delete[] list;
        break;
    }
    case 2: {
        char item[1024] = {};
        // The fields are then looked for inside this cut-off item, not in the whole text.
        VantorStateLogin::getXMLContent(item, sizeof(item), text.c_str(), "item");
        for (const char* tag : {"title", "link", "fileType", "width"}) {
            char field[10] = {};
            VantorStateLogin::getXMLContent(field, sizeof(field), item, tag);
            // A value of 10 characters or more has to be cut to 9, leaving the last byte zero.
            if (field[sizeof(field) - 1] != 0)
                std::abort();
            touch(field);
        }
        break;
    }
    case 3: {
        char line[64];
        const size_t half = text.size() / 2;
        // The first half is the format and the second its string argument: "You have %s new
        // messages.7" has 26 characters, giving "You have %s n" and "ew messages.7". Both
        // temporary strings live until the call ends.
        formatChecked(line, sizeof(line), text.substr(0, half).c_str(), 's', 1,
                      text.substr(half).c_str());
        touch(line);
        formatChecked(line, sizeof(line), text.c_str(), 1, int(size));
        touch(line);
        break;
    }
    case 5: {
        int start = 0, count = 0;
        if (VantorStateTrophy::GameIconSpan(bytes.data(), int(bytes.size()), start, count)) {
            // The span must lie within the input, because the decoder below reads straight from it
            // with no terminator to stop at.
            if (start < 0 || count < 0 || size_t(start + count) > bytes.size())
                std::abort();
            unsigned char* out = nullptr;
            int length = 0;
            base64_decode(bytes.data() + start, count, out, length);
            delete[] out;
        }
        break;
    }
    case 6: {
        char date[32] = {};
        VantorStateMessage::GetDateTimeStrByLang(text.c_str(), date, sizeof(date), pick % 7);
        if (std::memchr(date, 0, sizeof(date)) == nullptr)
            std::abort();
        break;
    }
    case 7: {
        int start = 0, end = 0;
        VantorStateMessage::checkHttpLink(text.c_str(), start, end);
        // Measured to the first NUL, which is all the link search was given.
        const int length = int(std::strlen(text.c_str()));
        if (start >= 0 && (end < start + 7 || end > length))
            std::abort();
        break;
    }
    case 8: {
        int colour = -1;
        std::string line;
        VantorStateChat::ParseChatLine(text.c_str(), colour, line);
        const std::string whole = text.c_str();
        // The colour must be a valid index for the table read below, and the line must be the tail
        // of the input. If "\3\hello" leaves "hello", the comparison starts at 8 - 5 = 3.
        if (colour < 0 || colour > 7 || line.size() > whole.size() ||
            whole.compare(whole.size() - line.size(), line.size(), line) != 0)
            std::abort();
        s_sink = s_sink + g_chatColor[colour];
        touch(line.c_str());
        break;
    }
    case 9: {
        char* terms = nullptr;
        char* stamp = nullptr;
        VantorStateLogin::ParseTerms(bytes.data(), bytes.size(), terms, stamp);
        // Both results must be there for any input, even an empty one. The searches also rely on
        // their sizes: terms needs room for the input and a NUL, stamp for 128 bytes unless its
        // NUL comes sooner.
        if (!terms || !stamp || std::memchr(terms, 0, bytes.size() + 1) == nullptr ||
            std::memchr(stamp, 0, 128) == nullptr)
            std::abort();
        touch(terms);
        touch(stamp);
        delete[] terms;
        delete[] stamp;
        int length = -1;
        unsigned char* avatar = decodePictureAnswer(bytes.data(), int(bytes.size()), length);
        // Empty input must give null and 0. Otherwise one leading byte is not picture data and
        // four characters give at most three bytes: 25 bytes of input allow 24 * 3 / 4 = 18.
        if (length < 0 || (bytes.empty() ? avatar != nullptr || length != 0
                                         : !avatar || length > (int(bytes.size()) - 1) * 3 / 4))
            std::abort();
        for (int i = 0; i < length; ++i)
            s_sink = s_sink + avatar[i];
        delete[] avatar;
        break;
    }
    // Only remainder 4 comes here. Its seed is eight two-byte characters, 16 bytes, so with the
    // terminator it is one byte too long for the buffer and the cut falls near the middle of a
    // character.
    default: {
        char name[16];
        copyName(name, sizeof(name), text.c_str());
        touch(name);
        break;
    }
    }
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    // First bytes above 9 reach a case by remainder: 16 runs the dates with another language
    // value, 19 the terms and avatar answers.
    const std::pair<uint8_t, std::string> seeds[] = {
        {0, "iVBORw0KGgo="},
        {0, "YQ=="},
        {0, "="},
        {1, "12^First^Open the door^30^x|7^Second^^5|"},
        {2,
         "<rss><item id=\"1\"><title>Cake</title><link>http://x</link><width>200</width></item>"},
        {3, "You have %s new messages.7"},
        {3, "100%% %d %n"},
        {5, "0|QUJD|a|7"},
        {6, "2009-07-15 08:05:09"},
        {16, "99999999999-x7:: /"},
        {7, "see HTTP://example.org/a b"},
        {8, "\\3\\hello"},
        {8, "\\0000000000000003\\sixteen digits"},
        {8, "\\9 no second"},
        {9, "1|The terms of the service.|x|s2|"},
        {9, "|"},
        {19, "xiVBORw0KGgoAAAANSUhEUg=="},
        {4, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
    };
    std::vector<std::vector<uint8_t>> out;
    for (const auto& seed : seeds)
        out.push_back(test::pickAndText(seed.first, seed.second));
    return out;
}
