/*
 * Finds and reads the packs holding promoted games' covers, icons, texts and screenshots, and
 * builds the games' store links. ReadPackIndex has to succeed before CheckForStatus can find a
 * game in the shared "textures" pack. CheckForStatus sets m_available and m_packIndex, where -1 on
 * an available game means a pack file of its own, and LoadRes then reads from the place chosen.
 * Slow decoding goes through SKivShotJob: the main thread makes a job, runShotJob fills it without
 * touching a game, and takeScreenshots or CheckForStatus takes the result back.
 */
#include "promo/KivGame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/video/CByteCursor.h"
#include "game/core/GameLog.h"
#include "promo/KIV.h"
#include "promo/KivFiles.h"
#include "promo/KivNetwork.h"
#include "promo/KivPictureRecord.h"
#include "promo/KivTexture.h"

namespace
{

// The pack stores 15 name bytes; the sixteenth stays zero here, so a name that fills its field
// still compares as a C string. The position counts from the start of the whole pack, not from the
// end of the index.
struct SPackEntry
{
    char name[16];
    uint32_t position;
};

// Shared with screenshot workers, which may outlive the index.
std::shared_ptr<const std::vector<uint8_t>> s_packBytes;
// Games hold indexes into this list, not pointers. FreePackIndex may empty it under them, which is
// why the range is tested again wherever an m_packIndex is used.
std::vector<SPackEntry> s_packs;

// The packaged pack holds every game's cover, icon and screenshots.
constexpr size_t kMaxTexturesPack = 64 * kKivBufferSize;
constexpr int kMaxPackEntries = 1000;

// Null gives empty text, and text too long is cut without notice but still terminated: the 5 bytes
// of m_code keep 4 characters.
void copyText(char* out, size_t capacity, const char* text)
{
    std::snprintf(out, capacity, "%s", text ? text : "");
}

// Reads a byte length, then that many bytes of UTF-16. The length is held to kKivBufferSize before
// any bytes are taken, and out is left as it was on failure, though the cursor may already have
// moved past the length.
bool readText(viz::video::CByteCursor& in, std::string& out)
{
    uint32_t length;
    const uint8_t* bytes;
    if (!in.readU32(length) || length > kKivBufferSize || !(bytes = in.take(length)))
        return false;
    out = kivUtf16Text(bytes, length);
    return true;
}

} // namespace

// Every slot starts with a random priority from 0 to 9, which stands until SetPriority replaces
// it.
KivGame::KivGame()
{
    for (int& priority : m_priorities)
        priority = std::rand() % 10;
}

KivGame::~KivGame()
{
    if (m_code[0])
        trace(64, "Releasing %s\n", m_code);
    delete m_splash;
    delete m_icon;
    delete m_demoIcon;
    ReleaseScreenshots();
}

// Serves both icons through references to the caller's texture and picture. The picture is let go
// before the upload is judged, so a failed upload is not tried again on the next draw: the picture
// is then empty and the result stays null until a new one is decoded.
KivTexture* KivGame::iconTexture(KivTexture*& texture, SKivPicture& picture)
{
    if (texture || picture.rgba.empty())
        return texture;
    texture = new KivTexture(picture, false, 0);
    picture = SKivPicture();
    if (!texture->isValid()) {
        delete texture;
        texture = nullptr;
    }
    return texture;
}

KivTexture* KivGame::GetScreenshot(int index) const
{
    return index >= 0 && index < 3 ? m_screenshots[index] : nullptr;
}

bool KivGame::IsLandscape(int index) const
{
    const KivTexture* shot = GetScreenshot(index);
    return shot && shot->width() > shot->height();
}

