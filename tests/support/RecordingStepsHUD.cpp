/*
 * Turns HUD requests into text lines in Calls, so that a test can compare them in order. A movie
 * gets its name when addWidgetToGame creates it; later calls look that name up by the movie's
 * address and put it into their lines. Visibility and progress are also kept as state holding the
 * last value set.
 */
#include "tests/support/RecordingStepsHUD.h"

#include <cstdio>

#include "swf/menufx/DavevuVA.h"

namespace test
{

std::shared_ptr<DavevuVA> RecordingStepsHUD::addWidgetToGame(const char* name)
{
    const std::string key = name ? name : "";
    Calls.push_back("add " + key);
    // The request is already logged here, so a name outside Movies leaves its "add" line although
    // null is returned.
    if (!Movies.count(key))
        return nullptr;
    auto movie = std::make_shared<DavevuVA>();
    m_Names[movie.get()] = key;
    // Holding a reference keeps the address used as key in m_Names from being reused by another
    // movie.
    m_Movies.push_back(movie);
    return movie;
}

std::string RecordingStepsHUD::nameOf(const DavevuVA& movie) const
{
    auto found = m_Names.find(&movie);
    return found == m_Names.end() ? std::string("?") : found->second;
}

void RecordingStepsHUD::invoke(DavevuVA& movie, const char* path, const char* method,
                               const int* numbers, int count)
{
    // Path "a", method "b" and numbers {4, 7} on Hints give "Hints:a.b 4 7". Neither path nor
    // method may be null.
    std::string line = nameOf(movie) + ":" + path + "." + method;
    for (int i = 0; i < count; ++i)
        line += " " + std::to_string(numbers[i]);
    Calls.push_back(line);
}

void RecordingStepsHUD::setVisible(DavevuVA& movie, bool visible)
{
    const std::string name = nameOf(movie);
    // The flag is kept by name, so movies added under the same name share it.
    m_Visible[name] = visible;
    Calls.push_back((visible ? "show " : "hide ") + name);
}

void RecordingStepsHUD::prompt(const char* text, int x, int y, const char* style)
{
    Calls.push_back("prompt " + std::string(text ? text : "null") + " " + std::to_string(x) + "," +
                    std::to_string(y) + " " + (style ? style : ""));
}

void RecordingStepsHUD::appendFeedbackText(const char* text, const char* path)
{
    Calls.push_back("preload " + std::string(text ? text : "") + " " + (path ? path : ""));
}

void RecordingStepsHUD::resetProgress()
{
    Progress = 0;
    Calls.push_back("resetProgress");
}

void RecordingStepsHUD::setProgress(int percent)
{
    Progress = percent;
    Calls.push_back("progress " + std::to_string(percent));
}

void RecordingStepsHUD::showProgressAndStopwatch(bool visible)
{
    Calls.push_back(visible ? "show progress and stopwatch" : "hide progress and stopwatch");
}

void RecordingStepsHUD::showArrow(int type, const viz::core::vector3df& position, bool loop,
                                  float x, float y, float z)
{
    char line[128];
    // %g drops trailing zeros, so 20.0f prints as "20"; a line over 127 characters is cut.
    std::snprintf(line, sizeof(line), "arrow %d (%g,%g,%g)%s %g %g %g", type, position.X,
                  position.Y, position.Z, loop ? " loop" : "", x, y, z);
    Calls.push_back(line);
}

std::vector<std::string> RecordingStepsHUD::callsStarting(const std::string& text) const
{
    std::vector<std::string> found;
    for (const std::string& call : Calls) {
        // A call shorter than the text does not match, and an empty text matches every call.
        if (call.compare(0, text.size(), text) == 0)
            found.push_back(call);
    }
    return found;
}

bool RecordingStepsHUD::visible(const std::string& name) const
{
    auto found = m_Visible.find(name);
    return found != m_Visible.end() && found->second;
}

} // namespace test
