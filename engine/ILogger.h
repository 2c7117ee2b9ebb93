#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/vizTypes.h"

namespace viz
{

//! Level of a log message; a logger shows messages at or above its level.
enum ELOG_LEVEL
{
    ELL_INFORMATION = 0,
    ELL_WARNING,
    ELL_ERROR,
    ELL_NONE
};

//! Receives the engine's log messages.
class ILogger : public virtual IReferenceCounted
{
public:
    virtual ~ILogger() {}

    virtual ELOG_LEVEL getLogLevel() const = 0;
    virtual void setLogLevel(ELOG_LEVEL level) = 0;
    virtual void log(const c8* text, ELOG_LEVEL level = ELL_INFORMATION) = 0;
    virtual void log(const c8* text, const c8* hint, ELOG_LEVEL level = ELL_INFORMATION) = 0;
    virtual void log(const c8* text, const wchar_t* hint, ELOG_LEVEL level = ELL_INFORMATION) = 0;
    virtual void log(const wchar_t* text, ELOG_LEVEL level = ELL_INFORMATION) = 0;
};

} // namespace viz
