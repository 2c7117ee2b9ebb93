#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/CByteCursor.h"

class KivTexture;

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
    const std::string& GetName() const { return m_name; }
    const std::string& GetDescription() const { return m_description; }
    const std::string& GetPrice() const { return m_price; }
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

    //! Finds the game's pack: its own file, else its entry of "textures".
    void CheckForStatus();
    //! Reads the cover, icon and texts of an available game's pack entry.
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
    //! while showFree), with the category when not empty.
    std::string buyLink(const char* category, bool video, bool showFree) const;
    void OpenBuyLink(const char* category, bool showFree = false);
    void OpenVideoLink(const char* category, bool showFree = false);
    //! Reads a pack entry's cover (when wanted), icon and three texts.
    bool readPackEntry(viz::video::CByteCursor& in, bool wantCover);

    KivTexture* m_splash = nullptr;
    std::string m_name, m_caption, m_description;
    char m_url[255] = {};
    char m_md5[33] = {};
    char m_fileName[15] = {};
    std::string m_price, m_freePrice;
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
    int m_packIndex = -1;
    int m_demoState = 0;
    //! Its pack may not be fetched (unsafe name or host).
    bool m_downloadRefused = false;

private:
    //! The bytes of the game's pack and where its entry starts.
    bool packBytes(std::vector<uint8_t>& own, const uint8_t*& data, size_t& size,
                   size_t& start) const;
};
