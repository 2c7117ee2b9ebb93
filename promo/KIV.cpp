#include "promo/KIV.h"

#include <chrono>
#include <climits>
#include <clocale>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <strings.h>
#include <thread>

#include "engine/gui/IGUIEnvironment.h"
#include "engine/os.h"
#include "engine/video/CByteCursor.h"
#include "game/core/GameLog.h"
#include "game/core/ShareLink.h"
#include "platform/OpenURL.h"
#include "platform/UprightView.h"
#include "platform/gl/GLDispatch.h"
#include "promo/KivConfigFile.h"
#include "promo/KivFetch.h"
#include "promo/KivFiles.h"
#include "promo/KivGame.h"
#include "promo/KivLinkGrabber.h"
#include "promo/KivMath.h"
#include "promo/KivNetwork.h"
#include "promo/KivPoints.h"
#include "promo/KivTabButton.h"
#include "promo/KivTexture.h"
#include "promo/KivUpdater.h"
#include "promo/KivcStr.h"

using platform::gl;

KIV* KIV::s_kivInstance = nullptr;
char KIV::s_kivDataGame[5] = {};
char KIV::s_kivDataVersion[6] = {};
char KIV::s_kivDataLang[3] = {};
char KIV::s_kivDataLocale[3] = {};
signed char KIV::s_kivDataLangs = 0;
std::string KIV::s_mainGameShortTitle;

namespace
{

// The engine's real time, which a headless run steps one frame at a time.
double steadySeconds()
{
    return viz::os::Timer::getRealTime() / 1000.0;
}

KIV::Clock s_clock = steadySeconds;

// The screenshot workers running now, by job: the program's end stops them
// and waits for them.
struct SShotWorkers
{
    std::mutex mutex;
    std::condition_variable ended;
    std::set<SKivShotJob*> jobs;
};

SShotWorkers& shotWorkers()
{
    static SShotWorkers workers;
    return workers;
}

void runShotsDetached(std::shared_ptr<SKivShotJob> job)
{
    KIV::runShotWorker(std::move(job), KivGame::runShotJob);
}

KIV::ShotRunner s_shotRunner = runShotsDetached;

//! The tab showing a view id (tab order: BS, FY, WN, catalogue, review).
int tabOfView(int viewId)
{
    static const int Tabs[5] = {0, 2, 3, 4, 1};
    return viewId >= 0 && viewId < 5 ? Tabs[viewId] : 0;
}

//! The links' category of a carousel page's view id; null for the others.
const char* categoryOfView(int viewId)
{
    return viewId == 1 ? "WN" : viewId == 0 ? "BS" : viewId == 4 ? "FY" : nullptr;
}

// The game's capabilities saved around the promotion, and which extension
// (if any) each needs; client-side arrays are the ones glEnableClientState sets.
struct SCapability
{
    GLenum cap;
    bool clientState;
    const char* extension;
};

const SCapability Capabilities[44] = {
    {GL_ALPHA_TEST, false, nullptr},
    {GL_BLEND, false, nullptr},
    {GL_CLIP_PLANE0, false, nullptr},
    {GL_CLIP_PLANE1, false, nullptr},
    {GL_CLIP_PLANE2, false, nullptr},
    {GL_CLIP_PLANE3, false, nullptr},
    {GL_CLIP_PLANE4, false, nullptr},
    {GL_CLIP_PLANE5, false, nullptr},
    {GL_COLOR_ARRAY, true, nullptr},
    {GL_COLOR_LOGIC_OP, false, nullptr},
    {GL_COLOR_MATERIAL, false, nullptr},
    {GL_CULL_FACE, false, nullptr},
    {GL_DEPTH_TEST, false, nullptr},
    {GL_DITHER, false, nullptr},
    {GL_FOG, false, nullptr},
    {GL_LIGHT0, false, nullptr},
    {GL_LIGHT1, false, nullptr},
    {GL_LIGHT2, false, nullptr},
    {GL_LIGHT3, false, nullptr},
    {GL_LIGHT4, false, nullptr},
    {GL_LIGHT5, false, nullptr},
    {GL_LIGHT6, false, nullptr},
    {GL_LIGHT7, false, nullptr},
    {GL_LIGHTING, false, nullptr},
    {GL_LINE_SMOOTH, false, nullptr},
    {GL_MATRIX_PALETTE_OES, false, "GL_OES_matrix_palette"},
    {GL_MATRIX_INDEX_ARRAY_OES, true, "GL_OES_matrix_palette"},
    {GL_MULTISAMPLE, false, nullptr},
    {GL_NORMAL_ARRAY, true, nullptr},
    {GL_NORMALIZE, false, nullptr},
    {GL_POINT_SIZE_ARRAY_OES, true, "GL_OES_point_size_array"},
    {GL_POINT_SMOOTH, false, nullptr},
    {GL_POINT_SPRITE_OES, false, "GL_OES_point_sprite"},
    {GL_POLYGON_OFFSET_FILL, false, nullptr},
    {GL_RESCALE_NORMAL, false, nullptr},
    {GL_SAMPLE_ALPHA_TO_COVERAGE, false, nullptr},
    {GL_SAMPLE_ALPHA_TO_ONE, false, nullptr},
    {GL_SAMPLE_COVERAGE, false, nullptr},
    {GL_SCISSOR_TEST, false, nullptr},
    {GL_STENCIL_TEST, false, nullptr},
    {GL_TEXTURE_2D, false, nullptr},
    {GL_TEXTURE_COORD_ARRAY, true, nullptr},
    {GL_WEIGHT_ARRAY_OES, true, "GL_OES_matrix_palette"},
    {GL_VERTEX_ARRAY, true, nullptr},
};

bool hasExtension(const char* extensions, const char* name)
{
    if (!extensions)
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        const bool starts = at == extensions || at[-1] == ' ';
        if (starts && (at[length] == ' ' || at[length] == 0))
            return true;
    }
    return false;
}

void setCapability(const SCapability& c, bool on)
{
    if (c.clientState)
        on ? gl.glEnableClientState(c.cap) : gl.glDisableClientState(c.cap);
    else
        on ? gl.glEnable(c.cap) : gl.glDisable(c.cap);
}

void sortByName(KivGame** games, int count)
{
    for (int i = 1; i < count; ++i) {
        for (int j = 0; j < i; ++j) {
            if (games[i]->m_name < games[j]->m_name)
                std::swap(games[i], games[j]);
        }
    }
}

} // namespace

void KIV::setClock(Clock clock)
{
    s_clock = clock ? clock : steadySeconds;
}

void KIV::setShotRunner(ShotRunner runner)
{
    s_shotRunner = runner ? runner : runShotsDetached;
}

void KIV::startShotJob(std::shared_ptr<SKivShotJob> job)
{
    s_shotRunner(std::move(job));
}

void KIV::runShotWorker(std::shared_ptr<SKivShotJob> job, void (*work)(SKivShotJob&))
{
    SShotWorkers& workers = shotWorkers();
    {
        const std::lock_guard<std::mutex> lock(workers.mutex);
        workers.jobs.insert(job.get());
    }
    std::thread([job, work]() mutable {
        work(*job);
        job->done.store(true, std::memory_order_release);
        SShotWorkers& all = shotWorkers();
        const std::lock_guard<std::mutex> lock(all.mutex);
        all.jobs.erase(job.get());
        // The job may be the last reference: it goes before the worker
        // counts as ended.
        job.reset();
        all.ended.notify_all();
    }).detach();
}

