#include "game/core/GameLog.h"

#include <cstdarg>
#include <cstdio>

namespace
{

GameLogSink Sink = nullptr;
void* SinkUser = nullptr;

} // namespace

void gameLog(const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    std::fputs(text, stdout);
    std::fflush(stdout);
    if (Sink)
        Sink(text, SinkUser);
}

void setGameLogSink(GameLogSink sink, void* user)
{
    Sink = sink;
    SinkUser = user;
}
