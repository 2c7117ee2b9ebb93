#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/ShellServices.h"
#include "promo/KivCatalog.h"
#include "promo/KivFont.h"
#include "promo/KivGameInfo.h"
#include "promo/KivGui.h"
#include "promo/KivPageElement.h"
#include "promo/KivReviewPage.h"
#include "promo/KivTabBar.h"
#include "promo/KivWhatsNewPage.h"

class KivGame;
struct SKivShotJob;
class KivLinkGrabber;
class KivUpdater;
class KivTexture;

//! The in-game promotion: while it exists it owns the game's frame and
//! touches, reads its packaged data, keeps one record per promoted game and
//! draws a carousel of their covers.
class KIV
{
public:
    static constexpr int kNoState = -2;

    KIV(int language);
    ~KIV();
    KIV(const KIV&) = delete;
    KIV& operator=(const KIV&) = delete;

    //! One frame; true once the component has closed.
    bool PaintKiv();
    bool MustRender() const;
    //! The GUI takes the touch first (as mouse events); the carousel the rest.
    void handleTouch(SKivTouch touch);
    //! A key event of the window (keys and typed text); true when the focused
    //! input took it.
    bool handleKey(const viz::SEvent& event);
    //! An alert: a message box over the pages (and a log line).
    void alert(const char* title, const char* message, const char* button);
    void ShowNotify();
    void HideNotify();

    void Push_OpenGL_Game_Vars();
    void Init_KIV_OpenGL_Vars();
    void Pop_OpenGL_Game_Vars();

    void setState(int state);
    //! The carousel's back button: closes the promotion.
    void quitZIZ();
    //! Closes the promotion (state 9), whatever is under way.
    void close();
    int state() const { return m_state; }
    void openUrl(const char* url, bool showOnly, int errorTextId);
    bool getCheatState() const { return m_testMode; }
    void Reinit() { ++m_reinitCount; }
    //! The list of the current tab and its length.
    KivGame** GetGameList(int* count = nullptr);
    int GetGameIndex() const;
    //! Starts loading the screenshots of the game at m_wantedShotIndex of the
    //! current list on a worker thread; the frame that finds the worker done
    //! makes their textures.
    void LoadScreenshots();
    //! Releases the screenshots of every game but the three selected covers.
    void FreeScreenshots();
    //! The game whose screenshots the carousel pages show (null before the
    //! first load).
    KivGame* shownGame() const { return m_shownGame; }
    //! The pages' bold font at the size in points (kKivFontSizes); another
    //! size, or one whose file did not load, gives the nearest loaded size.
    const KivFont& font(int points = kKivBodyFontSize) const;

    //! Runs a screenshot job: by default on a detached thread of its own;
    //! tests may run it in place.
    typedef void (*ShotRunner)(std::shared_ptr<SKivShotJob> job);
    static void setShotRunner(ShotRunner runner);
    //! Hands the job to the runner.
    static void startShotJob(std::shared_ptr<SKivShotJob> job);
    //! Runs work on the job on a detached thread of its own (the default
    //! runner's, with KivGame::runShotJob), which sets the job's done flag
    //! and counts among the running workers until it ends.
    static void runShotWorker(std::shared_ptr<SKivShotJob> job, void (*work)(SKivShotJob&));
    static int shotWorkersRunning();
    //! The end of the program: asks every running worker to stop and waits
    //! until none runs, at most the seconds given; false when one still does.
    static bool endShotWorkers(double seconds);
    //! Ends the process with the status once the program is done: through
    //! exit() when no screenshot worker runs; else at once, without the
    //! static destruction that would free what the worker still uses (files'
    //! paths, the log, the registry), the standard streams flushed.
    [[noreturn]] static void endProcess(int status);

    //! The current time in seconds; tests replace it.
    typedef double (*Clock)();
    static void setClock(Clock clock);
    static double now();

    static KIV* s_kivInstance;
    static char s_kivDataGame[5];
    static char s_kivDataVersion[6];
    static char s_kivDataLang[3];
    static char s_kivDataLocale[3];
    static signed char s_kivDataLangs;
    static std::string s_mainGameShortTitle;

