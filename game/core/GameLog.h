#pragma once

//! Prints one diagnostic line of the game to standard output, formatted as
//! printf does; the format carries its own line feed where the line ends.
void gameLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

//! Also hands every formatted line to the sink (tests read them there);
//! null removes it.
typedef void (*GameLogSink)(const char* text, void* user);
void setGameLogSink(GameLogSink sink, void* user);
