#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/CByteCursor.h"
#include "promo/KivTexture.h"

//! What the pages show of a pack entry, decoded on a worker: the cover, the
//! icon and the three texts.
struct SKivPackEntry
{
    SKivPicture cover, icon;
    std::string name, caption, description;
};

//! One screenshot load on a worker thread: what the worker reads and all it
//! writes, shared with the main thread so that either may end first. The
//! worker decodes into the job's own pictures; textures are made from them
//! on the main thread. A pack check job instead checks a downloaded or
//! saved pack whole: its pictures and its digest.
struct SKivShotJob
{
    //! The "textures" pack, or null when the game has a pack file of its own;
    //! for a pack check, the downloaded pack (null: the saved file).
    std::shared_ptr<const std::vector<uint8_t>> pack;
    char fileName[15] = {};
    size_t start = 0;
    char code[5] = {};
    SKivPicture pictures[3];
    //! Screenshots read, or the checked pack reads whole.
    bool ok = false;
    //! A pack check: the digest it is checked against, and whether it has it.
    bool checkPack = false;
    char md5[33] = {};
    bool upToDate = false;
    //! The checked pack's entry (when it reads whole), for the main thread
    //! to make textures of.
    SKivPackEntry entry;
    //! Set by the main thread when it no longer wants the pictures.
    std::atomic<bool> abort{false};
    //! Stored (release) by the worker after everything above.
    std::atomic<bool> done{false};
};

//! One promoted game: what the configuration says of it, where its pack is
//! and whether it is current, and the cover and texts read from the pack.
class KivGame
{
public:
    KivGame();
    ~KivGame();
    KivGame(const KivGame&) = delete;
    KivGame& operator=(const KivGame&) = delete;

    KivTexture* GetSplash() const { return m_splash; }
    //! The icon of the pack entry and the free edition's downloaded one
    //! (null when missing); the texture is made on first use (main thread).
    KivTexture* GetIcon() const { return iconTexture(m_icon, m_iconPicture); }
    KivTexture* GetDemoIcon() const { return iconTexture(m_demoIcon, m_demoIconPicture); }
    const std::string& GetName() const { return m_name; }
    const std::string& GetDescription() const { return m_description; }
    const std::string& GetPrice() const { return m_price; }
    //! Screenshot 0 to 2 (null when not loaded); main thread.
    KivTexture* GetScreenshot(int index) const;
    //! The screenshot is wider than high.
    bool IsLandscape(int index) const;
    const char* GetFileName() const { return m_fileName; }
    const char* GetURL() const { return m_url; }
    //! The slot's priority; 0 whenever the game is not available.
    int GetPriority(int slot) const;
    void SetPriority(int value, int slot);
    void SetCode(const char* code);
    void SetDemoCode(const char* code);
    void SetMD5(const char* digest);
    void SetFileName(const char* name);
    void SetURL(const char* url);

    bool hasDemo() const;
    bool hasDemoAndFiles() const { return hasDemo() && m_demoState == 1; }
    bool hasDemoAndFilesSlow() const;

    //! Reads the free edition's icon, title and description files.
    void loadDemoTexts();
    //! Finds the game's pack: its own file when the worker's check found it
    //! whole (null: not checked, as absent), else its entry of "textures".
    //! The check's entry is kept for LoadRes.
    void CheckForStatus(std::shared_ptr<const SKivShotJob> check = nullptr);
    //! A worker's check of the game's saved pack file; null when it has none
    //! that may be read.
    std::shared_ptr<SKivShotJob> makePackCheckJob() const;
    //! The pack file name is the game's own to fetch and read.
    bool ownsPackFileName() const;
    //! Makes the cover, icon and texts of an available game's pack entry:
    //! of its own pack from the worker's check, of "textures" read here.
    void LoadRes();

    //! Reads (and keeps) the "textures" pack and its index; false when it is
    //! missing or malformed.
    static bool ReadPackIndex();
    static void FreePackIndex();
    //! The entry of "textures" with the name, or -1.
    static int findPackEntry(const char* name);
    //! The hosting game's own name from its entry of "textures" ("" when none).
    static std::string getMainShortTitle();
    //! The redirect host's buy or video link of the game (its free edition's
    //! while showFree), with the category, when not empty, as it stands.
    std::string buyLink(const char* category, bool video, bool showFree) const;
    //! The catalogue shows its right list: links ask for the free editions.
    static bool showsFreeEdition();
    //! The links of the edition the catalogue shows.
    void OpenBuyLink(const char* category);
    void OpenVideoLink(const char* category);
    //! What a worker needs to read the screenshots; null when the game is
    //! not available or they are loaded.
    std::shared_ptr<SKivShotJob> makeShotJob() const;
    //! Reads and decodes the job's three screenshots, or checks its pack;
    //! safe on any thread (it touches only the job).
    static void runShotJob(SKivShotJob& job);
    //! Makes textures of a finished job's pictures (main thread).
    bool takeScreenshots(SKivShotJob& job);
    void ReleaseScreenshots();
    //! Whether a pack file reads whole: its cover, icon and three
    //! screenshots decode, its three texts are there; the cover, icon and
    //! texts go into entry when given. Safe on any thread; it stops, false,
    //! between pictures once abort is set.
    static bool packReadsWhole(const uint8_t* data, size_t size,
                               const std::atomic<bool>* abort = nullptr,
                               SKivPackEntry* entry = nullptr);
    //! Reads a pack entry's cover (when wanted), icon (when wanted and it
    //! decodes) and three texts.
    bool readPackEntry(viz::video::CByteCursor& in, bool wantCover, bool wantIcon = false);

    KivTexture* m_splash = nullptr;
    //! The icons, decoded when read and made textures when first drawn.
    mutable KivTexture* m_icon = nullptr;
    mutable KivTexture* m_demoIcon = nullptr;
    mutable SKivPicture m_iconPicture, m_demoIconPicture;
    std::string m_name, m_caption, m_description;
    char m_url[255] = {};
    char m_md5[33] = {};
    char m_fileName[15] = {};
    std::string m_price, m_freePrice;
    //! The free edition's title and description, from its downloaded files.
    std::string m_freeName, m_freeDescription;
    bool m_isNew = false;
    bool m_noRating = false;
    int m_rating = 0, m_freeRating = 0;
    int m_reviewCount = 0, m_freeReviewCount = 0;
    char m_code[5] = {};
    char m_demoCode[5] = {};
    int m_priorities[4] = {};
    bool m_available = false;
    bool m_upToDate = false;
    bool m_newPrice = false;
    bool m_loaded = false;
    KivTexture* m_screenshots[3] = {};
    bool m_shotsLoaded = false;
    int m_packIndex = -1;
    int m_demoState = 0;
    //! Its pack may not be fetched (unsafe name or host).
    bool m_downloadRefused = false;
    //! Another game claims the pack file name with another digest: the
    //! file is neither fetched nor read for either.
    bool m_fileNameShared = false;
    //! Its pack came in and checked in this opening: it is not fetched again.
    bool m_fetched = false;
    //! The worker's check of its own pack, whose entry LoadRes takes.
    std::shared_ptr<const SKivShotJob> m_checkedPack;

private:
    static KivTexture* iconTexture(KivTexture*& texture, SKivPicture& picture);
    //! Makes the cover (when wanted) a texture and takes the icon and texts.
    bool takePackEntry(const SKivPackEntry& entry, bool wantCover);
    //! Lets go of the cover, the icon and its picture.
    void dropPackEntry();
    //! The bytes of the game's packaged pack and where its entry starts.
    bool packBytes(const uint8_t*& data, size_t& size, size_t& start) const;
};
