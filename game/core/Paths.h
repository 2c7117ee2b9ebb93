#pragma once

#include <string>

//! The name placed below the application directory ("%s/%s" with
//! g_SourcePath). Each result is one of four 1024-byte buffers used in turn,
//! valid until four further calls. An unsafe name (absolute, with a ".."
//! part) or a result that does not fit gives "" and a log line.
const char* extractPath(const char* name);

//! The same below the directory of the player's own files
//! (getUserDataPath), with four buffers of its own.
const char* extractUsrPath(const char* name);

//! The process's working folder as an absolute path; empty when it cannot be
//! read.
std::string currentFolder();

//! The folder the game started in, ending in '/': the working folder at the
//! first call, which GameRunner::run makes before anything can move it (the
//! picture chooser does while it browses). Empty when it cannot be read.
const std::string& startFolder();
//! A relative path as a file of startFolder(); an absolute or empty one as
//! it is.
std::string inStartFolder(const std::string& path);
//! The next startFolder() reads the working folder again (tests).
void resetStartFolder();
