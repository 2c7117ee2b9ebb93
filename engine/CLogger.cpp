/*
 * Formats engine messages and writes each as a line on standard error, led by the name of its
 * level. Every log overload first drops a null text or a level below LogLevel, and a null hint
 * falls back to the overload without one.
 */
#include "engine/CLogger.h"

#include <cstdio>

namespace viz
{

namespace
{

const char* levelName(ELOG_LEVEL level)
{
    switch (level) {
    case ELL_INFORMATION:
        return "info";
    case ELL_WARNING:
        return "warning";
    // Any level other than the two above is printed as an error.
    default:
        return "error";
    }
}

} // namespace

CLogger::CLogger(IEventReceiver* receiver) : Receiver(receiver)
{
}

void CLogger::log(const c8* text, ELOG_LEVEL level)
{
    if (level < LogLevel || !text)
        return;
    std::fprintf(stderr, "%s: %s\n", levelName(level), text);
}

void CLogger::log(const c8* text, const c8* hint, ELOG_LEVEL level)
{
    if (level < LogLevel || !text)
        return;
    if (hint)
        std::fprintf(stderr, "%s: %s: %s\n", levelName(level), text, hint);
    else
        log(text, level);
}

void CLogger::log(const c8* text, const wchar_t* hint, ELOG_LEVEL level)
{
    if (level < LogLevel || !text)
        return;
    if (hint)
        std::fprintf(stderr, "%s: %s: %ls\n", levelName(level), text, hint);
    else
        log(text, level);
}

void CLogger::log(const wchar_t* text, ELOG_LEVEL level)
{
    if (level < LogLevel || !text)
        return;
    // Wide text goes through %ls because a stream keeps one orientation; fwprintf would not mix
    // with the narrow output.
    std::fprintf(stderr, "%s: %ls\n", levelName(level), text);
}

} // namespace viz