// Copies what the worker needs, so the game may change or go while the job runs. With m_packIndex
// below 0 the job names the game's own file and start stays 0; otherwise it shares the "textures"
// bytes and starts at the entry's position.
std::shared_ptr<SKivShotJob> KivGame::makeShotJob() const
{
    if (!m_available || m_shotsLoaded)
        return nullptr;
    auto job = std::make_shared<SKivShotJob>();
    copyText(job->code, sizeof job->code, m_code);
    if (m_packIndex < 0) {
        if (!isSafeKivFileName(m_fileName))
            return nullptr;
        copyText(job->fileName, sizeof job->fileName, m_fileName);
        return job;
    }
    if (!s_packBytes || size_t(m_packIndex) >= s_packs.size())
        return nullptr;
    job->pack = s_packBytes;
    job->start = s_packs[size_t(m_packIndex)].position;
    return job;
}

std::shared_ptr<SKivShotJob> KivGame::makePackCheckJob() const
{
    if (!ownsPackFileName() || !fileExists(m_fileName))
        return nullptr;
    auto job = std::make_shared<SKivShotJob>();
    job->checkPack = true;
    copyText(job->code, sizeof job->code, m_code);
    copyText(job->fileName, sizeof job->fileName, m_fileName);
    copyText(job->md5, sizeof job->md5, m_md5);
    return job;
}

// A name that another game claims with a different digest belongs to neither, so both the check
// job and the own-file path in CheckForStatus turn it down.
bool KivGame::ownsPackFileName() const
{
    return !m_fileNameShared && isKivPackFileName(m_fileName);
}

// Fills the job and leaves ok false on every early return, so a caller needs no other sign of
// failure. It does not store done; whoever runs the job has to do that afterwards.
void KivGame::runShotJob(SKivShotJob& job)
{
    std::vector<uint8_t> own;
    if (job.checkPack) {
        // A downloaded pack comes with the job; a saved one that does not
        // read (cut or empty) counts as absent.
        const std::vector<uint8_t>* pack = job.pack.get();
        if (!pack && !job.abort.load(std::memory_order_acquire) &&
            readKivFile(job.fileName, own, kMaxTexturesPack))
            pack = &own;
        job.ok = pack && packReadsWhole(pack->data(), pack->size(), &job.abort, &job.entry);
        job.upToDate = job.ok && md5Is(pack->data(), pack->size(), job.md5);
        if (!job.ok)
            job.entry = SKivPackEntry();
        return;
    }
    // No shared pack means the game's own file, which is read into a local buffer; the decoded
    // pictures own their pixels, so the buffer may go when this returns.
    const std::vector<uint8_t>* bytes = job.pack.get();
    if (!bytes) {
        if (job.abort.load(std::memory_order_acquire) ||
            !readKivFile(job.fileName, own, kMaxTexturesPack))
            return;
        bytes = &own;
    }
    viz::video::CByteCursor in(bytes->data(), bytes->size());
    std::string text;
    // The screenshots come last in an entry and have no offset of their own, so the cover, the
    // icon and the three texts must be stepped over in exactly this order. The texts are read into
    // one string that is thrown away.
    if (!in.seek(job.start) || !skipTexture(in) || !skipTexture(in) || !readText(in, text) ||
        !readText(in, text) || !readText(in, text)) {
        gameLog("promotion: screenshots of %s are unreadable\n", job.code);
        return;
    }
    for (SKivPicture& picture : job.pictures) {
        const uint8_t* data;
        size_t size;
        // A page that closed stops the job: no picture of it is bad.
        if (job.abort.load(std::memory_order_acquire))
            return;
        if (!readPictureRecord(in, data, size) || !decodeKivPicture(data, size, picture)) {
            gameLog("promotion: screenshots of %s are unreadable\n", job.code);
            return;
        }
    }
    job.ok = true;
}

// The code comparison turns away a job that was made for another game. Once accepted, the pictures
// are moved out of the job one by one, each freed as soon as its texture exists, which keeps the
// peak memory down.
bool KivGame::takeScreenshots(SKivShotJob& job)
{
    if (!job.ok || m_shotsLoaded || std::strcmp(job.code, m_code) != 0)
        return false;
    for (int i = 0; i < 3; ++i) {
        delete m_screenshots[i];
        m_screenshots[i] = new KivTexture(job.pictures[i], false, 0);
        job.pictures[i] = SKivPicture();
    }
    m_shotsLoaded = true;
    trace(16, "Screenshots for game %s were succesfully loaded!\n", m_code);
    return true;
}

