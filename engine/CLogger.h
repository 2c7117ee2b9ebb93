#pragma once

#include "engine/ILogger.h"

namespace viz
{

class IEventReceiver;

//! The engine's logger: writes messages at or above its level to standard
//! error as "level: text: hint". The game installs none; tools and the
//! headless runner may.
class CLogger : public ILogger
{
public:
    explicit CLogger(IEventReceiver* receiver = nullptr);

    ELOG_LEVEL getLogLevel() const override { return LogLevel; }
    void setLogLevel(ELOG_LEVEL level) override { LogLevel = level; }
    void log(const c8* text, ELOG_LEVEL level = ELL_INFORMATION) override;
    void log(const c8* text, const c8* hint, ELOG_LEVEL level = ELL_INFORMATION) override;
    void log(const c8* text, const wchar_t* hint, ELOG_LEVEL level = ELL_INFORMATION) override;
    void log(const wchar_t* text, ELOG_LEVEL level = ELL_INFORMATION) override;

    //! The event receiver the logger may send its messages to.
    void setReceiver(IEventReceiver* receiver) { Receiver = receiver; }
    IEventReceiver* getReceiver() const { return Receiver; }

private:
    ELOG_LEVEL LogLevel = ELL_INFORMATION;
    IEventReceiver* Receiver;
};

} // namespace viz