int KIV::shotWorkersRunning()
{
    SShotWorkers& workers = shotWorkers();
    const std::lock_guard<std::mutex> lock(workers.mutex);
    return int(workers.jobs.size());
}

bool KIV::endShotWorkers(double seconds)
{
    SShotWorkers& workers = shotWorkers();
    std::unique_lock<std::mutex> lock(workers.mutex);
    // A job stops between its pictures; the ones still wanted are not any more.
    for (SKivShotJob* job : workers.jobs)
        job->abort.store(true, std::memory_order_release);
    if (workers.ended.wait_for(lock, std::chrono::duration<double>(seconds),
                               [&workers] { return workers.jobs.empty(); }))
        return true;
    gameLog("promotion: %d screenshot workers still run\n", int(workers.jobs.size()));
    return false;
}

void KIV::endProcess(int status)
{
    // A worker counted as ended has let go of everything shared.
    if (shotWorkersRunning() == 0)
        std::exit(status);
    // Everything is saved by now; a worker still running is simply dropped.
    std::fflush(nullptr);
    std::quick_exit(status);
}

double KIV::now()
{
    return s_clock();
}

KIV::KIV(int language) : m_language(language)
{
    s_kivInstance = this;
    if (documentsFileExists("dateI")) {
        m_countdown = -2;
        setState(-1);
    } else {
        gameLog("ERROR: Make sure you have called 'KivSendGameInfo' from a KivSendInfo object\n");
    }
}

KIV::~KIV()
{
    trace(256, "KIV Destructor!\n");
    // The pages go first: they reach the models below.
    for (std::vector<KivPageElement*>& stack : m_stacks) {
        for (KivPageElement* page : stack)
            page->detach();
    }
    for (KivPageElement* page : {m_gameInfoElement, m_tabBarElement}) {
        if (page)
            page->detach();
    }
    m_gui.reset();
    // A screenshot worker keeps its job alive and finds it unwanted.
    if (m_shotJob)
        m_shotJob->abort.store(true, std::memory_order_release);
    m_shotJob.reset();
    for (const SPackCheck& check : m_packChecks)
        check.job->abort.store(true, std::memory_order_release);
    m_packChecks.clear();
    if (m_updater)
        m_updater->CancelConnection();
    m_updater.reset();
    m_linkGrabber.reset();
    KivGame::FreePackIndex();
    for (KivGame*& game : m_games) {
        delete game;
        game = nullptr;
    }
    for (KivTexture* texture : m_windowImages)
        delete texture;
    for (KivTexture* texture : m_languageTexture)
        delete texture;
    KivcStr::Free();
    if (s_kivInstance == this)
        s_kivInstance = nullptr;
}

void KIV::setState(int state)
{
    if (state == 6) {
        m_tabBar.setEnabled(true);
        m_windowInteraction = true;
        m_page.enableBackButton();
    }
    m_stateStartTime = now();
    m_step = 0;
    m_state = state;
}

bool KIV::MustRender() const
{
    // The screens are not built over the carousel here, so every frame paints.
    return true;
}

int KIV::carouselSlot() const
{
    switch (m_currentTabId) {
    case 1:
        return 0;
    case 0:
        return 1;
    case 4:
        return 2;
    default:
        return -1;
    }
}

KivGame** KIV::GetGameList(int* count)
{
    int list = 4;
    switch (m_currentTabId) {
    case 4:
        list = 0;
        break;
    case 0:
        list = 1;
        break;
    case 1:
        list = 2;
        break;
    case 2:
        list = 3;
        break;
    default:
        break;
    }
    if (count)
        *count = m_listCounts[list];
    return m_lists[list];
}

int KIV::GetGameIndex() const
{
    const int slot = carouselSlot();
    return slot < 0 ? 0 : m_selectedCover[slot];
}

void KIV::update()
{
    if (m_countdown >= 0)
        --m_countdown;
    switch (m_state) {
    case -1:
        if (m_step == 1) {
            m_drag = 0;
            m_frameCounter = 0;
            m_dragging = false;
            m_frameTime = now();
            m_updater.reset(new KivUpdater(this));
            m_linkGrabber.reset(new KivLinkGrabber);
        } else if (m_step == 2) {
            InitKivData();
        } else if (m_step == 3) {
            loadWindow();
            for (KivGame*& game : m_games)
                game = new KivGame;
            KivcStr::AllocStringBuffers();
            KivcStr::LoadTexts(m_language);
            m_reviewPage.reset(new KivReviewPage);
            if (!m_font.loadSize(kKivBodyFontSize))
                gameLog("promotion: no font; the pages show no text\n");
            for (int points : kKivFontSizes) {
                if (points != kKivBodyFontSize && !m_sizedFonts[points].loadSize(points))
                    m_sizedFonts.erase(points);
            }
            m_font.setSizes(&m_sizedFonts, kKivBodyFontSize);
            m_tabBar.setIcons(m_tabIcons);
            m_tabBar.setFont(&m_font);
            m_tabsBuilt = true;
            buildGui();
            m_page.hide();
            paintBackground();
            m_windowInteraction = false;
            m_linkGrabber->pokeConnectivity();
            setState(4);
            return;
        }
        ++m_step;
        return;
    case 4:
        if (m_linkGrabber->currentStatus() != 3) {
            m_updater->initAndDownloadConfig();
            setState(5);
        }
        return;
    case 5: {
        const int updater = m_updater->getState();
        if (updater == 2 || updater == -1 ||
            ((updater == 0 || updater == 1) && now() - m_stateStartTime >= kivWait(16)))
            setState(2);
        return;
    }
    case 2:
        if (m_step == 0) {
            m_step = 1;
            return;
        }
        if (m_step == 1) {
            readData();
            m_step = 2;
        }
        // The saved packs are checked on workers: the page waits, its
        // spinner turning and its back button working.
        for (const SPackCheck& check : m_packChecks) {
            if (!check.job->done.load(std::memory_order_acquire))
                return;
        }
        finishReading();
        return;
    case 3:
        rebuildLists();
        return;
    case 6:
    case 7:
        browse();
        return;
    case 8: {
        const int status = m_linkGrabber->currentStatus();
        bool failed = status == -1 || status == 0;
        if (status == 2 && !m_linkAllowed) {
            // The browser opens beside the game: the page goes on taking
            // touches. An answer that is no web address is the link's failure.
            failed = !platform::openURL(m_linkGrabber->getFinalLink());
            if (failed)
                gameLog("refused to open the promotion link\n");
        } else if (!failed) {
            return;
        }
        setState(m_previousState);
        m_gameInfo.stopLoadingAnimation();
        if (failed)
            alert("", KivcStr::GetNSString(m_linkErrorTextId).c_str(),
                  KivcStr::GetNSString(19).c_str());
        m_linkAllowed = true;
        m_windowInteraction = true;
        return;
    }
    default:
        return;
    }
}

void KIV::buildLists()
{
    MakeListOfGamesAccordingToPrio(m_games, m_gameCount, m_lists[2], &m_listCounts[2], 1, true, 0);
    MakeListOfGamesAccordingToPrio(m_games, m_gameCount, m_lists[1], &m_listCounts[1], 2, false, 1);
    MakeListOfGamesAccordingToPrio(m_games, m_gameCount, m_lists[0], &m_listCounts[0], 3, true, 2);
    MakeListOfGamesAccordingToPrio(m_games, m_gameCount, m_lists[3], &m_listCounts[3], 0, false,
                                   -1);
    MakeListOfGamesAccordingToPrio(m_games, m_gameCount, m_lists[4], &m_listCounts[4], 0, false,
                                   -1);
}