// Clearing m_shotsLoaded is what lets makeShotJob build a job for this game again.
void KivGame::ReleaseScreenshots()
{
    if (m_screenshots[0])
        trace(64, "Releasing screenshots for %s\n", m_code);
    for (KivTexture*& shot : m_screenshots) {
        delete shot;
        shot = nullptr;
    }
    m_shotsLoaded = false;
}

int KivGame::GetPriority(int slot) const
{
    if (!m_available || slot < 0 || slot > 3)
        return 0;
    return m_priorities[slot];
}

void KivGame::SetPriority(int value, int slot)
{
    if (slot >= 0 && slot < 4)
        m_priorities[slot] = value;
}

void KivGame::SetCode(const char* code)
{
    copyText(m_code, sizeof m_code, code);
}

void KivGame::SetDemoCode(const char* code)
{
    copyText(m_demoCode, sizeof m_demoCode, code);
}

void KivGame::SetMD5(const char* digest)
{
    copyText(m_md5, sizeof m_md5, digest);
}

void KivGame::SetFileName(const char* name)
{
    copyText(m_fileName, sizeof m_fileName, name);
}

void KivGame::SetURL(const char* url)
{
    copyText(m_url, sizeof m_url, url);
}

bool KivGame::hasDemo() const
{
    return std::strcmp(m_demoCode, "XXXX") != 0 && m_demoCode[0];
}

// Asks the file system for all three files on each call, hence the name. LoadRes keeps the answer
// in m_demoState, 1 for present and 2 for not, and hasDemoAndFiles reads that instead.
bool KivGame::hasDemoAndFilesSlow() const
{
    if (!hasDemo())
        return false;
    char names[3][64];
    std::snprintf(names[0], 64, "%s_icon.png", m_demoCode);
    std::snprintf(names[1], 64, "%s_gametitle_%s.txt", m_demoCode, KIV::s_kivDataLang);
    std::snprintf(names[2], 64, "%s_gamedescription_%s.txt", m_demoCode, KIV::s_kivDataLang);
    for (const char* name : names) {
        if (!documentsFileExists(name))
            return false;
    }
    return true;
}

// The old index is dropped first, so after a failure there is no index at all rather than a stale
// one. The file opens with a count, followed by records of 15 name bytes and a 4-byte position.
bool KivGame::ReadPackIndex()
{
    FreePackIndex();
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    if (!readKivFile("textures", *bytes, kMaxTexturesPack))
        return false;
    s_packBytes = bytes;
    viz::video::CByteCursor in(bytes->data(), bytes->size());
    uint32_t count;
    // The count is limited before it is multiplied, so the product is at most 19000 and cannot
    // overflow. A count of 3 needs 57 bytes left. Passing this test is why the reads in the loop
    // below go unchecked.
    if (!in.readU32(count) || count > uint32_t(kMaxPackEntries) || count * 19u > in.remaining()) {
        gameLog("textures: bad index\n");
        FreePackIndex();
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        SPackEntry entry = {};
        in.read(entry.name, 15);
        in.readU32(entry.position);
        s_packs.push_back(entry);
    }
    return true;
}

// Jobs under way hold their own reference to the bytes, so they can finish reading after this.
void KivGame::FreePackIndex()
{
    s_packs.clear();
    s_packBytes.reset();
}

// Compares exactly, case included, and returns the first of any duplicate names.
int KivGame::findPackEntry(const char* name)
{
    for (size_t i = 0; i < s_packs.size(); ++i) {
        if (std::strcmp(s_packs[i].name, name) == 0)
            return int(i);
    }
    return -1;
}