    // Read by the screens and tests.
    int m_step = 0;
    int m_countdown = -2;
    int m_gameCount = 0;
    int m_badgeCount = 0;
    int m_selectedCover[3] = {};
    float m_drag = 0;
    bool m_dragging = false;
    bool m_testMode = false;
    int m_testTapCount = 0;
    bool m_linkAllowed = true;
    bool m_notifyBlocked = false;
    bool m_windowInteraction = false;
    std::unique_ptr<KivUpdater> m_updater;
    std::unique_ptr<KivLinkGrabber> m_linkGrabber;
    std::atomic<bool> m_configDownloaded{false};
    std::atomic<bool> m_demoBusy{false};
    //! A fetched pack asks for the lists to be rebuilt (state 3).
    std::atomic<bool> m_rebuildWanted{false};
    std::atomic<int> m_reinitCount{0};
    std::atomic<int> m_downloadPhase{0};
    std::atomic<bool> m_shotsLoading{false};
    std::atomic<bool> m_shotsReady{false};
    std::atomic<int> m_shownShotIndex{-1};
    int m_wantedShotIndex = -1;
    std::vector<float> m_coverPositions, m_coverAngles, m_coverScales, m_coverAlphas;
    KivGame* m_games[100] = {};
    KivGame* m_lists[5][100] = {};
    int m_listCounts[5] = {};
    //! The artwork of the "window" file, in file order (owned).
    enum E_KIV_WINDOW_IMAGE
    {
        EKW_ARROW_UP,
        EKW_BUY_BUTTON,
        EKW_BACK_BUTTON,
        EKW_VIDEO_BUTTON,
        EKW_SEND_BUTTON,
        EKW_BACKGROUND,
        EKW_BS_TAB,
        EKW_WN_TAB,
        EKW_CATALOG_TAB,
        EKW_FEEDBACK_TAB,
        EKW_SCREENSHOT_FRAME,
        EKW_FRAME_PICTURE,
        EKW_SELECTED_CHECK,
        EKW_UNSELECTED_CHECK,
        EKW_LINE,
        EKW_STAR,
        EKW_HEADER,
        EKW_OK_BUTTON,
        EKW_BIG_BOX,
        EKW_FY_TAB,
        EKW_RATING_FULL,
        EKW_RATING_HALF,
        EKW_RATING_EMPTY,
        EKW_ICON_HOLDER,
        EKW_SELECTION,
        EKW_SCREENSHOT_FRAME_P,
        EKW_NEW_ICON,
        EKW_COUNT
    };
    KivTexture* m_windowImages[EKW_COUNT] = {};
    //! The frame picture of the window file (not owned).
    KivTexture* m_backgroundTexture = nullptr;
    KivTexture* m_languageTexture[2] = {};
    //! The tab icons of the "window" pack, in tab order (not owned).
    KivTexture* m_tabIcons[KivTabBar::kTabs] = {};
    KivTabBar m_tabBar;
    //! The carousel pages' overlay.
    KivWhatsNewPage m_page;
    KivCatalog m_catalog;
    //! The game information page, pushed over the catalogue or a carousel
    //! page.
    KivGameInfo m_gameInfo;
    //! The pages' bitmap font at the body size, and its other sizes (see
    //! font()).
    KivFont m_font;
    std::map<int, KivFont> m_sizedFonts;
    //! Made once the strings are read: its inputs start with placeholders.
    std::unique_ptr<KivReviewPage> m_reviewPage;
    //! The tab bar is built (the views' last step has run).
    bool m_tabsBuilt = false;
    //! The pages as GUI elements (made with the tab bar).
    std::unique_ptr<KivGui> m_gui;
    //! One navigation stack of pages per tab (tab order); the top of the
    //! selected tab's stack shows.
    std::vector<KivPageElement*> m_stacks[KivTabBar::kTabs];
    KivPageElement* m_tabBarElement = nullptr;
    KivPageElement* m_gameInfoElement = nullptr;
    void pushPage(KivPageElement* page);
    void popPage();
    //! Pops every pushed page of every tab.
    void popToRoots();
    //! The pages' share of the GUI: painting, touches and GUI notices.
    void pagePaint(KivPageElement::E_PAGE page);
    //! What a page draws over its elements (the tab bar's badge).
    void pagePaintOver(KivPageElement::E_PAGE page);
    bool pageTouch(KivPageElement::E_PAGE page, const SKivTouch& touch);
    bool pageGuiEvent(KivPageElement::E_PAGE page, const viz::SEvent& event);

