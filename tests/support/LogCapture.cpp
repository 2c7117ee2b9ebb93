/*
 * Swaps the engine printer's logger for a recorder that turns each log overload's arguments into
 * one SLine. Null texts and hints become empty strings, and wide ones are narrowed. The level set
 * on the recorder is only stored; it filters nothing out.
 */
#include "tests/support/LogCapture.h"

#include <cwchar>

#include "engine/os.h"

namespace test
{

namespace
{

// Characters from 128 up become '?', and null gives an empty string.
std::string narrow(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}

} // namespace

class LogCapture::CRecorder : public viz::ILogger
{
public:
    viz::ELOG_LEVEL getLogLevel() const override { return Level; }
    void setLogLevel(viz::ELOG_LEVEL level) override { Level = level; }
    void log(const viz::c8* text, viz::ELOG_LEVEL level) override
    {
        add({level, text ? text : "", ""});
    }
    void log(const viz::c8* text, const viz::c8* hint, viz::ELOG_LEVEL level) override
    {
        add({level, text ? text : "", hint ? hint : ""});
    }
    void log(const viz::c8* text, const wchar_t* hint, viz::ELOG_LEVEL level) override
    {
        add({level, text ? text : "", narrow(hint)});
    }
    void log(const wchar_t* text, viz::ELOG_LEVEL level) override
    {
        add({level, narrow(text), ""});
    }

    viz::ELOG_LEVEL Level = viz::ELL_INFORMATION;
    std::vector<SLine> Lines;
    std::function<void(const SLine&)> Listener;

private:
    void add(SLine line)
    {
        // Stored before the listener runs, so lines() already holds the line. The listener gets a
        // reference into the vector, which a further log line or clear() can invalidate.
        Lines.push_back(std::move(line));
        if (Listener)
            Listener(Lines.back());
    }
};

LogCapture::LogCapture() : Recorder(new CRecorder), Previous(viz::os::Printer::Logger)
{
    viz::os::Printer::Logger = Recorder;
}

LogCapture::~LogCapture()
{
    // A logger installed by someone else in the meantime stays in place.
    if (viz::os::Printer::Logger == Recorder)
        viz::os::Printer::Logger = Previous;
    // Gives up the reference that came with new.
    Recorder->drop();
}

const std::vector<LogCapture::SLine>& LogCapture::lines() const
{
    return Recorder->Lines;
}

size_t LogCapture::count(const std::string& text, viz::ELOG_LEVEL level) const
{
    size_t n = 0;
    for (const SLine& line : Recorder->Lines)
        if (line.Text == text && (level == viz::ELL_NONE || line.Level == level))
            ++n;
    return n;
}

void LogCapture::clear()
{
    Recorder->Lines.clear();
}

void LogCapture::listen(std::function<void(const SLine&)> listener)
{
    Recorder->Listener = std::move(listener);
}

viz::ILogger* LogCapture::logger() const
{
    return Recorder;
}

} // namespace test
