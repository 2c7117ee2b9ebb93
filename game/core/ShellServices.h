#pragma once

// The small services the rest of the game asks of the platform shell: status
// bar, multi-touch, the activity indicator, alerts, and the entry points of
// the promotion and online sections, which stay closed in this build.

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

//! The promotion and online hooks: the sections are closed, so each only
//! logs that it was asked.
void NotifyTrophy(int trophy);
void KIV_SendInfo(int language);
void KivNew(int language);
void VantorNew(int language);

//! Loader callback of the way back from a guest section: pops the top menu.
void PopMenu(void* userData, const char* name);
//! Called by the online section; nothing happens.
void autoStartGame(int, const char*);
void enterLeaderBoard();

//! An alert is a log line, never a blocking box.
void showAlert(const char* title, const char* message, const char* button);
//! The cannot-connect alert of the language (English when out of range).
void showCannotConnect(int language);

//! Puts every shell global back as at start (tests).
void resetShellState();
