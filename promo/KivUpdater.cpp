/*
 * Downloads a configuration, then one game's pack at a time, and on a second channel the four
 * files of a free edition. One number, state, orders the main channel: 1 while the configuration
 * loads, 2 when ready for a pack, 3 while a pack loads or is checked, -1 after a failure. A pack
 * passes from UpdateGame to packFinished, which tests its digest and starts a worker job, and step
 * takes the finished job to packChecked, which saves it and marks the games. After -1 no pack
 * starts until initAndDownloadConfig has succeeded again. The free edition's channel leaves state
 * alone and reports through m_demoState and m_demoBusy.
 */
#include "promo/KivUpdater.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "game/core/GameLog.h"
#include "promo/KIV.h"
#include "promo/KivConfigFile.h"
#include "promo/KivFiles.h"
#include "promo/KivGame.h"
#include "promo/KivNetwork.h"
#include "promo/KivTexture.h"

// Counts games that became available, not packs: one pack shared by three new games adds 3, and a
// renewed pack of a game already available adds nothing. Being static, the count carries over from
// one KivUpdater to the next.
int KivUpdater::s_gamesUpdatedInThisSession = 0;

KivUpdater::KivUpdater(KIV* kiv) : m_kiv(kiv), m_fetch(kKivBufferSize), m_demoFetch(kKivBufferSize)
{
    // What a kill left half-written is never read: it goes before any write.
    removeKivLeftovers();
}

// The destructor raises the abort flag of a running check but does not wait for the worker.
KivUpdater::~KivUpdater()
{
    trace(1, "Releasing updater resources\n");
    if (m_packCheck)
        m_packCheck->abort.store(true, std::memory_order_release);
}

// Besides building the address this sets cfgFileName, which saveCfgFile writes to, so it must run
// before a configuration is saved. Language en and locale US give KIVCFG_en_US.
std::string KivUpdater::getCfgUrl()
{
    std::snprintf(cfgFileName, sizeof cfgFileName, "KIVCFG_%s_%s", KIV::s_kivDataLang,
                  KIV::s_kivDataLocale);
    std::string url = kivNetwork().promotionHost +
                      "/getAdvertisedGames140.php?lang=LANG&reg=COUNTRY&game=FROM&version="
                      "VERSION&d=DEVICE&f=FIRMWARE&udid=UDIDPHONE";
    fillRequestKeys(url);
    return url;
}

void KivUpdater::initAndDownloadConfig()
{
    state = 0;
    const int reach = kivReachability();
    wifiAvailable = reach == 2;
    EDGEAvailable = reach == 1;
    trace(1, reach ? "Connectivity found!\n" : "Connectivity not found!\n");
    const std::string url = getCfgUrl();
    if (!reach) {
        state = -1;
        return;
    }
    // State is set before the transfer starts: set afterwards, it would overwrite the outcome of
    // an answer that had already come in.
    state = 1;
    trace(1, "Grabbing config file from:%s\n", url.c_str());
    if (!m_fetch.start(url, 30, [this](bool ok, const std::vector<uint8_t>& body) {
            configFinished(ok, body);
        }))
        state = -1;
}

void KivUpdater::configFinished(bool ok, const std::vector<uint8_t>& body)
{
    if (!ok) {
        state = -1;
        return;
    }
    trace(1, "Received %d bytes\n", int(body.size()));
    // What does not read as a configuration never replaces the last good one.
    std::vector<SKivConfigGame> records;
    // The parsed records are thrown away here; parsing serves as the test that decides whether the
    // body may be saved.
    if (!parseKivConfig(body.data(), body.size(), records)) {
        gameLog("promotion: the configuration downloaded does not read; the last one stays\n");
        state = -1;
        return;
    }
    if (!saveCfgFile(body)) {
        state = -1;
        return;
    }
    // The flag goes up after the file is written, so whoever sees it finds the new configuration
    // in place. State 2 then opens the way for UpdateGame.
    m_kiv->m_configDownloaded.store(true, std::memory_order_release);
    subState = 0;
    state = 2;
}