void KIV::readData()
{
    ReadConfig();
    setPriceUpdatedValues();
    KivGame::ReadPackIndex();
    UnpackDemoFiles();
    refuseSharedFileNames();
    m_packChecks.clear();
    for (int i = 0; i < m_gameCount; ++i) {
        if (std::shared_ptr<SKivShotJob> job = m_games[i]->makePackCheckJob()) {
            m_packChecks.push_back({m_games[i], job});
            s_shotRunner(job);
        }
    }
}

void KIV::refuseSharedFileNames()
{
    // Each would overwrite the other's pack at every download.
    for (int i = 0; i < m_gameCount; ++i) {
        for (int j = i + 1; j < m_gameCount; ++j) {
            KivGame* a = m_games[i];
            KivGame* b = m_games[j];
            if (!a->m_fileName[0] || strcasecmp(a->m_fileName, b->m_fileName) != 0 ||
                strcasecmp(a->m_md5, b->m_md5) == 0)
                continue;
            gameLog("promotion: %s and %s claim the pack %s with other digests; neither is read\n",
                    a->m_code, b->m_code, a->m_fileName);
            a->m_fileNameShared = b->m_fileNameShared = true;
        }
    }
}

void KIV::finishReading()
{
    for (int i = 0; i < m_gameCount; ++i) {
        std::shared_ptr<const SKivShotJob> checked;
        for (const SPackCheck& check : m_packChecks) {
            if (check.game == m_games[i])
                checked = check.job;
        }
        m_games[i]->CheckForStatus(checked);
        m_games[i]->LoadRes();
    }
    m_packChecks.clear();
    // The badge counts what the catalogue shows: the statuses come first.
    savePricesStates();
    s_mainGameShortTitle = KivGame::getMainShortTitle();
    sortByName(m_games, m_gameCount);
    buildLists();
    sortByName(m_lists[4], m_listCounts[4]);
    m_catalog.loadIconList(m_lists[3], m_listCounts[3]);
    loadData();
    setState(6);
    m_windowInteraction = true;
    m_page.show();
}

void KIV::rebuildLists()
{
    // The fetches keep the records' statuses: only what came in is read.
    for (int i = 0; i < m_gameCount; ++i)
        m_games[i]->LoadRes();
    buildLists();
    InitCoverStartPositions();
    sortByName(m_lists[4], m_listCounts[4]);
    savePricesStates();
    m_catalog.loadIconList(m_lists[3], m_listCounts[3]);
    setState(6);
    m_shownShotIndex.store(-1, std::memory_order_release);
    // A fetched pack may rename its game.
    ++m_pageGeneration;
}

void KIV::browse()
{
    const int phase = m_downloadPhase.load(std::memory_order_acquire);
    if (phase == 1 || phase == 4) {
        if (m_reinitCount.load(std::memory_order_acquire) > 0) {
            m_reinitCount = 0;
            setState(3);
        }
        m_downloadPhase.store(-1, std::memory_order_release);
        return;
    }
    if (m_rebuildWanted.exchange(false, std::memory_order_acq_rel)) {
        m_reinitCount = 0;
        setState(3);
        return;
    }
    if (m_updater && m_updater->getState() == 2 &&
        (m_updater->iswifiAvailable() || m_updater->isEDGEAvailable())) {
        for (int i = 0; i < m_gameCount; ++i) {
            KivGame* game = m_games[i];
            if (!game->m_available && !game->m_downloadRefused && !game->m_fetched) {
                m_updater->UpdateGame(game);
                return;
            }
        }
        // A pack of its own of another version shows until the new one is in.
        for (int i = 0; i < m_gameCount; ++i) {
            KivGame* game = m_games[i];
            if (game->m_packIndex < 0 && !game->m_upToDate && !game->m_downloadRefused &&
                !game->m_fetched) {
                m_updater->UpdateGame(game);
                return;
            }
        }
        if (!m_demoBusy.load(std::memory_order_acquire)) {
            for (int i = 0; i < m_gameCount; ++i) {
                if (m_games[i]->hasDemo() && m_games[i]->m_demoState == 2) {
                    m_games[i]->m_demoState = 3;
                    m_demoBusy.store(true, std::memory_order_release);
                    m_updater->DownloadDemoFiles(m_games[i]);
                    return;
                }
            }
        }
        if (phase == 0)
            m_downloadPhase = m_reinitCount > 0 ? 1 : 4;
        else if (phase == 3)
            m_downloadPhase = 4;
    }
    if (m_shotJob && m_shotJob->done.load(std::memory_order_acquire))
        finishScreenshots();
    if (m_reviewPage) {
        // The tabs wait while a review is being sent.
        m_reviewPage->update();
        m_tabBar.setEnabled(!m_reviewPage->sender().posting());
    }
    const bool loading = m_shotsLoading.load(std::memory_order_acquire);
    const int slot = carouselSlot();
    if (m_currentTabId != m_previousTabId) {
        m_previousTabId = m_currentTabId;
        // A page coming on screen pops the pages pushed on every tab.
        popToRoots();
        // Its covers stand in their places at once, the selected one in the
        // middle under its texts, also while a load runs.
        InitCoverStartPositions();
        // Every page coming on screen puts the catalogue back on its left list.
        m_catalog.setLeftSelected();
        // A load under way ends first.
        m_loadWanted = slot < 0 ? 0 : m_selectedCover[slot];
    }
    if (m_loadWanted >= 0 && !loading) {
        m_wantedShotIndex = m_loadWanted;
        m_loadWanted = -1;
        LoadScreenshots();
    } else if (!loading && slot >= 0 &&
               m_selectedCover[slot] != m_shownShotIndex.load(std::memory_order_acquire)) {
        m_wantedShotIndex = m_selectedCover[slot];
        LoadScreenshots();
    }
    if (m_shotsReady.load(std::memory_order_acquire)) {
        m_shownGame = m_wantedGame;
        m_page.setGame(m_shownGame, now());
        ++m_pageGeneration;
        m_shotsReady.store(false, std::memory_order_release);
    }
    // Another game in the middle (the lists rebuilt while screenshots
    // loaded): the page's screenshots wait for its own.
    if (slot >= 0 && !m_page.isLoading() && m_page.currentGame() != selectedGame())
        m_page.grayScreen();
    if (!m_dragging)
        m_drag = float(int(blendDif(m_drag, 0)));
    if (m_state == 7 && slot >= 0 && !m_coverPositions.empty()) {
        const int x = int(m_coverPositions[2 * size_t(m_selectedCover[slot])]);
        if (x >= -9 && x <= 9 && !m_dragging) {
            m_drag = 0;
            m_dragging = false;
            setState(6);
        }
    }
    animateCovers();
}

void KIV::LoadScreenshots()
{
    m_shotsLoading.store(true, std::memory_order_release);
    m_shownGame = nullptr;
    m_page.grayScreen();
    int count = 0;
    KivGame** list = GetGameList(&count);
    KivGame* game =
        m_wantedShotIndex >= 0 && m_wantedShotIndex < count ? list[m_wantedShotIndex] : nullptr;
    m_wantedGame = game;
    m_shotJob = game ? game->makeShotJob() : nullptr;
    if (!m_shotJob) {
        // Nothing to read (no game, or its screenshots are in memory).
        m_shotJob = std::make_shared<SKivShotJob>();
        m_shotJob->done.store(true, std::memory_order_release);
        return;
    }
    s_shotRunner(m_shotJob);
}

