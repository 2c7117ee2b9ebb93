#pragma once

#include <vector>

#include "online/game/VantorState.h"
#include "online/game/VantorStateHandler.h"
#include "online/menu/VantorTouch.h"

class Application;
class CorvixObserver;
class EAGLView;
class GameNameHereAppDelegate;
namespace vantor
{
class CGLImage;
class CVantorDisplay;
class CVantorGraphicsGL;
class CVantorResFile;
class CVantorResourceManager;
class CVantorTouchpad;
class StringManager;
} // namespace vantor
namespace viz
{
struct SEvent;
}

//! The online section's main object. The game creates one when the player
//! opens the section, runs its Update once a frame instead of its own frame,
//! gives it the latest touch and the landscape side, and deletes it once
//! Update says the section has ended. It owns the section's archives,
//! texts, fonts, sprites, pictures and graphics, and its stack of screens:
//! slot 0 is never used, the screens take slots 1 to 19.
class CVantor final : public VantorStateHandler
{
public:
    static constexpr int kFonts = 14;
    static constexpr int kSprites = 2;
    static constexpr int kStackSlots = 20;
    static constexpr int kCacheEntries = 20;
    //! Cached picture names are at most this long.
    static constexpr int kCacheNameLength = 19;

    //! Language outside 0 to 5: 0. The graphics and resources are made by
    //! the first Update.
    CVantor(Application* application, GameNameHereAppDelegate* window, EAGLView* view, int language,
            const char* text, bool flag);
    ~CVantor();
    CVantor(const CVantor&) = delete;
    CVantor& operator=(const CVantor&) = delete;

    //! One frame; true once the section has ended.
    bool Update();
    //! The latest touch in portrait points; pressed from begin through
    //! moves. An end the platform cancelled is no lift: the screens get it
    //! as a cancel. Touches not finite, or while the indicator shows, are
    //! ignored.
    void handleTouch(float x, float y, bool pressed, bool cancelled = false);
    void SetOrientation(int landscapeRight);
    //! A key typed while the text-entry screen is on top, for its control;
    //! false when no screen took it.
    bool handleKey(const viz::SEvent& event);
    void SetInviteToPlay(bool invite) { m_bInviteToPlay = invite; }

    bool PushVantorState(VantorState* state) override;
    bool PopVantorState(bool switchState) override;
    VantorState* GetCurState() override;
    void TerminateGame() override { m_bTerminate = true; }
    void ClearScreen() override;
    CVantorFont* GetFont(int index) override;
    vantor::CVantorGraphics* GetGraphics() override;
    CVantorASprite* GetASprite(int index) override;
    void DrawButton(const vantor::_TouchRect& rect) override;
    void DrawImage(const vantor::CVantorImage* image, int x, int y, int anchor) override;

    //! True while the screen is on the stack (popped ones are not).
    bool IsOnStack(const VantorState* state) const override;
    //! True for the screen on top: no other hears a click.
    bool IsOnTop(const CorvixObserver* state) const;
    //! The first screen on the stack whose State is 6 (the chat room).
    VantorState* GetChatState();
    //! The cached picture of that name, or null.
    vantor::CGLImage* GetImageByName(const char* name);
    //! Caches a picture the caller keeps; false (not cached) when the cache
    //! is full or the name too long.
    bool AddImageToCache(const char* name, vantor::CGLImage* image);
    void SetupScreen(int displayMode);
    void UpdateOrientation();

