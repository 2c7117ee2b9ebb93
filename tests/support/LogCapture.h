#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ILogger.h"

namespace test
{

//! Installs a logger that records every engine log line for as long as it
//! lives, then puts the previous logger back.
class LogCapture
{
public:
    struct SLine
    {
        viz::ELOG_LEVEL Level;
        std::string Text;
        std::string Hint; // empty when the line had none
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<SLine>& lines() const;
    //! Lines with the given text (and level, unless ELL_NONE).
    size_t count(const std::string& text, viz::ELOG_LEVEL level = viz::ELL_NONE) const;
    void clear();
    viz::ILogger* logger() const;
    //! Called with each line as it is logged, on the thread that logs it.
    void listen(std::function<void(const SLine&)> listener);

private:
    class CRecorder;
    CRecorder* Recorder;
    viz::ILogger* Previous;
};

} // namespace test