    //! Orders games by a priority slot (centred: the best in the middle, the
    //! next ones alternating left and right).
    void MakeListOfGamesAccordingToPrio(KivGame** games, int count, KivGame** out, int* outCount,
                                        int slot, bool centred, int listIndex);
    void InitCoverStartPositions();
    void setOrientation();
    void setOrientationOrtho();
    void paintCover(int index);

    bool InitKivData();
    void ReadConfig();
    void setPriceUpdatedValues();
    void savePricesStates();
    void UnpackDemoFiles();
    void loadWindow();
    void loadData();

private:
    void update();
    //! Reads the configuration and starts the saved packs' checks.
    void readData();
    //! Once the checks have ended: the records, their resources and the lists.
    void finishReading();
    //! A pack file name two games claim with other digests is neither's.
    void refuseSharedFileNames();
    void buildLists();
    void rebuildLists();
    void browse();
    void animateCovers();
    void paintCovers();
    void paintBackground();
    //! The activity indicator while the promotion is busy.
    void paintActivity();
    void touchCarousel(const SKivTouch& touch);
    bool touchPage(const SKivTouch& touch);
    void buildGui();
    void showTopPages();
    //! Opens a game of the catalogue list: its screenshots, and it is no
    //! longer new.
    void pushGameInfo(int index);
    //! Shows the game information page of a carousel page's game (its full
    //! edition).
    void pushGameInfoFromPage(KivGame* game);
    //! The game information page stands on the current tab (until the tab
    //! changes).
    bool gameInfoShown() const;
    //! The carousel page's texts for the game shown.
    void setPageTexts();
    //! The game of the cover in the middle of the current carousel, or null.
    KivGame* selectedGame();
    bool testModeTap(const SKivTouch& touch);
    //! The views are built and the host is awaited (or the data read).
    bool waitingForHost() const;
    //! Drops the link being opened: the page is as before it.
    void dropLink();
    int carouselSlot() const;
    void finishScreenshots();
    bool isSelectedCover(const KivGame* game);
    //! A selected cover, or the game the information page shows.
    bool keepsScreenshots(const KivGame* game);

    double m_stateStartTime = 0;
    int m_state = kNoState;
    int m_previousState = kNoState;
    int m_language = 0;
    int m_frameCounter = 0;
    double m_frameTime = 0;
    float m_touchX = 0, m_touchY = 0;
    int m_dragStartIndex = 0;
    int m_linkErrorTextId = 0;
    int m_currentTabId = 0;
    int m_previousTabId = -1;
    //! The index in the current list of a game whose screenshots wait for
    //! the load under way (the page that came on screen, the catalogue's
    //! game information); -1 none.
    int m_loadWanted = -1;
    std::shared_ptr<SKivShotJob> m_shotJob;
    struct SPackCheck
    {
        KivGame* game;
        std::shared_ptr<SKivShotJob> job;
    };
    //! The saved packs' checks on workers while the data is read.
    std::vector<SPackCheck> m_packChecks;
    KivGame* m_wantedGame = nullptr;
    KivGame* m_shownGame = nullptr;
    //! Counts the games handed to the carousel page; its texts follow.
    int m_pageGeneration = 0, m_pageTextsGeneration = -1;
    //! What the page's texts were made for.
    KivGame* m_pageTextsGame = nullptr;
    int m_pageTextsIndex = -1, m_pageTextsTab = -1;
    bool m_gameGlState[44] = {};
    bool m_glCapPresent[44] = {};
    int m_gameGlValues[4] = {1, 0, 0x2100, 0};
    int m_gameScissor[4] = {};
    float m_gameColour[4] = {1, 1, 1, 1};
};
