#pragma once

//! Prints one diagnostic line of the game to standard output, formatted as
//! printf does; the format carries its own line feed where the line ends.
void gameLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

//! A line for developers, printed as gameLog prints only while the log is
//! at its debug level.
void gameDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

//! The log's level: the default prints gameLog's lines, debug also
//! gameDebug's. cookgame starts at debug when COOKGAME_LOG is "debug".
enum class GameLogLevel
{
    Default,
    Debug
};
void setGameLogLevel(GameLogLevel level);
GameLogLevel gameLogLevel();

//! Also hands every formatted line to the sink (tests read them there);
//! null removes it.
typedef void (*GameLogSink)(const char* text, void* user);
void setGameLogSink(GameLogSink sink, void* user);
