/*
 * Finds, reads, writes and names the promotion's files, and holds small helpers for tracing,
 * address checks and text conversion. Reads by plain name try the bundle folder and then the
 * documents folder, while writes go to the documents folder alone, through a temporary file
 * renamed into place. The two folder paths are shared state that their getters fill in on first
 * use. The clean-up of leftovers has to come before this process starts writing, since a temporary
 * file with its own process number counts as abandoned.
 */
#include "promo/KivFiles.h"

#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "platform/Md5.h"
#include "promo/KivFont.h"
#include "swf/base/utf8.h"

namespace
{

// An empty string means not settled yet: the getter then puts the default in. Any other value ends
// in "/", so that names are simply appended.
std::string BundleDir;
std::string DocumentsDir;

std::string withSlash(const char* directory)
{
    std::string dir = directory ? directory : "";
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

bool readPath(const std::string& path, std::vector<uint8_t>& out, size_t limit)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    // The size is held against the limit before out grows, so an oversized file costs no memory.
    // ftell answers -1 on failure, which the next test catches.
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok && size_t(size) > limit) {
        gameLog("promotion file %.200s is too large (%ld bytes)\n", path.c_str(), size);
        ok = false;
    }
    if (ok) {
        out.resize(size_t(size));
        // An empty file is a success without a read; a short read is a failure, and out is then
        // emptied so that no partial content gets through.
        ok = out.empty() || std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    if (!ok)
        out.clear();
    return ok;
}

bool isReadable(const std::string& path)
{
    struct stat info;
    // stat follows links, so a link to a regular file counts, while a folder of that name does
    // not.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

void setKivBundleDir(const char* directory)
{
    BundleDir = withSlash(directory);
}

void setKivDocumentsDir(const char* directory)
{
    DocumentsDir = withSlash(directory);
}

const std::string& kivBundleDir()
{
    if (BundleDir.empty())
        BundleDir = std::string(g_SourcePath) + "promo/";
    return BundleDir;
}

const std::string& kivDocumentsDir()
{
    if (DocumentsDir.empty()) {
        DocumentsDir = std::string(getUserDataPath()) + "promo/";
        // EEXIST is the usual answer on later runs. mkdir makes the last folder only, and it is
        // tried only for the default path: a folder given to setKivDocumentsDir is not created
        // here.
        if (mkdir(DocumentsDir.c_str(), 0700) != 0 && errno != EEXIST)
            gameLog("cannot create %s\n", DocumentsDir.c_str());
    }
    return DocumentsDir;
}

void GetFileName(const char* name, bool documents, char* out)
{
    std::string path;
    if (documents)
        path = kivDocumentsDir() + name;
    else if (name[0] == '/')
        path = name;
    else
        path = kivBundleDir() + name;
    // The 255 includes the terminator, so out receives at most 254 characters and a longer path is
    // cut.
    std::snprintf(out, 255, "%s", path.c_str());
}

bool fileExists(const char* name)
{
    return isReadable(kivBundleDir() + name) || documentsFileExists(name);
}

bool documentsFileExists(const char* name)
{
    return isReadable(kivDocumentsDir() + name);
}

bool readKivFile(const char* name, std::vector<uint8_t>& out, size_t limit)
{
    // The bundle's file hides a documents file of the same name. The second read also takes place
    // when the bundle's file is there but fails or passes the limit.
    if (readPath(kivBundleDir() + name, out, limit) || readDocumentsFile(name, out, limit))
        return true;
    gameLog("file open err: %.100s\n", name);
    return false;
}

bool readDocumentsFile(const char* name, std::vector<uint8_t>& out, size_t limit)
{
    return readPath(kivDocumentsDir() + name, out, limit);
}

bool writeDocumentsFile(const char* name, const void* data, size_t size)
{
    // The temporary file is this write's own: another running copy of the
    // game writing the same file, or clearing leftovers, leaves it alone.
    static std::atomic<unsigned> Writes{0};
    const std::string path = kivDocumentsDir() + name;
    // The first write of "a" by process 812 goes to "a.812-0.part", the next one to
    // "a.812-1.part". partWriter takes this form apart again, so the two must change together.
    const std::string temporary = path + "." + std::to_string(long(getpid())) + "-" +
                                  std::to_string(Writes.fetch_add(1)) + ".part";
    // With "x" the open fails when the file exists already, instead of emptying it.
    FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (!file) {
        gameLog("cannot write %.200s\n", path.c_str());
        return false;
    }
    bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    // fclose stands first so that it runs even after a failed write; buffered bytes may also fail
    // only here, and then the old file must stay.
    ok = std::fclose(file) == 0 && ok;
    // rename replaces the target in one step, so a reader finds either the old content or the
    // whole new one.
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok) {
        std::remove(temporary.c_str());
        gameLog("cannot write %.200s\n", path.c_str());
    }
    return ok;
}

bool removeDocumentsFile(const char* name)
{
    return std::remove((kivDocumentsDir() + name).c_str()) == 0;
}

namespace
{

//! The process that writes a temporary file "<name>.<pid>-<n>.part"; 0 for
//! another name.
long partWriter(const std::string& name)
{
    // The caller has checked that the name is longer than ".part" and ends in it. For
    // "a.812-0.part" end is 7, dash 5 and dot 1, so the digits at 2 to 4 give 812.
    const size_t end = name.size() - 5;
    const size_t dash = name.rfind('-', end);
    const size_t dot = dash == std::string::npos ? dash : name.rfind('.', dash);
    if (dot == std::string::npos || dot + 1 == dash || dash + 1 == end)
        return 0;
    const auto digits = [&name](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if (name[i] < '0' || name[i] > '9')
                return false;
        }
        // Nine digits at most keep the number within a 32-bit process id.
        return to - from <= 9;
    };
    return digits(dot + 1, dash) && digits(dash + 1, end)
               ? std::atol(name.substr(dot + 1, dash - dot - 1).c_str())
               : 0;
}

//! Another process that runs (and may be writing).
bool otherProcessRuns(long pid)
{
    // Signal 0 is not delivered; it only asks whether the process exists, and EPERM means that it
    // does but belongs to another user. Zero has to be ruled out first, as kill would take it for
    // the whole process group.
    return pid > 0 && pid != long(getpid()) && (kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

void removeKivLeftovers()
{
    std::error_code error;
    std::filesystem::directory_iterator entry(kivDocumentsDir(), error);
    // Every step keeps to error codes: a folder that goes away or does not
    // read ends the clean-up, never the game.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".part") != 0 ||
            !entry->is_regular_file(error) || otherProcessRuns(partWriter(name)))
            continue;
        gameLog("promotion: removing %.100s, left by a write cut short\n", name.c_str());
        // A file that cannot be removed is passed over, and the loop goes on to the next entry.
        std::filesystem::remove(entry->path(), error);
        error.clear();
    }
}

bool isKivPackFileName(const char* name)
{
    // This also turns away null, which strlen below could not take.
    if (!isSafeKivFileName(name))
        return false;
    const size_t length = std::strlen(name);
    const auto begins = [&](const char* head) {
        // The comparisons ignore case, so "KIVDATA" is refused like "kivdata"; on a file system
        // that ignores case both would be one file.
        return strncasecmp(name, head, std::strlen(head)) == 0;
    };
    const auto ends = [&](const char* tail) {
        const size_t n = std::strlen(tail);
        return length >= n && strcasecmp(name + length - n, tail) == 0;
    };
    const auto holds = [&](const char* part) { return strcasestr(name, part) != nullptr; };
    // The promotion's own files, packaged or written by it.
    static const char* const Own[] = {"kivdata", "KivConfig", "demodata",  "strings.bar",
                                      "window",  "textures",  "first_run", "dateI"};
    for (const char* own : Own) {
        if (strcasecmp(name, own) == 0)
            return false;
    }
    // The packaged font files: a pack saved under one of their names would
    // never be read, the bundle's file coming first.
    for (int points : kKivFontSizes) {
        char font[16];
        std::snprintf(font, sizeof font, "font%d", points);
        if (strcasecmp(name, font) == 0)
            return false;
    }
    return !begins("KIVCFG_") && !begins("priceUpdate_") && !ends(".part") && !ends("_save") &&
           !ends("_icon.png") && !holds("_gametitle_") && !holds("_gamedescription_");
}

bool isSafeKivFileName(const char* name)
{
    // Without a leading '.' and without '/', the name cannot be ".." or lead into another folder.
    if (!name || !name[0] || name[0] == '.')
        return false;
    for (const char* c = name; *c; ++c) {
        const bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
        const bool digit = *c >= '0' && *c <= '9';
        if (!letter && !digit && *c != '_' && *c != '.' && *c != '-')
            return false;
    }
    return true;
}

bool md5Is(const uint8_t* data, size_t size, const char* digest)
{
    // Hosts write hexadecimal in either case.
    const std::string hex = platform::md5Hex(data, size);
    return digest && hex.size() == 32 && strnlen(digest, 33) == 32 &&
           strncasecmp(hex.c_str(), digest, 32) == 0;
}

bool MD5Matches(const char* name, const char* digest)
{
    std::vector<uint8_t> bytes;
    // A file larger than kKivBufferSize is not read and so counts as not matching.
    return readKivFile(name, bytes, kKivBufferSize) && md5Is(bytes.data(), bytes.size(), digest);
}

std::string traceText(int level, const char* message)
{
    if (!(level & 0x1F1))
        return std::string();
    int bit = 1;
    // Finds the lowest set bit, counted from 1: level 0x10 gives "[Debug 5]". All bits take part,
    // so 0x12 passes the mask through 0x10 but prints 2.
    while (bit < 32 && !(level & (1 << (bit - 1))))
        ++bit;
    char head[24];
    std::snprintf(head, sizeof head, "[Debug %d]", bit);
    return head + std::string(message);
}

void trace(int level, const char* format, ...)
{
    // The promotion's traces are developers' lines, as the game's debug log.
    if (!(level & 0x1F1) || gameLogLevel() != GameLogLevel::Debug)
        return;
    // A longer message is cut to 1023 characters.
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // The finished text goes in as an argument, so a percent sign within it is not read as a
    // format again.
    gameDebug("%s", traceText(level, message).c_str());
}

namespace
{

bool isSpecial(char c)
{
    // strchr also finds the string's own terminator, so a zero character counts as special.
    return std::strchr("()<>@,;:\\\"[]", c) != nullptr;
}

bool isPlain(char c)
{
    return c >= 0x21 && c <= 0x7E && !isSpecial(c);
}

} // namespace

bool spc_email_isvalid(const char* address)
{
    const char* c = address;
    // The local part: plain characters, or quoted strings where one may begin.
    for (; *c && *c != '@'; ++c) {
        if (*c == '"' && (c == address || c[-1] == '.' || c[-1] == '"')) {
            for (++c; *c && *c != '"'; ++c) {
                // A backslash takes the next character with it, so an escaped quote does not close
                // the string. If the text ends after the backslash, the zero fails the range test
                // before the loop can step past it.
                if (*c == '\\') {
                    ++c;
                    if (*c < 0x20 || *c > 0x7E)
                        return false;
                } else if (*c < 0x20 || *c > 0x7E) {
                    return false;
                }
            }
            if (!*c)
                return false;
            if (c[1] != '@' && c[1] != '.')
                return false;
            // c stands on the closing quote here, and the loop's own step moves past it.
            continue;
        }
        if (!isPlain(*c))
            return false;
    }
    // The test for an empty local part must precede c[-1], which would otherwise read before the
    // text.
    if (*c != '@' || c == address || c[-1] == '.')
        return false;
    const char* domain = ++c;
    if (!*domain || *domain == '.')
        return false;
    int dots = 0;
    for (; *c; ++c) {
        if (*c == '.') {
            if (c[-1] == '.')
                return false;
            ++dots;
        } else if (!isPlain(*c)) {
            return false;
        }
    }
    return dots > 0;
}

std::wstring kivWide(const char* utf8)
{
    std::wstring out;
    if (!utf8)
        return out;
    while (const uint32_t code = swfplayer::decode_next_unicode_character(&utf8))
        out += wchar_t(code);
    return out;
}

// The code's size picks one to four bytes, the first taking the top bits and each further one six
// bits: 0x20AC becomes E2 82 AC.
void kivAppendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

std::string kivUtf16Text(const uint8_t* data, size_t size)
{
    std::string out;
    for (size_t i = 0; i + 1 < size; i += 2) {
        unsigned code = data[i] | (data[i + 1] << 8);
        if (code >= 0xD800 && code < 0xDC00 && i + 3 < size) {
            const unsigned low = data[i + 2] | (data[i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. A half without its partner skips this and is encoded on its own.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        kivAppendUtf8(out, code);
    }
    return out;
}
