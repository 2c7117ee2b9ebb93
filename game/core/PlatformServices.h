#pragma once

#include <initializer_list>

// The few things the game asks of the platform: where the program and the
// player's files live, the device's language and system version, and
// whether the picture may follow the device.

//! The application directory, the executable's folder, ending in "/".
extern char g_SourcePath[1024];
//! The application's version text (at most 31 characters).
extern char VERSION_NUMBER[32];
//! Whether turning the device may turn the picture; reset by EnableAutorotate.
extern bool canAutorotate;
extern int OrientationTimer;

//! The value of the first of these environment variables that is set and
//! not empty; null when none is.
const char* firstSetVariable(std::initializer_list<const char*> names);

//! The language of the locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, the
//! first one set): 0 "en", 1 "ja", 2 "de", 3 "fr", 4 "it", 5 "es", else -1.
int GetDeviceLanguage();

//! True when the major system version is 2 or lower; computed once.
bool IsFW2();
//! The system version IsFW2 reads ("3.0" by default); clears the cached answer.
void setSystemVersion(const char* version);
const char* getSystemVersion();

//! The picture may follow the device when the argument and the save store's
//! auto-reorientation both allow it.
void EnableAutorotate(bool enable);

//! The directory of the player's own files (the save database), ending in
//! "/": $XDG_DATA_HOME/cookgame/, else ~/.local/share/cookgame/, created on
//! first use. The program's folder may be read-only.
const char* getUserDataPath();
//! Replaces that directory (a "/" is added when missing); null goes back to
//! the default.
void setUserDataPath(const char* directory);