bool KIV::isSelectedCover(const KivGame* game)
{
    for (int slot = 0; slot < 3; ++slot) {
        static const int Lists[3] = {2, 1, 0};
        const int list = Lists[slot];
        const int selected = m_selectedCover[slot];
        if (selected >= 0 && selected < m_listCounts[list] && m_lists[list][selected] == game)
            return true;
    }
    return false;
}

void KIV::finishScreenshots()
{
    const std::shared_ptr<SKivShotJob> job = std::move(m_shotJob);
    KivGame* game = m_wantedGame;
    // The lists may have been rebuilt (a pack arrived) or the tab changed
    // while the worker ran: a game no longer at its place is not shown, and
    // the next frame loads the one that is.
    int count = 0;
    KivGame** list = GetGameList(&count);
    const bool current =
        (m_wantedShotIndex >= 0 && m_wantedShotIndex < count ? list[m_wantedShotIndex] : nullptr) ==
        game;
    if (game) {
        if (game->takeScreenshots(*job) && m_gameInfo.shown() && m_gameInfo.game() == game)
            m_gameInfo.screenshotChanged();
        for (int i = 0; i < m_gameCount; ++i) {
            if (m_games[i] != game && !keepsScreenshots(m_games[i]))
                m_games[i]->ReleaseScreenshots();
        }
    }
    if (current) {
        if (game)
            m_shownShotIndex.store(m_wantedShotIndex, std::memory_order_release);
        m_shotsReady.store(true, std::memory_order_release);
    } else {
        m_shownShotIndex.store(-1, std::memory_order_release);
    }
    m_shotsLoading.store(false, std::memory_order_release);
    if (m_countdown == -2)
        m_countdown = 45;
}

void KIV::FreeScreenshots()
{
    for (int i = 0; i < m_gameCount; ++i) {
        if (!keepsScreenshots(m_games[i]))
            m_games[i]->ReleaseScreenshots();
    }
}

bool KIV::keepsScreenshots(const KivGame* game)
{
    // The open information page draws its game's first screenshot.
    return isSelectedCover(game) || (m_gameInfo.shown() && m_gameInfo.game() == game);
}

void KIV::animateCovers()
{
    const int slot = carouselSlot();
    if (slot < 0 || m_coverPositions.empty())
        return;
    int count = 0;
    GetGameList(&count);
    const int selected = m_selectedCover[slot];
    for (int i = 0; i < count; ++i) {
        const size_t at = size_t(i);
        const float targetX = coverTargetX(i, selected, m_drag);
        const float targetAngle = i == selected ? 0.0f : i < selected ? 55.0f : -55.0f;
        const float targetScale = i == selected ? 1.3f : 1.0f;
        m_coverPositions[2 * at] -= blendDif(m_coverPositions[2 * at], targetX);
        m_coverPositions[2 * at + 1] = 0;
        m_coverAngles[at] -= blendDif(m_coverAngles[at], targetAngle);
        m_coverScales[at] -= blendDif(m_coverScales[at], targetScale);
        m_coverAlphas[at] =
            parabolic(float(std::abs(int(m_coverPositions[2 * at]))) - 60, 480, 1, 0);
    }
}

void KIV::InitCoverStartPositions()
{
    const int slot = carouselSlot();
    if (m_coverPositions.empty())
        return;
    int count = 0;
    GetGameList(&count);
    const int selected = slot < 0 ? 0 : m_selectedCover[slot];
    for (int i = 0; i < count; ++i) {
        const size_t at = size_t(i);
        const float x = coverTargetX(i, selected, 0);
        m_coverPositions[2 * at] = x;
        m_coverPositions[2 * at + 1] = 0;
        m_coverAngles[at] = i == selected ? 0.0f : i < selected ? 55.0f : -55.0f;
        m_coverScales[at] = i == selected ? 1.3f : 1.0f;
        m_coverAlphas[at] = parabolic(float(std::abs(int(x))), 480, 1, 0);
    }
}

void KIV::MakeListOfGamesAccordingToPrio(KivGame** games, int count, KivGame** out, int* outCount,
                                         int slot, bool centred, int listIndex)
{
    std::vector<KivGame*> gathered;
    for (int i = 0; i < count; ++i) {
        out[i] = nullptr;
        if (games[i] && games[i]->GetPriority(slot) >= 1)
            gathered.push_back(games[i]);
    }
    const int total = int(gathered.size());
    *outCount = total;
    for (int k = 0; k < total; ++k) {
        int best = 1048575;
        size_t bestAt = 0;
        for (size_t j = 0; j < gathered.size(); ++j) {
            if (gathered[j]->GetPriority(slot) < best) {
                best = gathered[j]->GetPriority(slot);
                bestAt = j;
            }
        }
        KivGame* game = gathered[bestAt];
        gathered.erase(gathered.begin() + long(bestAt));
        int position = k;
        if (centred) {
            const int t = (k + 1) / 2;
            position = total / 2 + (k % 2 == 0 ? t : -t);
        }
        if (position >= 0 && position < total)
            out[position] = game;
    }
    if (listIndex != -1) {
        m_selectedCover[listIndex] = total / 2;
        if (listIndex == 1)
            m_selectedCover[listIndex] = 0;
    }
}

bool KIV::InitKivData()
{
    std::vector<uint8_t> bytes;
    SKivData data;
    if (!readKivFile("kivdata", bytes, kKivBufferSize) ||
        !parseKivData(bytes.data(), bytes.size(), data))
        return false;
    std::memcpy(s_kivDataGame, data.game, sizeof s_kivDataGame);
    std::memcpy(s_kivDataVersion, data.version, sizeof s_kivDataVersion);
    s_kivDataLangs = static_cast<signed char>(data.languageCount);
    const std::string lang = m_language >= 0 && size_t(m_language) < data.languages.size()
                                 ? data.languages[size_t(m_language)]
                                 : "en";
    std::snprintf(s_kivDataLang, sizeof s_kivDataLang, "%s", lang.c_str());
    const std::string country = localeCountry();
    std::snprintf(s_kivDataLocale, sizeof s_kivDataLocale, "%s",
                  country.size() == 2 ? country.c_str() : "XX");
    return true;
}

