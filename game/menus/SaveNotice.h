#pragma once

#include <string>

#include "game/save/GameSetting.h"

//! The path as the save's notice shows it: below the home folder as "~/...",
//! one longer than the dialog holds cut in its middle ("...") with its last
//! two parts whole, and the characters the dialog's text takes as markup
//! ('<', '|') shown as look-alikes. A line may break after each '/' and
//! '-'.
std::string shownSavePath(const std::string& path, const char* home);

//! The dialog's text for the notice, in the current language: its message,
//! then the path on a line of its own; empty for None.
std::string saveNoticeText(GameSetting::Notice notice, const std::string& path);

//! Shows the save store's oldest notice not yet told in the menus' dialog,
//! with its one button; false when there was none (or no store).
bool showSaveNotice();
