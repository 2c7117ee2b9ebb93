#pragma once

// The small services the rest of the game asks of the platform shell: status
// bar, multi-touch, the activity indicator, alerts, and the entry points of
// the promotion and online sections. The sections live in libraries above the
// game, so the program that links them fills the table of entry points; a
// section whose entries are missing stays closed.

#include <cstdint>

class CVantor;
class KIV;
namespace viz
{
struct SEvent;
}

//! True between resign-active and become-active.
extern bool g_isInterrupted;
//! The landscape side shown, in degrees: 270 (the start) or 90.
extern int screen_rotate;
//! The side seen in the latest tilt sample, for the settling count.
extern int lastOrient;
//! Whether the activity indicator is shown.
extern bool showIndicator;
//! The language index of the last share request.
extern int languageSelectedNumber;
//! Whether the view delivers more than one finger.
extern bool multipleTouchEnabled;
//! The status bar: hidden or shown, and its orientation (1 portrait, 3 and 4
//! the two landscape sides).
extern bool statusBarHidden;
extern int statusBarOrientation;

//! Alert button titles (six), then the cannot-connect messages (six), one
//! per language index.
extern const char* const texts[12];

void EnableMultiTouch(bool enable);
void showStatusBar(bool show);
void DisplayIndicator(bool show);

//! One touch handed to the promotion: the platform's phase (0 began, 1
//! moved, 2 stationary, 3 ended, 4 cancelled), the previous and the current
//! location in the portrait view, and the tap count.
struct SKivTouch
{
    int phase;
    float prevX, prevY, x, y;
    int tapCount;
};

//! The sections' entry points. The online section: its main object is
//! created for a language, told whether to invite to play and which landscape
//! side is down, run once a frame (true once it has ended), given the latest
//! touch (whether it is down, and whether its end was a cancellation) and the
//! keyboard's key events (true when its text entry took one; a
//! section without this entry takes no keys) and deleted; trophies are
//! recorded with or without it. The
//! promotion: created for a language, its GL state saved, set and put back
//! around its life, asked whether this frame must be painted, painted (true
//! once it has closed), given touches and told when the application resigns
//! or becomes active; the launch report is sent once at start-up.
struct SSectionEntries
{
    CVantor* (*VantorCreate)(int language) = nullptr;
    void (*VantorSetInviteToPlay)(CVantor* section, bool invite) = nullptr;
    void (*VantorSetOrientation)(CVantor* section, int landscapeRight) = nullptr;
    bool (*VantorUpdate)(CVantor* section) = nullptr;
    void (*VantorHandleTouch)(CVantor* section, float x, float y, bool pressed,
                              bool cancelled) = nullptr;
    bool (*VantorHandleKey)(CVantor* section, const viz::SEvent& event) = nullptr;
    void (*VantorDelete)(CVantor* section) = nullptr;
    bool (*VantorNotifyTrophy)(int trophy) = nullptr;

    KIV* (*KivCreate)(int language) = nullptr;
    void (*KivPushGameGLState)(KIV* section) = nullptr;
    void (*KivInitGLState)(KIV* section) = nullptr;
    void (*KivPopGameGLState)(KIV* section) = nullptr;
    bool (*KivMustRender)(KIV* section) = nullptr;
    bool (*KivPaint)(KIV* section) = nullptr;
    void (*KivHandleTouch)(KIV* section, const SKivTouch& touch) = nullptr;
    void (*KivHideNotify)(KIV* section) = nullptr;
    void (*KivShowNotify)(KIV* section) = nullptr;
    void (*KivDelete)(KIV* section) = nullptr;
    void (*KivSendInfo)(int language, const char* version) = nullptr;
    //! The keyboard's key events for the promotion's text inputs (optional,
    //! as the online section's).
    bool (*KivHandleKey)(KIV* section, const viz::SEvent& event) = nullptr;
    //! The end of the program (optional): no work of the promotion's goes on
    //! past it, open or closed.
    void (*KivEnd)() = nullptr;

    bool onlineLinked() const;
    bool promotionLinked() const;
};

//! The table, filled by the program's main before the game starts.
extern SSectionEntries g_sectionEntries;

//! The open sections (the view's pointers); null while closed.
extern CVantor* g_vantor;
extern KIV* g_kiv;

//! The sections' hooks. Without the section's entries each only logs that
//! it was asked.
void NotifyTrophy(int trophy);
void KIV_SendInfo(int language);
void KivNew(int language);
void VantorNew(int language);

//! A key pressed on the keyboard (a virtual-key number, see
//! platform::SInputEvent) and text typed (UTF-8), passed as engine key events
//! to the section shown (the promotion while it is open, else the online
//! section): one per character typed, control characters left out. Nothing
//! happens while both are closed.
void VantorKeyPressed(uint32_t key, bool shift, bool control);
void VantorTextTyped(const char* text);

//! Deletes whichever section is open, without the way back to the game (the
//! program is ending); the GL context must be current.
void closeSections();

//! Loader callback of the way back from a guest section: pops the top menu.
void PopMenu(void* userData, const char* name);
//! Called by the online section; nothing happens unless a test set the
//! hook, which then records the call.
void autoStartGame(int mode, const char* name);
void enterLeaderBoard();
extern void (*g_autoStartGameHook)(int mode, const char* name);
extern void (*g_enterLeaderBoardHook)();

//! An alert is a log line, never a blocking box.
void showAlert(const char* title, const char* message, const char* button);
//! An alert the player sees: the log line, and the menus' dialog with the
//! message and its one button over the game's menus (not while a section
//! shows, nor without menus).
void showGameAlert(const char* message, const char* button);
//! The cannot-connect alert of the language (English when out of range),
//! shown to the player.
void showCannotConnect(int language);

//! Puts every shell global back as at start (tests); open sections are
//! deleted, the table of entry points is kept.
void resetShellState();