// Tries three places in turn. A configured file name is looked for as a checked file of the game's
// own, then as an entry of "textures"; with no configured name, one is built from the code,
// language and locale, then from the code and language alone.
void KivGame::CheckForStatus(std::shared_ptr<const SKivShotJob> check)
{
    // Dropped before anything else, so LoadRes cannot take the entry of an earlier check.
    m_checkedPack.reset();
    if (m_fileName[0]) {
        // A pack of its own shows when it reads whole, up to date when it
        // has the configuration's digest (another version is fetched anew).
        if (check && check->ok && ownsPackFileName() &&
            std::strcmp(check->fileName, m_fileName) == 0) {
            m_available = true;
            m_upToDate = check->upToDate;
            m_packIndex = -1;
            m_checkedPack = std::move(check);
            trace(16,
                  m_upToDate ? "Game %s is available at it's own file and updated\n"
                             : "Game %s is available at it's own file but not updated\n",
                  m_code);
            return;
        }
        trace(16, "Game %s is not available at it's own file... Checking original files\n", m_code);
        m_packIndex = findPackEntry(m_fileName);
        m_available = m_packIndex >= 0;
        // A packaged entry found under a configured name can be shown, but nothing here compared
        // it with the configured digest, so it does not count as current.
        m_upToDate = false;
        if (m_available)
            trace(16, "Game %s is available at original files at index %d\n", m_code, m_packIndex);
        else
            trace(16, "Game %s is not available\n", m_code);
        return;
    }
    char name[64];
    std::snprintf(name, sizeof name, "%s_%s_%s.KIV", m_code, KIV::s_kivDataLang,
                  KIV::s_kivDataLocale);
    // With code ABCD, language EN and locale US this looks for ABCD_EN_US.KIV, then ABCD_EN.KIV.
    // The last name tried is stored as the game's file name, even when neither is found.
    m_packIndex = findPackEntry(name);
    if (m_packIndex < 0) {
        std::snprintf(name, sizeof name, "%s_%s.KIV", m_code, KIV::s_kivDataLang);
        m_packIndex = findPackEntry(name);
    }
    SetFileName(name);
    m_available = m_upToDate = m_packIndex >= 0;
    if (!m_available)
        trace(16,
              "Game %s is not available at original files, but original config was loaded... "
              "This shouldn't ever happen report please!\n",
              m_code);
}

// The pointer is borrowed from s_packBytes and good only until the index is freed or read again.
bool KivGame::packBytes(const uint8_t*& data, size_t& size, size_t& start) const
{
    if (m_packIndex < 0 || size_t(m_packIndex) >= s_packs.size())
        return false;
    if (!s_packBytes)
        return false;
    data = s_packBytes->data();
    size = s_packBytes->size();
    start = s_packs[size_t(m_packIndex)].position;
    return true;
}

// The chain of && walks the cursor through the entry's fixed order: cover, icon, name, caption,
// description, three screenshots. A stop through abort returns false just like a bad pack, and
// entry may then be partly filled, which is why runShotJob clears it.
bool KivGame::packReadsWhole(const uint8_t* data, size_t size, const std::atomic<bool>* abort,
                             SKivPackEntry* entry)
{
    viz::video::CByteCursor in(data, size);
    const auto picture = [&in, abort](SKivPicture& decoded) {
        const uint8_t* bytes;
        size_t length;
        return !(abort && abort->load(std::memory_order_acquire)) &&
               readPictureRecord(in, bytes, length) && decodeKivPicture(bytes, length, decoded);
    };
    SKivPackEntry scratch;
    SKivPackEntry& out = entry ? *entry : scratch;
    // One picture serves all three screenshots, since they are decoded here just to prove that
    // they can be.
    SKivPicture shot;
    return picture(out.cover) && picture(out.icon) && readText(in, out.name) &&
           readText(in, out.caption) && readText(in, out.description) && picture(shot) &&
           picture(shot) && picture(shot);
}