// Copies the current file to a name ending in _old before overwriting it. The copy is a
// convenience: if the current file can't be read within kKivBufferSize, or the copy can't be
// written, the new one is saved all the same, and that last write alone decides the result.
bool KivUpdater::saveCfgFile(const std::vector<uint8_t>& body)
{
    trace(1, "Writing config file to:%s\n", cfgFileName);
    if (documentsFileExists(cfgFileName)) {
        char old[300];
        std::snprintf(old, sizeof old, "%s_old", cfgFileName);
        std::vector<uint8_t> previous;
        if (readDocumentsFile(cfgFileName, previous, kKivBufferSize))
            writeDocumentsFile(old, previous.data(), previous.size());
    }
    if (!writeDocumentsFile(cfgFileName, body.data(), body.size())) {
        trace(1, "Error writing config file!\n");
        return false;
    }
    return true;
}

void KivUpdater::UpdateGame(KivGame* game)
{
    // Any state but 2 means no configuration yet, a pack still under way or an earlier failure;
    // the request is dropped, not queued.
    if (state != 2 || !game)
        return;
    // Packs come from the promotion host, whatever host their URL names.
    const std::string url = promotionHostUrl(game->GetURL());
    // A refusal leaves state at 2, so the caller can go on to another game, whereas a failed
    // transfer ends in -1.
    if (!game->ownsPackFileName() || url.empty()) {
        gameLog("promotion: pack of %s not fetched (refused name or URL)\n", game->m_code);
        // It is not asked for again while the promotion is open.
        game->m_downloadRefused = true;
        return;
    }
    // The pointer is not owned and is used again in packFinished and packChecked, so the game must
    // outlive the download and its check.
    m_gameBeingUpdated = game;
    state = 3;
    trace(1, "Attempting to download %s\n", url.c_str());
    if (!m_fetch.start(
            url, 60, [this](bool ok, const std::vector<uint8_t>& body) { packFinished(ok, body); }))
        state = -1;
}

void KivUpdater::packFinished(bool ok, const std::vector<uint8_t>& body)
{
    KivGame* game = m_gameBeingUpdated;
    if (!ok || !game) {
        trace(1, "Aborting download\n");
        state = -1;
        return;
    }
    trace(1, "Received %d bytes\n", int(body.size()));
    // Only a pack that matches its digest and reads whole, its pictures
    // decoding (on a worker: the page goes on meanwhile), is kept.
    if (!md5Is(body.data(), body.size(), game->m_md5)) {
        gameLog("promotion: pack of %s (%zu bytes) dropped: it does not match its digest\n",
                game->m_code, body.size());
        state = -1;
        return;
    }
    // The job gets its own copies of the bytes, the code and the digest, so the worker does not
    // depend on the transfer's buffer. State stays 3 during the check, which keeps a second pack
    // from starting.
    m_packCheck = std::make_shared<SKivShotJob>();
    m_packCheck->checkPack = true;
    m_packCheck->pack = std::make_shared<const std::vector<uint8_t>>(body);
    std::snprintf(m_packCheck->code, sizeof m_packCheck->code, "%s", game->m_code);
    std::snprintf(m_packCheck->md5, sizeof m_packCheck->md5, "%s", game->m_md5);
    KIV::startShotJob(m_packCheck);
    // A job that is already done is taken up now, without waiting for the next frame.
    step();
}

void KivUpdater::step()
{
    // The acquire load of done comes before anything reads the job's result, which the worker
    // fills in.
    if (m_packCheck && m_packCheck->done.load(std::memory_order_acquire))
        packChecked();
}

