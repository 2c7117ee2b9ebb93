/*
 * Formats printf-style lines in one shared routine that writes them to standard output, then to an
 * optional sink; debug lines are dropped before formatting unless the level is Debug.
 */
#include "game/core/GameLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace
{

// Worker threads (the promotion's screenshot loading) log too.
std::mutex SinkLock;
GameLogSink Sink = nullptr;
void* SinkUser = nullptr;
std::atomic<GameLogLevel> Level{GameLogLevel::Default};

void print(const char* format, va_list args)
{
    // Longer text is cut at 2047 characters.
    char text[2048];
    std::vsnprintf(text, sizeof(text), format, args);
    std::fputs(text, stdout);
    std::fflush(stdout);
    // Held through the sink's call, so setGameLogSink cannot swap it mid-line; a sink must not
    // log, as this mutex is not recursive.
    const std::lock_guard<std::mutex> lock(SinkLock);
    if (Sink)
        Sink(text, SinkUser);
}

} // namespace

void gameLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    print(format, args);
    va_end(args);
}

void gameDebug(const char* format, ...)
{
    if (Level != GameLogLevel::Debug)
        return;
    va_list args;
    va_start(args, format);
    print(format, args);
    va_end(args);
}

void setGameLogLevel(GameLogLevel level)
{
    Level = level;
}

GameLogLevel gameLogLevel()
{
    return Level;
}

void setGameLogSink(GameLogSink sink, void* user)
{
    const std::lock_guard<std::mutex> lock(SinkLock);
    Sink = sink;
    SinkUser = user;
}