void KIV::ReadConfig()
{
    char name[64];
    std::snprintf(name, sizeof name, "KIVCFG_%s_%s", s_kivDataLang, s_kivDataLocale);
    // A saved configuration that does not read counts as absent.
    std::vector<SKivConfigGame> records;
    const bool packaged = !fileExists(name) || !readKivConfig(name, records);
    if (packaged) {
        std::snprintf(name, sizeof name, "KivConfig");
        readKivConfig(name, records);
    }
    trace(32, "Opened pack: %s\n", name);
    m_gameCount = int(records.size());
    trace(32, "Loading %d games from %s\n", m_gameCount, name);
    for (int i = 0; i < m_gameCount; ++i) {
        const SKivConfigGame& record = records[size_t(i)];
        KivGame* game = m_games[i];
        game->SetCode(record.code);
        game->SetDemoCode(record.demoCode);
        for (int p = 0; p < 4; ++p)
            game->SetPriority(record.priorities[p], p);
        int* numbers[4] = {&game->m_reviewCount, &game->m_rating, &game->m_freeReviewCount,
                           &game->m_freeRating};
        for (int b = 0; b < 4; ++b) {
            const KivPairs pairs = parseKivBlock(record.blocks[b].data(), record.blocks[b].size());
            const std::string* value = findKivPair(pairs, s_kivDataLocale);
            *numbers[b] = value ? std::atoi(value->c_str()) : 0;
        }
        std::string* texts[2] = {&game->m_freePrice, &game->m_price};
        for (int b = 4; b < 6; ++b) {
            const KivPairs pairs = parseKivBlock(record.blocks[b].data(), record.blocks[b].size());
            const std::string* value = findKivPair(pairs, s_kivDataLocale);
            *texts[b - 4] = value ? *value : std::string();
        }
        bool noNumbers = true;
        for (int b = 0; b < 4; ++b)
            noNumbers = noNumbers && record.blocks[b].empty();
        game->m_noRating = packaged || noNumbers;
        if (packaged)
            game->m_reviewCount = game->m_rating = 0;
        game->m_newPrice = false;
        game->SetMD5(record.md5);
        game->SetURL(record.url);
        game->SetFileName(record.fileName);
    }
}

void KIV::setPriceUpdatedValues()
{
    char name[64];
    std::snprintf(name, sizeof name, "KIVCFG_%s_%s_old", s_kivDataLang, s_kivDataLocale);
    // As in ReadConfig, a saved configuration that does not read is absent.
    std::vector<SKivConfigGame> records;
    if (!fileExists(name) || !readKivConfig(name, records))
        readKivConfig("KivConfig", records);
    for (const SKivConfigGame& record : records) {
        const KivPairs pairs = parseKivBlock(record.blocks[5].data(), record.blocks[5].size());
        if (!findKivPair(pairs, s_kivDataLocale))
            continue;
        for (int i = 0; i < m_gameCount; ++i) {
            if (std::strcmp(m_games[i]->m_code, record.code) == 0)
                m_games[i]->m_newPrice = false;
        }
    }
}

void KIV::savePricesStates()
{
    m_badgeCount = 0;
    std::string text;
    for (int i = 0; i < m_gameCount; ++i) {
        KivGame* game = m_games[i];
        text += game->m_code;
        text += game->m_newPrice ? '1' : '0';
        // Only a game the catalogue lists counts on its badge.
        const bool listed = game->GetPriority(0) >= 1;
        if (game->m_newPrice && listed)
            ++m_badgeCount;
        char marker[64];
        std::snprintf(marker, sizeof marker, "%s_%s_save", game->m_code, s_kivDataLang);
        game->m_isNew = isSafeKivFileName(marker) && documentsFileExists(marker);
        if (game->m_isNew && listed)
            ++m_badgeCount;
    }
    char name[64];
    std::snprintf(name, sizeof name, "priceUpdate_%s_%s", s_kivDataLang, s_kivDataLocale);
    writeDocumentsFile(name, text.data(), text.size());
}

void KIV::UnpackDemoFiles()
{
    if (documentsFileExists("first_run"))
        return;
    std::vector<uint8_t> bytes;
    if (readKivFile("demodata", bytes, 64 * kKivBufferSize)) {
        parseKivDemoData(bytes.data(), bytes.size(), s_kivDataLangs,
                         [](const std::string& name, const uint8_t* data, size_t size) {
                             if (isSafeKivFileName(name.c_str()))
                                 writeDocumentsFile(name.c_str(), data, size);
                             else
                                 gameLog("demodata: refused file name\n");
                             return true;
                         });
    }
    writeDocumentsFile("first_run", "peace", 5);
}

void KIV::loadWindow()
{
    std::vector<uint8_t> bytes;
    if (!readKivFile("window", bytes, 64 * kKivBufferSize))
        return;
    viz::video::CByteCursor in(bytes.data(), bytes.size());
    // The artwork blobs, then two per language.
    const int total = EKW_COUNT + 2 * s_kivDataLangs;
    for (int i = 0; i < total; ++i) {
        uint32_t length;
        const uint8_t* blob;
        if (!in.readU32(length) || length > kKivBufferSize || !(blob = in.take(length))) {
            gameLog("window: blob %d is cut\n", i);
            break;
        }
        KivTexture** target = nullptr;
        if (i < EKW_COUNT)
            target = &m_windowImages[i];
        else if ((i - EKW_COUNT) / 2 == m_language)
            target = &m_languageTexture[(i - EKW_COUNT) % 2];
        if (target) {
            delete *target;
            *target = new KivTexture(blob, length, false, 0);
        }
    }
    m_backgroundTexture = m_windowImages[EKW_FRAME_PICTURE];
    static const int TabIcon[KivTabBar::kTabs] = {EKW_BS_TAB, EKW_FY_TAB, EKW_WN_TAB,
                                                  EKW_CATALOG_TAB, EKW_FEEDBACK_TAB};
    for (int tab = 0; tab < KivTabBar::kTabs; ++tab)
        m_tabIcons[tab] = m_windowImages[TabIcon[tab]];
}

void KIV::loadData()
{
    m_coverPositions.assign(200, 0);
    m_coverAngles.assign(100, 0);
    m_coverScales.assign(100, 0);
    m_coverAlphas.assign(100, 0);
    trace(8, "Allocating arrays\n");
    trace(8, "Loading error messages\n");
    trace(8, "Calculating cover startup positions\n");
    InitCoverStartPositions();
    trace(8, "Finished loading\n");
}

void KIV::setOrientation()
{
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glScalef(0.6f, 0.6f, 0.6f);
    gl.glTranslatef(0, -1.05f, 0);
    gl.glFrustumf(-160, 160, 240, -240, 410, 620);
    gl.glViewport(0, 0, 320, 480);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
}

void KIV::setOrientationOrtho()
{
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glOrthof(-160, 160, 240, -215, 410, 620);
    gl.glViewport(0, 0, 320, 480);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
}

void KIV::paintBackground()
{
    if (!m_backgroundTexture)
        return;
    setOrientationOrtho();
    m_backgroundTexture->paint(0, 25, 1, 1, 0, 1, 1, false);
}

void KIV::paintCover(int index)
{
    int count = 0;
    KivGame** list = GetGameList(&count);
    if (index < 0 || index >= count || !list[index] || !list[index]->GetSplash())
        return;
    const size_t at = size_t(index);
    const float fade = m_coverAlphas[at];
    const float clamped = fade < 0 ? 0 : fade > 1 ? 1 : fade;
    list[index]->GetSplash()->paint(m_coverPositions[2 * at], m_coverPositions[2 * at + 1], 1,
                                    m_coverScales[at], m_coverAngles[at], 0.8f + 0.2f * clamped,
                                    fade, true);
}

void KIV::paintCovers()
{
    const int slot = carouselSlot();
    int count = 0;
    GetGameList(&count);
    if (slot < 0 || count == 0 || m_coverPositions.empty())
        return;
    setOrientation();
    const int selected = m_selectedCover[slot];
    for (int i = 0; i < selected; ++i)
        paintCover(i);
    for (int i = count - 1; i > selected; --i)
        paintCover(i);
    paintCover(selected);
}

