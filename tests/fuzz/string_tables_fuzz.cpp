// Serves the input as the index and string files of both sheets, switches
// packs and looks texts up by key and by reference.
#include "tests/fuzz/FuzzTarget.h"

#include <cstring>
#include <map>
#include <string>

#include "game/core/Application.h"
#include "game/io/FileSystemBase.h"
#include "game/io/IFileStream.h"
#include "game/text/StringManager.h"
#include "tools/strings/StringTableWriter.h"

namespace
{

// Puts a file system made of strings in the application's place for files, so that the string
// manager loads its tables from the input. Each resource opened gets a stream with its own copy of
// the bytes and its own position, and closeFile deletes it. The target splits the input into one
// index and one string file, stores them under each sheet's names, and then looks up texts while
// switching between packs. Resetting the application at the end clears the way for the next input.
class MemoryStream : public IFileStream
{
public:
    explicit MemoryStream(const std::string& bytes) : Bytes(bytes) {}
    unsigned long long size() const override { return Bytes.size(); }
    bool canRead() const override { return true; }
    bool canWrite() const override { return false; }
    unsigned long long read(unsigned char* buffer, unsigned long long count) override
    {
        // The position never passes the end, because seek clamps it and read moves it by at most
        // what is left. The subtraction therefore cannot wrap, and a read at the end returns 0.
        const unsigned long long left = Bytes.size() - At;
        if (count > left)
            count = left;
        std::memcpy(buffer, Bytes.data() + At, static_cast<size_t>(count));
        At += static_cast<size_t>(count);
        return count;
    }
    unsigned long long write(unsigned char const*, unsigned long long) override { return 0; }
    void seek(unsigned long long position) override
    {
        // A position past the end becomes the end, which keeps the rule that read relies on.
        At = position > Bytes.size() ? Bytes.size() : static_cast<size_t>(position);
    }
    unsigned long long tell() const override { return At; }

private:
    std::string Bytes;
    size_t At = 0;
};

class MemoryFiles : public FileSystemBase
{
public:
    const char* getRootPath() const override { return ""; }
    const char* getResourcesPath() const override { return ""; }
    void closeFile(IFileStream*& stream) override
    {
        // The pointer is taken by reference, so the caller's own copy becomes null as well.
        delete stream;
        stream = nullptr;
    }
    // Only openResource with a narrow name serves files; the other ways to open one return null.
    IFileStream* openFile(char const*) override { return nullptr; }
    IFileStream* openResource(char const* name) override
    {
        // An unknown name gives null, as a missing resource would.
        auto found = Files.find(name);
        return found == Files.end() ? nullptr : new MemoryStream(found->second);
    }
    IFileStream* openSavefile(char const*, bool) override { return nullptr; }
    IFileStream* openFile(wchar_t const*) override { return nullptr; }
    IFileStream* openResource(wchar_t const*) override { return nullptr; }
    IFileStream* openSavefile(wchar_t const*, bool) override { return nullptr; }
    std::vector<std::string> getFiles(char const*) const override { return {}; }
    std::vector<std::wstring> getFiles(wchar_t const*) const override { return {}; }
    bool isFileNewerThan(char const*, char const*) const override { return false; }

    std::map<std::string, std::string> Files;
};

std::vector<uint8_t> seed(const std::vector<std::string>& keys,
                          const std::vector<std::string>& texts)
{
    const std::vector<uint8_t> index = tools::strings::StringTableWriter::encode(keys);
    const std::vector<uint8_t> strings = tools::strings::StringTableWriter::encode(texts);
    // The index size goes in front in two bytes, low byte first: 300 is written as 44 and 1. The
    // target reads it back the same way.
    std::vector<uint8_t> out = {static_cast<uint8_t>(index.size() & 0xFF),
                                static_cast<uint8_t>(index.size() >> 8)};
    out.insert(out.end(), index.begin(), index.end());
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

} // namespace

// Layout: a 16-bit length, that many bytes of index file, the rest the
// string file of every pack and sheet.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t indexSize = data[0] | (data[1] << 8);
    // A length beyond the input is cut to what is there. With 10 bytes and a stated length of 300,
    // the index gets 8 bytes and the string file is empty.
    if (indexSize > size - 2)
        indexSize = size - 2;
    const std::string index(reinterpret_cast<const char*>(data + 2), indexSize);
    const std::string texts(reinterpret_cast<const char*>(data + 2 + indexSize),
                            size - 2 - indexSize);
    // On the heap because the application holds it after this point; this function does not delete
    // it or the string manager itself.
    MemoryFiles* files = new MemoryFiles;
    for (const char* sheet : {"game", "menu"}) {
        // Both sheets share one index, and all six packs share one string file, so a lookup meets
        // the input's bytes whichever pack is chosen.
        files->Files[std::string("text/") + sheet + ".idx"] = index;
        for (int pack = 0; pack < 6; ++pack)
            files->Files[std::string("text/") + sheet + "." + StringManager::LANGUAGES[pack][1]] =
                texts;
    }
    Application* hub = Application::GetInstance();
    hub->m_FileSystem = files;
    StringManager* strings = new StringManager;
    hub->m_Strings = strings;
    // The value -1 stands between real packs, so lookups also run with no pack chosen after others
    // have been loaded, and loading then has to work again.
    for (int pack : {0, 3, -1, 5}) {
        strings->switchPack(static_cast<StringManager::LanguagePack>(pack));
        for (const char* key : {"", "A", "TITLE", "PLAY_NOW"}) {
            strings->getString(key, StringManager::game);
            strings->getString(key, StringManager::menu);
        }
        // Takes the first key out of the raw index, with the byte at 2 as its length and the text
        // from 4: a 5 there followed by "TITLE" gives "TITLE". More than 4 bytes are needed for
        // the start to be valid, and substr shortens a length that runs past the end.
        const std::string firstKey = index.size() > 4 ? index.substr(4, index[2]) : "";
        strings->getString(firstKey.c_str(), StringManager::menu);
        // The same key in reference form, where the prefix stands for the menu sheet.
        strings->getStringURI(("LC_MENU_" + firstKey).c_str());
        // Uses the raw string file as a reference, up to its first NUL, so the reference parser
        // also meets arbitrary text.
        strings->getStringURI(reinterpret_cast<const char*>(texts.c_str()));
    }
    strings->preloadPackSheet(StringManager::EN, StringManager::game, true);
    // Must come before the next input installs its own file system and string manager.
    hub->reset();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    // The key "TITLE" appears twice with different texts, "Title" and "dup".
    seeds.push_back(seed({"TITLE", "PLAY_NOW", "TITLE"}, {"Title", "Play now", "dup"}));
    seeds.push_back(seed({}, {}));
    // One key but two texts, so the two files disagree on their count.
    seeds.push_back(seed({"A"}, {"x", "extra"}));
    std::vector<uint8_t> cut = seed({"ONE", "TWO", "THREE"}, {"one", "two", "three"});
    // The string file comes last, so the cut takes its final bytes and leaves the index whole.
    cut.resize(cut.size() - 5);
    seeds.push_back(cut);
    // A length of 600 does not fit in one byte.
    seeds.push_back(seed({std::string(600, 'k')}, {"long key"}));
    // Empty files, read while no pack is chosen (-1).
    seeds.push_back({0, 0});
    return seeds;
}
