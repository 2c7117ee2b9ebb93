#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "promo/KivFetch.h"

class KIV;
class KivGame;
struct SKivShotJob;

//! Downloads the promotion's configuration, then one game's pack at a time
//! and one free edition's files at a time, into the documents folder. What
//! is fetched stays data for the bounded readers.
class KivUpdater
{
public:
    //! Removes the documents folder's leftovers of writes cut short.
    explicit KivUpdater(KIV* kiv);
    ~KivUpdater();

    //! A configuration that does not read never replaces the last one.
    void initAndDownloadConfig();
    int getState() const { return state; }
    bool iswifiAvailable() const { return wifiAvailable; }
    bool isEDGEAvailable() const { return EDGEAvailable; }
    //! Starts fetching the game's pack from the promotion host when idle
    //! (its URL's path there); a pack whose URL has no path or whose file
    //! name is not the game's own (ownsPackFileName) is not fetched. Only a
    //! pack that matches its digest and reads whole is kept, for every game
    //! that names it.
    void UpdateGame(KivGame* game);
    void DownloadDemoFiles(KivGame* game);
    //! Each frame: a downloaded pack whose check on a worker has ended is
    //! kept or dropped.
    void step();
    //! Stops both transfers; their answers are dropped.
    void CancelConnection();
    std::string getCfgUrl();

    //! Whether a free edition's check text vouches for its three files: it
    //! holds the language and, 3 characters after it, their total length.
    static bool demoCheckAccepts(const std::string& check, const std::string& language,
                                 size_t total);

    static int s_gamesUpdatedInThisSession;

private:
    void packFinished(bool ok, const std::vector<uint8_t>& body);
    void packChecked();
    void configFinished(bool ok, const std::vector<uint8_t>& body);
    bool saveDownloadedData(const std::vector<uint8_t>& body);
    bool saveCfgFile(const std::vector<uint8_t>& body);
    void demoNext();
    void demoFinished();

    KIV* m_kiv;
    std::atomic<int> state{0};
    int subState = 0;
    char cfgFileName[255] = {};
    KivGame* m_gameBeingUpdated = nullptr;
    //! The downloaded pack's check under way on a worker.
    std::shared_ptr<SKivShotJob> m_packCheck;
    KivGame* _game = nullptr;
    bool wifiAvailable = false;
    bool EDGEAvailable = false;
    KivFetch m_fetch;
    KivFetch m_demoFetch;
    int m_demoStep = 0;
    std::vector<uint8_t> m_demoFiles[4];
    bool m_demoOk[4] = {};
};