bool KIV::PaintKiv()
{
    if (!MustRender())
        return false;
    if (m_state == kNoState) {
        gameLog("promotion closed: no install date\n");
        return true;
    }
    if (m_state != -1 && m_tabsBuilt)
        m_currentTabId = m_tabBar.viewId();
    if (++m_frameCounter % 10 == 0)
        m_frameTime = now();
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glEnable(GL_TEXTURE_2D);
    setOrientation();
    // The promotion owns the frame: its requests take their step here.
    KivFetch::stepAll();
    if (m_updater)
        m_updater->step();
    update();
    setOrientationOrtho();
    if (m_state == 9) {
        if (m_step == 0) {
            m_windowInteraction = false;
            // Nothing under way outlives the closing.
            if (m_updater)
                m_updater->CancelConnection();
            if (m_linkGrabber)
                m_linkGrabber->cancel();
            if (m_reviewPage)
                m_reviewPage->sender().cancel();
        }
        paintBackground();
        if (++m_step >= 3)
            return true;
    } else if (m_state >= 2 && m_state <= 5) {
        paintBackground();
    } else if (m_state >= 6 && m_state <= 8) {
        // The catalogue and review pages show the frame picture only.
        const bool carousel = !gameInfoShown() && carouselSlot() >= 0;
        // Over the carousel the tab bar's strip is opaque: nothing under it
        // is painted.
        const bool underBar = carousel && m_tabBarElement && m_tabBarElement->isVisible();
        if (underBar) {
            gl.glEnable(GL_SCISSOR_TEST);
            gl.glScissor(0, KivTabBar::kHeight, 320, 480 - KivTabBar::kHeight);
        }
        paintBackground();
        if (carousel)
            paintCovers();
        if (underBar)
            gl.glDisable(GL_SCISSOR_TEST);
    }
    // The pages and the tab bar over the carousel.
    if (m_gui && m_state != 9) {
        showTopPages();
        m_gui->draw();
    }
    paintActivity();
    setOrientationOrtho();
    return false;
}

void KIV::paintActivity()
{
    // Shown while the views are built, the host awaited, the data read and
    // the lists rebuilt, and while a link opens (the game information page
    // has a spinner of its own).
    const bool shown = (m_state >= 2 && m_state <= 5) || (m_state == -1 && m_step > 0) ||
                       (m_state == 8 && !m_testMode && !gameInfoShown());
    if (!shown)
        return;
    // A large white spinner in the box (140, 260, 40, 40): eight dots round
    // its middle, the brightest one turning eight steps a second.
    beginPoints();
    const int lead = int(now() * 8) % 8;
    for (int i = 0; i < 8; ++i) {
        const float angle = float(i) * 0.785398f;
        const float shade = 0.25f + 0.75f * float((i - lead + 8) % 8) / 7.0f;
        fillRect(160 + 14 * std::cos(angle) - 3, 280 + 14 * std::sin(angle) - 3, 6, 6, shade, shade,
                 shade);
    }
}

void KIV::buildGui()
{
    using viz::core::rect;
    m_gui.reset(new KivGui);
    if (!m_gui->ready())
        return;
    viz::gui::IGUIElement* root = m_gui->root();
    const rect<viz::s32> page(0, 0, 320, 480 - KivTabBar::kHeight);
    for (int tab = 0; tab < KivTabBar::kTabs; ++tab) {
        const KivPageElement::E_PAGE kind = tab < 3    ? KivPageElement::EP_CAROUSEL
                                            : tab == 3 ? KivPageElement::EP_CATALOG
                                                       : KivPageElement::EP_REVIEW;
        KivPageElement* element = new KivPageElement(this, kind, root, page);
        element->drop();
        m_stacks[tab].push_back(element);
    }
    (new KivPageElement(this, KivPageElement::EP_CATALOG_TABLE, m_stacks[3].front(),
                        rect<viz::s32>(0, KivCatalog::kTableTop, 320,
                                       KivCatalog::kTableTop + KivCatalog::kTableHeight)))
        ->drop();
    if (m_reviewPage)
        m_reviewPage->attachInputs(m_stacks[4].front(), m_font);
    m_gameInfoElement = new KivPageElement(this, KivPageElement::EP_GAME_INFO, root, page);
    m_gameInfoElement->drop();
    m_gameInfoElement->setVisible(false);
    m_tabBarElement = new KivPageElement(this, KivPageElement::EP_TAB_BAR, root,
                                         rect<viz::s32>(0, 480 - KivTabBar::kHeight, 320, 480));
    m_tabBarElement->drop();
    // Five image buttons across the bar.
    const int width = 320 / KivTabBar::kTabs;
    for (int tab = 0; tab < KivTabBar::kTabs; ++tab)
        (new KivTabButton(&m_tabBar, tab, m_tabBarElement,
                          rect<viz::s32>(tab * width, 0, (tab + 1) * width, KivTabBar::kHeight)))
            ->drop();
    showTopPages();
}

void KIV::showTopPages()
{
    const int shown = tabOfView(m_currentTabId);
    for (int tab = 0; tab < KivTabBar::kTabs; ++tab) {
        for (KivPageElement* element : m_stacks[tab])
            element->setVisible(tab == shown && element == m_stacks[tab].back());
    }
    if (m_gameInfoElement && !gameInfoShown())
        m_gameInfoElement->setVisible(false);
}

void KIV::pushPage(KivPageElement* page)
{
    std::vector<KivPageElement*>& stack = m_stacks[tabOfView(m_currentTabId)];
    if (!m_gui || !page || stack.empty() || stack.back() == page)
        return;
    stack.push_back(page);
    showTopPages();
    // The new page takes what follows of the touch that pushed it.
    m_gui->environment()->setFocus(page);
}

void KIV::popPage()
{
    std::vector<KivPageElement*>& stack = m_stacks[tabOfView(m_currentTabId)];
    if (stack.size() > 1)
        stack.pop_back();
    showTopPages();
}

void KIV::popToRoots()
{
    m_gameInfo.popToPreviousView();
    for (std::vector<KivPageElement*>& stack : m_stacks) {
        if (stack.size() > 1)
            stack.resize(1);
    }
    if (m_gui)
        showTopPages();
}

void KIV::pagePaint(KivPageElement::E_PAGE page)
{
    if (page == KivPageElement::EP_TAB_BAR) {
        m_tabBar.paintBar();
        return;
    }
    if (page == KivPageElement::EP_CAROUSEL && waitingForHost()) {
        // The back button works from the first wait on.
        beginPoints();
        drawIn(m_windowImages[EKW_BACK_BUTTON], kKivBackButton, 1);
        return;
    }
    if (m_state < 6 || m_state > 8)
        return;
    beginPoints();
    switch (page) {
    case KivPageElement::EP_CAROUSEL:
        m_page.changeScreen(now());
        setPageTexts();
        m_page.paint(m_windowImages, m_currentTabId, m_font);
        break;
    case KivPageElement::EP_CATALOG:
        m_catalog.paintPage(m_windowImages, m_font);
        break;
    case KivPageElement::EP_CATALOG_TABLE:
        m_catalog.paintTable(m_windowImages, m_font);
        break;
    case KivPageElement::EP_REVIEW:
        if (m_reviewPage)
            m_reviewPage->paint(m_windowImages, m_font, m_lists[4], m_listCounts[4]);
        break;
    case KivPageElement::EP_GAME_INFO:
        m_gameInfo.paint(m_windowImages, m_font);
        break;
    default:
        break;
    }
}

