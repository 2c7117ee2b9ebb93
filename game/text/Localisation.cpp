/*
 * Fills a movie's text fields from the current language pack and writes times and numbers as text.
 * processL10N searches the movie for "LC_" fields, resolves each name through the string tables
 * and lets a callback replace the result. formatNumber gets its digits from _formatNumber, which
 * takes the separators from a table indexed by pack, and adds the sign of its kind. The pack is
 * read from the hub's StringManager on each call, so a pack switch shows only in texts made
 * afterwards.
 */
#include "game/text/Localisation.h"

#include <cstdio>
#include <cstring>

#include "game/core/Application.h"
#include "swf/base/array.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/movie/root.h"

namespace
{

struct SSeparators
{
    const char* Thousands;
    const char* Decimal;
    int MinimumDigits; // integer digits from which the thousands separator is written
};

// Indexed by LanguagePack, so the rows keep that enum's order: EN, JP, DE, FR, IT, SP. With a
// minimum of 5, French writes 1234 as "1234" but 12345 as "12 345"; German, with 0, writes
// "1.234".
const SSeparators Separators[6] = {{",", ".", 0}, {",", ".", 0}, {".", ",", 0},
                                   {" ", ",", 5}, {" ", ",", 0}, {" ", ",", 5}};

// Falls back to English while the hub has no string tables. The value is passed on unchecked and
// may be -1, which is why _formatNumber tests the range itself.
int currentPack()
{
    const StringManager* strings = Application::GetInstance()->m_Strings;
    return strings ? strings->currentPack : StringManager::EN;
}

} // namespace

namespace utils
{

void processL10N(DavevuVA* movie, L10NCallback callback, void* userData, bool fullSize)
{
    if (!movie)
        return;
    const StringManager* strings = Application::GetInstance()->m_Strings;
    const float factor = currentPack() == StringManager::JP ? 0.8f : 1.0f;
    movie->SetTextHeightFactor(fullSize ? 1.0f : factor);
    swfplayer::root* root = movie->GetRoot();
    // The layer refills its result list on every search: keep a copy.
    const int namedOnly = 4;
    const swfplayer::array<swfplayer::character*> found =
        root ? movie->FindCharacters(root->get_root_movie(), "LC_", namedOnly)
             : swfplayer::array<swfplayer::character*>();
    for (int i = 0; i < found.size(); ++i) {
        const char* text = strings ? strings->getStringURI(found[i]->get_name().c_str()) : nullptr;
        // The callback is asked even when the name resolved to nothing, so it can supply a text of
        // its own; a field whose final text is null stays as it is.
        if (callback)
            text = callback(text, userData);
        if (!text)
            continue;
        // A field lays out only a text that differs from its own.
        if (fullSize)
            movie->SetText(found[i], "", true);
        movie->SetText(found[i], text, true);
    }
    if (fullSize)
        movie->SetTextHeightFactor(factor);
}

// The remainder below a second is dropped: 125999 ms is 125 s, written as "02:05".
const char* formatTime(long milliseconds)
{
    static char buffers[10][32];
    static int bufIndex = 0;
    bufIndex = (bufIndex + 1) % 10;
    const long seconds = milliseconds / 1000;
    std::snprintf(buffers[bufIndex], sizeof(buffers[0]), "%02ld:%02ld", seconds / 60, seconds % 60);
    return buffers[bufIndex];
}

void _formatNumber(float value, char* out, StringManager::LanguagePack pack, int decimals)
{
    // A pack outside the table still leaves a terminated text.
    out[0] = 0;
    if (pack < 0 || pack > 5)
        return;
    const SSeparators& separators = Separators[pack];
    // Values no integer holds (and NaN) write as 0.
    if (!(value > -1e18f && value < 1e18f))
        value = 0;
    // The integer part's digits, least significant first (at most ten for an int).
    const long long integer = static_cast<long long>(value);
    char digits[48];
    int count = 0;
    // Zero yields no digit here, so the '0' is added further down. The range check above keeps the
    // number below 19 digits, well inside the buffer.
    for (long long rest = integer; rest > 0 && count < 40; rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);
    char fraction[16];
    int fractionCount = 0;
    if (decimals > 0) {
        float f = value - static_cast<float>(integer);
        // Each round moves the next decimal in front of the point and cuts it off: 2.75 with one
        // decimal gives 7.5, so '7' and no rounding. The limit of 15 keeps within the fraction
        // buffer.
        for (int i = 0; i < decimals && i < 15; ++i) {
            f *= 10;
            const int digit = static_cast<int>(f);
            fraction[fractionCount++] = static_cast<char>('0' + (digit < 0 ? 0 : digit % 10));
            f -= static_cast<float>(digit);
        }
    }
    char* at = out;
    const bool separate = count >= separators.MinimumDigits;
    for (int i = count - 1; i >= 0; --i) {
        *at++ = digits[i];
        // Here i is the number of digits still to come, so 1234567 gets a separator after '1' (i =
        // 6) and after '4' (i = 3), and none after the last digit.
        if (i > 0 && i % 3 == 0 && separate) {
            for (const char* s = separators.Thousands; *s; ++s)
                *at++ = *s;
        }
    }
    if (count == 0)
        *at++ = '0';
    if (fractionCount > 0) {
        for (const char* s = separators.Decimal; *s; ++s)
            *at++ = *s;
        for (int i = 0; i < fractionCount; ++i)
            *at++ = fraction[i];
    }
    *at = 0;
}

const char* formatNumber(int value, int kind)
{
    static char buffers[10][64];
    static int bufIndex = 0;
    bufIndex = (bufIndex + 1) % 10;
    const int pack = currentPack();
    char digits[64];
    _formatNumber(static_cast<float>(value), digits, static_cast<StringManager::LanguagePack>(pack),
                  0);
    const char* suffix = "";
    if (kind == 1)
        suffix = pack == StringManager::FR ? " $" : "$";
    else if (kind == 2)
        suffix = pack == StringManager::FR ? " %" : "%";
    // At most 60 characters of digits, two of suffix and the terminator fit the 64 bytes.
    std::snprintf(buffers[bufIndex], sizeof(buffers[0]), "%.60s%s", digits, suffix);
    return buffers[bufIndex];
}

} // namespace utils