// The texts are left alone because both readers overwrite them.
void KivGame::dropPackEntry()
{
    delete m_splash;
    m_splash = nullptr;
    delete m_icon;
    m_icon = nullptr;
    m_iconPicture = SKivPicture();
}

// The cursor must stand at the start of the entry. Unwanted pictures still have to be skipped, or
// the texts would be read from picture bytes. An icon record that is cut fails the entry, while
// one that is whole but does not decode is merely left out.
bool KivGame::readPackEntry(viz::video::CByteCursor& in, bool wantCover, bool wantIcon)
{
    dropPackEntry();
    if (wantCover) {
        trace(16, "Loading splash for %s\n", m_code);
        m_splash = loadTexture(in, 0, 0);
        if (!m_splash)
            return false;
    } else {
        trace(16, "Skipping splash for %s\n", m_code);
        if (!skipTexture(in))
            return false;
    }
    // An icon that does not decode leaves the pages without one.
    const uint8_t* icon;
    size_t iconSize;
    if (!wantIcon) {
        if (!skipTexture(in))
            return false;
    } else if (!readPictureRecord(in, icon, iconSize)) {
        return false;
    } else if (!decodeKivPicture(icon, iconSize, m_iconPicture)) {
        m_iconPicture = SKivPicture();
    }
    return readText(in, m_name) && readText(in, m_caption) && readText(in, m_description);
}

// The entry sits in a shared, const job, so its icon and texts are copied, not moved. Only a
// wanted cover that fails to upload makes this false.
bool KivGame::takePackEntry(const SKivPackEntry& entry, bool wantCover)
{
    dropPackEntry();
    if (wantCover) {
        trace(16, "Loading splash for %s\n", m_code);
        m_splash = new KivTexture(entry.cover, false, 0);
        if (!m_splash->isValid()) {
            delete m_splash;
            m_splash = nullptr;
            return false;
        }
    } else {
        trace(16, "Skipping splash for %s\n", m_code);
    }
    m_iconPicture = entry.icon;
    m_name = entry.name;
    m_caption = entry.caption;
    m_description = entry.description;
    return true;
}

// Does nothing for a game already loaded. After a failure m_loaded stays false, so a later call
// tries again, though a pack of the game's own then needs a new check from CheckForStatus.
void KivGame::LoadRes()
{
    if (!m_available || m_loaded)
        return;
    // Slot 0 does not count here: a game with a priority in that slot alone gets its icon and
    // texts but no cover.
    const bool carousel = m_priorities[1] || m_priorities[2] || m_priorities[3];
    const uint8_t* data = nullptr;
    size_t size = 0, start = 0;
    if (m_packIndex < 0) {
        // Its own pack's pictures were decoded by the worker that checked it.
        const std::shared_ptr<const SKivShotJob> check = std::move(m_checkedPack);
        m_loaded = check && check->ok && takePackEntry(check->entry, carousel);
    } else if (packBytes(data, size, start)) {
        viz::video::CByteCursor in(data, size);
        m_loaded = in.seek(start) && readPackEntry(in, carousel, true);
    }
    if (m_loaded)
        trace(16, "Game %s was succesfully loaded!\n", m_code);
    else
        gameLog("promotion: pack of %s is unreadable\n", m_code);
    m_demoState = hasDemoAndFilesSlow() ? 1 : 2;
    if (m_demoState == 1)
        loadDemoTexts();
}