void KIV::pagePaintOver(KivPageElement::E_PAGE page)
{
    if (page == KivPageElement::EP_TAB_BAR)
        m_tabBar.paintBadge(m_badgeCount);
}

bool KIV::pageGuiEvent(KivPageElement::E_PAGE page, const viz::SEvent& event)
{
    // The review form's inputs begin editing when they take the focus (which
    // they keep: the notice is not absorbed).
    if (page == KivPageElement::EP_REVIEW && m_reviewPage &&
        event.GUIEvent.EventType == viz::gui::EGET_ELEMENT_FOCUSED)
        m_reviewPage->inputFocused(event.GUIEvent.Caller);
    return false;
}

bool KIV::pageTouch(KivPageElement::E_PAGE page, const SKivTouch& touch)
{
    if (page == KivPageElement::EP_TAB_BAR)
        return m_tabBar.handleTouch(touch);
    const bool back = touch.phase == 3 && kKivBackButton.contains(touch.x, touch.y);
    // Back waits for nothing: while the host is awaited it closes the
    // promotion, while a link opens it drops the link and does what it
    // does on the page.
    if (back && waitingForHost()) {
        close();
        return true;
    }
    if (back && m_state == 8)
        dropLink();
    // While a link opens, the information page takes presses, so that its
    // back button's release counts.
    if (m_state == 8 && page == KivPageElement::EP_GAME_INFO && touch.phase == 0) {
        m_gameInfo.handleTouch(touch);
        return true;
    }
    if (m_state != 6 && m_state != 7)
        return false;
    switch (page) {
    case KivPageElement::EP_GAME_INFO:
        switch (m_gameInfo.handleTouch(touch)) {
        case KivGameInfo::EA_BUY:
            m_gameInfo.openBuyLink(m_testMode);
            break;
        case KivGameInfo::EA_VIDEO:
            m_gameInfo.openVideoLink(m_testMode);
            break;
        case KivGameInfo::EA_BACK:
            popPage();
            break;
        default:
            break;
        }
        return true;
    case KivPageElement::EP_REVIEW:
        // The form's back button waits for nothing either.
        if (m_reviewPage && m_reviewPage->handleTouch(touch, m_lists[4], m_listCounts[4])) {
            m_tabBar.select(0);
            setState(9);
        }
        return true;
    case KivPageElement::EP_CATALOG:
    case KivPageElement::EP_CATALOG_TABLE: {
        // The catalogue's back button does not wait for the countdown.
        if (back) {
            close();
            return true;
        }
        const int index = m_catalog.handleTouch(touch);
        if (index >= 0)
            pushGameInfo(index);
        return true;
    }
    case KivPageElement::EP_CAROUSEL:
        if (back) {
            quitZIZ();
            return true;
        }
        return carouselSlot() >= 0 && touchPage(touch);
    default:
        return false;
    }
}

bool KIV::testModeTap(const SKivTouch& touch)
{
    static const char code[] = "21222122";
    char kind = '3';
    if (int(touch.x - 50) <= 0 && int(touch.y - 350) >= 0)
        kind = '1';
    else if (int(touch.x - 270) >= 0 && int(touch.y - 350) > 49)
        kind = '2';
    if (m_testTapCount < 8 && kind == code[m_testTapCount])
        ++m_testTapCount;
    else
        m_testTapCount = 0;
    if (m_testTapCount > 7) {
        m_testMode = !m_testMode;
        alert("Cheat enabled", "Hold the buy button for 3 seconds before releasing to check links",
              KivcStr::GetNSString(19).c_str());
        return true;
    }
    return false;
}

void KIV::handleTouch(SKivTouch touch)
{
    if (touch.phase == 0)
        testModeTap(touch);
    if (m_gui) {
        showTopPages();
        if (m_gui->postTouch(touch))
            return;
    }
    if (m_state != 6 && m_state != 7)
        return;
    // Pages that stand over the carousel keep its touches.
    if (gameInfoShown() || carouselSlot() < 0)
        return;
    touchCarousel(touch);
}

bool KIV::handleKey(const viz::SEvent& event)
{
    if (!m_gui || event.EventType != viz::EET_KEY_INPUT_EVENT)
        return false;
    const bool taken = m_gui->postKey(event);
    if (m_reviewPage)
        m_reviewPage->pullInputs();
    return taken;
}

void KIV::alert(const char* title, const char* message, const char* button)
{
    if (m_gui)
        m_gui->alert(title, message, button);
    else
        showAlert(title, message, button);
}

void KIV::pushGameInfo(int index)
{
    if (index < 0 || index >= m_listCounts[3])
        return;
    KivGame* game = m_lists[3][index];
    FreeScreenshots();
    // Its screenshots are decoded on a worker, after any load under way;
    // the page lays out its first one when it comes.
    m_loadWanted = index;
    m_gameInfo.setFrom("");
    m_gameInfo.setGame(game, m_currentTabId, game->m_newPrice, m_catalog.leftSelected(), m_font);
    m_gameInfo.push();
    pushPage(m_gameInfoElement);
    game->m_newPrice = false;
    char marker[64];
    std::snprintf(marker, sizeof marker, "%s_%s_save", game->m_code, s_kivDataLang);
    if (isSafeKivFileName(marker) && documentsFileExists(marker))
        removeDocumentsFile(marker);
    game->m_isNew = false;
    savePricesStates();
    gameDebug("promotion: game information of %s\n", game->m_code);
}

void KIV::pushGameInfoFromPage(KivGame* game)
{
    if (!game)
        return;
    const char* category = categoryOfView(m_currentTabId);
    m_gameInfo.setFrom(category ? (std::string(category) + "&ctg=INFO").c_str() : "");
    // The game in the middle: its screenshots are loaded or on their way.
    // A carousel page on screen has put the catalogue back on its left list
    // (its tab change may wait for the next frame): the full edition shows,
    // and its links ask for it.
    m_catalog.setLeftSelected();
    m_gameInfo.setGame(game, m_currentTabId, game->m_newPrice, true, m_font);
    m_gameInfo.push();
    pushPage(m_gameInfoElement);
    gameDebug("promotion: game information of %s\n", game->m_code);
}

bool KIV::gameInfoShown() const
{
    if (!m_gui || !m_gui->ready())
        return m_gameInfo.shown() && m_gameInfo.gotHereFrom() == m_currentTabId;
    return m_stacks[tabOfView(m_currentTabId)].size() > 1;
}

KivGame* KIV::selectedGame()
{
    const int slot = carouselSlot();
    int count = 0;
    KivGame** list = GetGameList(&count);
    const int index = slot < 0 ? -1 : m_selectedCover[slot];
    return index >= 0 && index < count ? list[index] : nullptr;
}

void KIV::setPageTexts()
{
    // The texts are those of the cover in the middle, from the first frame
    // on and as soon as the lists change; the page shows no screenshots of
    // another game meanwhile. A frame allocates nothing once warm.
    KivGame* selected = selectedGame();
    const int index = GetGameIndex();
    const SKivPageTexts& shown = m_page.texts();
    const bool same =
        !selected || (shown.gameTitle == selected->GetName() &&
                      (selected->GetPrice().empty() || shown.price == selected->GetPrice()));
    if (m_pageTextsGeneration == m_pageGeneration && m_pageTextsGame == selected &&
        m_pageTextsIndex == index && m_pageTextsTab == m_currentTabId && same)
        return;
    m_pageTextsGeneration = m_pageGeneration;
    m_pageTextsGame = selected;
    m_pageTextsIndex = index;
    m_pageTextsTab = m_currentTabId;
    SKivPageTexts texts;
    texts.title = KivcStr::GetNSString(m_currentTabId == 1 ? 3 : m_currentTabId == 4 ? 1 : 10);
    if (selected) {
        texts.gameTitle = selected->GetName();
        texts.price =
            selected->GetPrice().empty() ? KivcStr::GetNSString(14) : selected->GetPrice();
    }
    texts.rank = index + 1;
    m_page.setTexts(texts);
}