void KivUpdater::packChecked()
{
    // Moving the job out empties m_packCheck, so the next step can't handle the same pack twice.
    const std::shared_ptr<SKivShotJob> job = std::move(m_packCheck);
    KivGame* game = m_gameBeingUpdated;
    const std::vector<uint8_t>& body = *job->pack;
    // The order matters: the pack is saved as part of this choice, and just when the check passed,
    // so a bad pack never reaches the documents folder.
    const char* refused = !job->ok                    ? "does not read whole"
                          : !saveDownloadedData(body) ? "cannot be saved"
                                                      : nullptr;
    if (refused) {
        gameLog("promotion: pack of %s (%zu bytes) dropped: it %s\n", game->m_code, body.size(),
                refused);
        state = -1;
        return;
    }
    // Every game of the pack file has it now (their digests are the same),
    // and none fetches it again in this opening; their covers, icons and
    // texts come from the check's pictures, not from the file again.
    const auto took = [&job](KivGame* same) {
        // Counted before the flag is set, so a game enters the session's count once however often
        // its pack is renewed.
        if (!same->m_available) {
            same->m_available = true;
            ++s_gamesUpdatedInThisSession;
        }
        same->m_packIndex = -1;
        same->m_upToDate = true;
        same->m_loaded = false;
        same->m_fetched = true;
        same->m_checkedPack = job;
    };
    took(game);
    // File names are compared without regard to case, so records that spell the same pack
    // differently are served together. The game itself is skipped, having been handled above.
    for (int i = 0; i < m_kiv->m_gameCount; ++i) {
        KivGame* same = m_kiv->m_games[i];
        if (same && same != game && strcasecmp(same->m_fileName, game->m_fileName) == 0)
            took(same);
    }
    // Drops the job's hold on the raw bytes, while the games keep the job for its pictures. The
    // reference body must not be used after this.
    job->pack.reset();
    state = 2;
    m_kiv->Reinit();
    // A rebuild is asked for when the game has a nonzero priority in slots 1 to 3, when more than
    // 4 reinits are pending, or when the updates near the number of games. With 12 games and 2
    // pending, the fifth updated game triggers it (5 + 5 + 2 = 12), the fourth does not (11).
    const bool shown = game->m_priorities[1] || game->m_priorities[2] || game->m_priorities[3];
    const int pending = m_kiv->m_reinitCount.load(std::memory_order_acquire);
    if (shown || pending > 4 || s_gamesUpdatedInThisSession + 5 + pending >= m_kiv->m_gameCount)
        m_kiv->m_rebuildWanted.store(true, std::memory_order_release);
    m_kiv->m_downloadPhase.store(-1, std::memory_order_release);
}

bool KivUpdater::saveDownloadedData(const std::vector<uint8_t>& body)
{
    KivGame* game = m_gameBeingUpdated;
    if (!writeDocumentsFile(game->m_fileName, body.data(), body.size()))
        return false;
    trace(1, "Wrote %d bytes\n", int(body.size()));
    // The marker is a small file holding its own name, such as AB_en_save for code AB and language
    // en. Its failure is ignored: the pack is already saved.
    char marker[64];
    std::snprintf(marker, sizeof marker, "%s_%s_save", game->m_code, KIV::s_kivDataLang);
    if (isSafeKivFileName(marker))
        writeDocumentsFile(marker, marker, std::strlen(marker));
    return true;
}

void KivUpdater::DownloadDemoFiles(KivGame* game)
{
    // The code becomes part of both a URL path and file names, so it must be a plain name. The
    // busy flag is released on this path too, or no later request could follow.
    if (!game || !isSafeKivFileName(game->m_demoCode)) {
        if (game)
            game->m_demoState = 3;
        m_kiv->m_demoBusy.store(false, std::memory_order_release);
        return;
    }
    _game = game;
    m_demoStep = 0;
    demoNext();
}

// Fetches one file per step: 0 icon, 1 title, 2 description, 3 check text; step 4 ends in
// demoFinished. A failed file is stored as empty and the chain goes on, so the verdict falls once,
// at the end.
void KivUpdater::demoNext()
{
    const char* code = _game->m_demoCode;
    const char* lang = KIV::s_kivDataLang;
    char path[128];
    switch (m_demoStep) {
    case 0:
        std::snprintf(path, sizeof path, "/KivPackages/%s_icon.png", code);
        break;
    case 1:
        std::snprintf(path, sizeof path, "/KivPackages/%s_gametitle_%s.txt", code, lang);
        break;
    case 2:
        std::snprintf(path, sizeof path, "/KivPackages/%s_gamedescription_%s.txt", code, lang);
        break;
    case 3:
        std::snprintf(path, sizeof path, "/KivPackages/%s.fsz", code);
        break;
    default:
        demoFinished();
        return;
    }
    const int step = m_demoStep;
    auto done = [this, step](bool ok, const std::vector<uint8_t>& body) {
        m_demoOk[step] = ok;
        m_demoFiles[step] = ok ? body : std::vector<uint8_t>();
        ++m_demoStep;
        demoNext();
    };
    // A transfer that can't start gives no answer, so the step is recorded as failed here, just as
    // the callback would do it.
    if (!m_demoFetch.start(kivNetwork().promotionHost + path, 30, done)) {
        m_demoOk[step] = false;
        m_demoFiles[step].clear();
        ++m_demoStep;
        demoNext();
    }
}