    //! "profile.sav": the last user name and whether a password is kept for
    //! it in the desktop's secret store; only a file of an earlier version
    //! holds one in clear, until a store takes it. A password given is one
    //! the service took: it replaces the one kept; without a store to take
    //! it, what the store held for the name stays, and so does the file's
    //! password while it is the same. Without a password the name's stays as
    //! it is. Not remembering forgets the password wherever it is kept; a
    //! store out of reach is told when it is back, and until then nothing is
    //! read from it for the name. kept, when given, tells whether a password
    //! stays remembered. A password is kept only while "forget.sav" has room
    //! for every clear the store may come to owe. False when a file could
    //! not be written: the clears owed are then kept in memory and written
    //! again by every later save or read.
    static bool SaveUserInfo(bool remember, const char* name, const char* password, int value,
                             bool* kept = nullptr);
    //! Forgets the password remembered for the profile's name wherever it is
    //! kept, the name and the number staying; false as SaveUserInfo.
    static bool ForgetUserPassword();
    //! Drops the clears owed that "forget.sav" could not take yet (tests).
    static void ResetOwedClears();
    //! remembered, when given, tells whether a password is kept for the name
    //! (whether or not the store can be reached now).
    static bool ReadUserInfo(char* name, int nameSize, char* password, int passwordSize, int* value,
                             bool* remembered = nullptr);
    //! "trophy.sav": the marks of the game's trophies and the account they
    //! belong to.
    static int ReadTrophyAccount();
    static bool BindTrophyAccount(int account);
    //! A new[] copy of the 1005 marks bound to the account, or null.
    static unsigned char* LoadTrophyData(int account);
    static bool NotifyTrophy(int index);

    vantor::StringManager* m_pStringManager = nullptr;
    CVantorASprite* m_pSprites[kSprites] = {};
    VantorState* m_pInvitationState = nullptr;
    VantorState* m_pDisconnectState = nullptr;
    bool m_bPopPending = false;
    bool m_bTerminate = false;
    vantor::CVantorResFile* m_pResFile = nullptr;
    vantor::CVantorResourceManager* m_pResourceManager = nullptr;
    vantor::CVantorDisplay* m_pDisplay = nullptr;
    int m_iScreenWidth = 480;
    int m_iScreenHeight = 320;
    vantor::CVantorGraphicsGL* m_pGraphics = nullptr;
    CVantorFont* m_pFonts[kFonts] = {};
    vantor::CVantorTouchpad* m_pTouchpad = nullptr;
    VantorState* m_pStates[kStackSlots] = {};
    int m_iTop = 0;
    Application* m_pApplication;
    GameNameHereAppDelegate* m_pWindow;
    EAGLView* m_pView;
    int m_iLanguage;
    const char* m_szText;
    char m_szUDID[64] = {};
    bool m_bFlag;
    bool m_bInviteToPlay = true;

    char m_szAdTitle[128] = {};
    char m_szAdDescription[128] = {};
    char m_szAdLink[128] = {};
    char m_szAdFileType[10] = {};
    int m_iAdAttachmentId = 0;
    int m_iAdFileSize = 0;
    int m_iAdWidth = 0;
    int m_iAdHeight = 0;
    int m_iAdTimes = 0;
    vantor::CGLImage* m_pAdImage = nullptr;

    float m_fTouchX = 0;
    float m_fTouchY = 0;
    bool m_bTouchPressed = false;
    // A press since the last frame: a tap lifted before the frame read it is
    // still seen pressed for that frame.
    bool m_bPressUnseen = false;
    // The touch ended by a cancellation since the last frame.
    bool m_bCancelUnseen = false;
    vantor::_event m_event = {false, 0, 0, 0};

    char m_cacheNames[kCacheEntries][kCacheNameLength + 1] = {};
    vantor::CGLImage* m_cacheImages[kCacheEntries] = {};
    int m_iCacheCount = 0;

private:
    void Initialize();
    void Paint();
    //! Deletes the screens popped or refused since the last frame.
    void deleteDropped();

    //! Stack changes so far, and their count when the touch going on went
    //! down: a touch acts only on the screen that was on top then.
    unsigned m_uStackChanges = 0;
    unsigned m_uTouchStack = 0;
    //! The screen the touch going on pressed, until its rest is withheld.
    VantorStateRef m_touchScreen;
    //! Screens refused by a full stack, or popped and then overwritten by a
    //! push, waiting for the next frame to be deleted.
    std::vector<VantorState*> m_dropped;
};

//! The main object while one exists.
extern CVantor* g_pVantorInstance;
//! The section's avatar picture, set by the screens; deleted with the main
//! object.
extern vantor::CGLImage* g_pAvatarImage;