bool KIV::touchPage(const SKivTouch& touch)
{
    const KivWhatsNewPage::E_ACTION action = m_page.hit(touch);
    KivGame* game = m_page.currentGame();
    if (action == KivWhatsNewPage::EA_NONE)
        return false;
    if (action == KivWhatsNewPage::EA_GAME_INFORMATION) {
        pushGameInfoFromPage(game);
        return true;
    }
    const char* category = categoryOfView(m_currentTabId);
    // Buttons do nothing while the screenshots load or without a game.
    if (m_page.isLoading() || !game || !category)
        return true;
    if (action == KivWhatsNewPage::EA_BUY)
        game->OpenBuyLink(category);
    else
        game->OpenVideoLink(category);
    return true;
}

void KIV::touchCarousel(const SKivTouch& touch)
{
    setOrientation();
    m_touchX = touch.x;
    m_touchY = touch.y;
    const int slot = carouselSlot();
    int count = 0;
    KivGame** list = GetGameList(&count);
    switch (touch.phase) {
    case 0:
        if (touch.prevY >= 240)
            m_dragging = true;
        break;
    case 1: {
        if (slot < 0)
            break;
        int& selected = m_selectedCover[slot];
        if (m_state != 7) {
            setState(7);
            m_dragStartIndex = selected;
        }
        if (m_dragging) {
            float move = touch.x - touch.prevX;
            move = move < -50 ? -50 : move > 50 ? 50 : move;
            m_drag -= move;
        }
        if (std::fabs(m_drag) >= 25) {
            if (m_drag > 0 && selected < count - 1) {
                ++selected;
                m_drag -= 25;
            } else if (m_drag < 0 && selected > 0) {
                --selected;
                m_drag += 50;
            } else {
                m_drag = 0;
            }
        }
        break;
    }
    case 3: {
        m_dragging = false;
        if (m_state != 6 || slot < 0)
            break;
        if (std::abs(int(touch.prevX - touch.x)) > 14) {
            m_drag = 0;
            break;
        }
        int& selected = m_selectedCover[slot];
        auto hit = [&](int i) {
            return list[i] && list[i]->GetSplash() &&
                   list[i]->GetSplash()->pointInRect(touch.x, touch.y);
        };
        const bool onSelected = selected < count && hit(selected);
        for (int i = selected + 1; i < count; ++i) {
            if (hit(i)) {
                m_dragStartIndex = selected;
                selected = i;
                setState(7);
                return;
            }
        }
        if (!onSelected) {
            for (int i = selected - 1; i >= 0; --i) {
                if (hit(i)) {
                    m_dragStartIndex = selected;
                    selected = i;
                    setState(7);
                    return;
                }
            }
        } else if (touch.tapCount == 1) {
            pushGameInfoFromPage(list[selected]);
        }
        break;
    }
    case 4:
        m_drag = 0;
        m_dragging = false;
        break;
    default:
        break;
    }
}

void KIV::quitZIZ()
{
    // The carousel's back button waits for nothing: not for the first
    // screenshots, nor for a countdown after them.
    close();
}

void KIV::close()
{
    m_tabBar.select(0);
    m_tabBar.setEnabled(false);
    setState(9);
}

bool KIV::waitingForHost() const
{
    return (m_state == -1 && m_tabsBuilt) || (m_state >= 2 && m_state <= 5);
}

void KIV::dropLink()
{
    if (m_linkGrabber)
        m_linkGrabber->cancel();
    setState(m_previousState);
    m_gameInfo.stopLoadingAnimation();
    m_linkAllowed = true;
    m_windowInteraction = true;
}

void KIV::ShowNotify()
{
    trace(256, "ShowNotify!\n");
    if (!m_notifyBlocked)
        m_windowInteraction = true;
}

void KIV::HideNotify()
{
    trace(256, "HideNotify!\n");
    m_windowInteraction = false;
}

void KIV::openUrl(const char* url, bool showOnly, int errorTextId)
{
    if (!m_linkAllowed || !m_linkGrabber)
        return;
    m_linkAllowed = false;
    if (m_testMode && showOnly) {
        alert(s_kivDataVersion, url, KivcStr::GetNSString(19).c_str());
        m_linkAllowed = true;
        return;
    }
    m_previousState = m_state;
    setState(8);
    m_linkErrorTextId = errorTextId;
    m_windowInteraction = false;
    const std::string link = m_testMode ? std::string(url) + "&notrack=1" : std::string(url);
    m_linkGrabber->getRedirectLink(link.c_str());
}

void KIV::Push_OpenGL_Game_Vars()
{
    const char* extensions = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
    for (int i = 0; i < 44; ++i) {
        const SCapability& c = Capabilities[i];
        m_glCapPresent[i] = !c.extension || hasExtension(extensions, c.extension);
        m_gameGlState[i] = m_glCapPresent[i] && gl.glIsEnabled(c.cap);
    }
    // The pages blend, clip and tint too; the game's driver keeps its own
    // copy of these, so they come back as they were.
    gl.glGetIntegerv(GL_BLEND_SRC, &m_gameGlValues[0]);
    gl.glGetIntegerv(GL_BLEND_DST, &m_gameGlValues[1]);
    gl.glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &m_gameGlValues[2]);
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_gameGlValues[3]);
    gl.glGetIntegerv(GL_SCISSOR_BOX, m_gameScissor);
    gl.glGetFloatv(GL_CURRENT_COLOR, m_gameColour);
}

void KIV::Init_KIV_OpenGL_Vars()
{
    // The pages stand upright: the window and its mouse follow.
    platform::setUprightView(true);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    for (int i = 0; i < 44; ++i) {
        const GLenum cap = Capabilities[i].cap;
        if (m_glCapPresent[i])
            setCapability(Capabilities[i],
                          cap == GL_DITHER || cap == GL_MULTISAMPLE || cap == GL_TEXTURE_2D);
    }
}

void KIV::Pop_OpenGL_Game_Vars()
{
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPopMatrix();
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPopMatrix();
    for (int i = 0; i < 44; ++i) {
        if (m_glCapPresent[i])
            setCapability(Capabilities[i], m_gameGlState[i]);
    }
    gl.glBlendFunc(GLenum(m_gameGlValues[0]), GLenum(m_gameGlValues[1]));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, m_gameGlValues[2]);
    gl.glBindTexture(GL_TEXTURE_2D, GLuint(m_gameGlValues[3]));
    gl.glScissor(m_gameScissor[0], m_gameScissor[1], m_gameScissor[2], m_gameScissor[3]);
    gl.glColor4f(m_gameColour[0], m_gameColour[1], m_gameColour[2], m_gameColour[3]);
    platform::setUprightView(false);
}

const KivFont& KIV::font(int points) const
{
    return m_font.sized(points);
}