// Looks at the first place where each text occurs. For language en and total 3420, "en 3420"
// passes (0 and 3), while "en3420" fails, as the number starts at 2.
bool KivUpdater::demoCheckAccepts(const std::string& check, const std::string& language,
                                  size_t total)
{
    const std::string size = std::to_string(total);
    const size_t l = check.find(language);
    const size_t s = check.find(size);
    return l != std::string::npos && s != std::string::npos && s == l + 3;
}

void KivUpdater::demoFinished()
{
    KivGame* game = _game;
    const std::string check(m_demoFiles[3].begin(), m_demoFiles[3].end());
    // A failed file counts as 0 bytes. Files of 3000, 20 and 400 bytes need 3420 in the check
    // text; if the title is lost the sum is 3400 and the set is refused.
    const size_t total = m_demoFiles[0].size() + m_demoFiles[1].size() + m_demoFiles[2].size();
    // The icon must be a picture too: nothing is kept of a set that is not.
    SKivPicture icon;
    const bool iconReads =
        m_demoOk[0] && decodeKivPicture(m_demoFiles[0].data(), m_demoFiles[0].size(), icon);
    if (m_demoOk[3] && demoCheckAccepts(check, KIV::s_kivDataLang, total) && iconReads) {
        gameLog("Data icon, title and description are OK\n");
        char names[3][64];
        std::snprintf(names[0], 64, "%s_icon.png", game->m_demoCode);
        std::snprintf(names[1], 64, "%s_gametitle_%s.txt", game->m_demoCode, KIV::s_kivDataLang);
        std::snprintf(names[2], 64, "%s_gamedescription_%s.txt", game->m_demoCode,
                      KIV::s_kivDataLang);
        static const char* const failedDownload[2] = {"Update demo Icon failed download!",
                                                      "Update demo title failed download!"};
        static const char* const failedSave[2] = {"Update demo Icon failed save!",
                                                  "Update demo title failed save!"};
        for (int i = 0; i < 3; ++i) {
            if (!m_demoOk[i]) {
                if (i < 2)
                    gameLog("%s\n", failedDownload[i]);
                continue;
            }
            if (!writeDocumentsFile(names[i], m_demoFiles[i].data(), m_demoFiles[i].size()) &&
                i < 2)
                gameLog("%s\n", failedSave[i]);
        }
        // The record shows what was saved at once.
        game->loadDemoTexts();
        // State 1 needs the description to have arrived; otherwise the game gets 3, as after a
        // refusal.
        game->m_demoState = m_demoOk[2] ? 1 : 3;
    } else {
        if (m_demoOk[3] && demoCheckAccepts(check, KIV::s_kivDataLang, total))
            gameLog("promotion: the free edition's icon of %s is no picture\n", game->m_demoCode);
        else if (m_demoOk[3] && check.find(KIV::s_kivDataLang) != std::string::npos &&
                 check.find(std::to_string(total)) != std::string::npos)
            gameLog("Bad checksum: icon, title or description download error\n");
        // Not tried again while the promotion is open.
        game->m_demoState = 3;
    }
    for (std::vector<uint8_t>& file : m_demoFiles)
        file.clear();
    // The busy flag falls last, when the files and _game are already cleared for the next request.
    _game = nullptr;
    m_kiv->m_demoBusy.store(false, std::memory_order_release);
}

void KivUpdater::CancelConnection()
{
    m_fetch.cancel();
    m_demoFetch.cancel();
    // Dropping the job as well as aborting it means step finds nothing to take up, even if the
    // worker still finishes.
    if (m_packCheck) {
        m_packCheck->abort.store(true, std::memory_order_release);
        m_packCheck.reset();
    }
    if (_game) {
        _game = nullptr;
        m_kiv->m_demoBusy.store(false, std::memory_order_release);
    }
    // State 3 covers the check as well as the transfer, so both end in -1. States 0 and 2 have
    // nothing running on the main channel and stay as they are.
    if (state == 1 || state == 3) {
        trace(1, "Aborting download\n");
        state = -1;
    }
}