// The files are independent: a missing title or description keeps the text held before, and a
// missing icon leaves none. The text bytes are taken as they stand, without the UTF-16 conversion
// that pack texts go through.
void KivGame::loadDemoTexts()
{
    char name[64];
    std::vector<uint8_t> bytes;
    std::snprintf(name, sizeof name, "%s_icon.png", m_demoCode);
    // The old texture has to go as well, because iconTexture returns an existing one without
    // looking at the new picture.
    delete m_demoIcon;
    m_demoIcon = nullptr;
    m_demoIconPicture = SKivPicture();
    if (isSafeKivFileName(name) && readDocumentsFile(name, bytes, kKivBufferSize) &&
        !decodeKivPicture(bytes.data(), bytes.size(), m_demoIconPicture))
        m_demoIconPicture = SKivPicture();
    std::snprintf(name, sizeof name, "%s_gametitle_%s.txt", m_demoCode, KIV::s_kivDataLang);
    if (isSafeKivFileName(name) && readDocumentsFile(name, bytes, kKivBufferSize))
        m_freeName.assign(bytes.begin(), bytes.end());
    std::snprintf(name, sizeof name, "%s_gamedescription_%s.txt", m_demoCode, KIV::s_kivDataLang);
    if (isSafeKivFileName(name) && readDocumentsFile(name, bytes, kKivBufferSize))
        m_freeDescription.assign(bytes.begin(), bytes.end());
}

// Reads the index and the entry directly, with no KivGame needed. The title is the first text
// after the two pictures; a missing index, entry or text gives an empty string.
std::string KivGame::getMainShortTitle()
{
    char name[64];
    std::snprintf(name, sizeof name, "%s_%s_%s.KIV", KIV::s_kivDataGame, KIV::s_kivDataLang,
                  KIV::s_kivDataLocale);
    int index = findPackEntry(name);
    if (index < 0) {
        std::snprintf(name, sizeof name, "%s_%s.KIV", KIV::s_kivDataGame, KIV::s_kivDataLang);
        index = findPackEntry(name);
    }
    if (index < 0)
        return std::string();
    if (!s_packBytes)
        return std::string();
    viz::video::CByteCursor in(s_packBytes->data(), s_packBytes->size());
    std::string title;
    if (!in.seek(s_packs[size_t(index)].position) || !skipTexture(in) || !skipTexture(in) ||
        !readText(in, title))
        return std::string();
    return title;
}

// The capitalised words in the template are placeholders. The game's code goes in percent-encoded
// here, and fillRequestKeys sees to the rest before the category is added, so the category's own
// text is not searched for placeholders.
std::string KivGame::buyLink(const char* category, bool video, bool showFree) const
{
    std::string url = kivNetwork().redirectHost +
                      (video ? "/redir/?from=FROM&op=IPHO&pp=1&t=video&game=GAME&ver=VERSION&lg="
                               "LANG&country=COUNTRY&d=DEVICE&f=FIRMWARE&udid=UDIDPHONE"
                             : "/redir/?from=FROM&op=IPHO&pp=1&game=GAME&ver=VERSION&lg=LANG&"
                               "country=COUNTRY&d=DEVICE&f=FIRMWARE&udid=UDIDPHONE");
    replaceAll(url, "GAME", percentEncode(showFree ? m_demoCode : m_code));
    fillRequestKeys(url);
    // The category goes as it stands: an origin tag ("BS&ctg=INFO") adds a
    // parameter of its own.
    if (category && *category)
        url += std::string("&spec_cat=") + category;
    return url;
}

// Without a KIV instance this is false, so links then carry the full game's code.
bool KivGame::showsFreeEdition()
{
    return KIV::s_kivInstance && !KIV::s_kivInstance->m_catalog.leftSelected();
}

void KivGame::OpenBuyLink(const char* category)
{
    const std::string url = buyLink(category, false, showsFreeEdition());
    trace(16, "BuyLink: %s\n", url.c_str());
    if (KIV::s_kivInstance)
        KIV::s_kivInstance->openUrl(url.c_str(), KIV::s_kivInstance->getCheatState(), 11);
}

void KivGame::OpenVideoLink(const char* category)
{
    const std::string url = buyLink(category, true, showsFreeEdition());
    trace(16, "VideoLink: %s\n", url.c_str());
    if (KIV::s_kivInstance)
        KIV::s_kivInstance->openUrl(url.c_str(), KIV::s_kivInstance->getCheatState(), 12);
}
