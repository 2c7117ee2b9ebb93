#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/minigame/OrderedStepsHUD.h"

namespace test
{

//! Stands in for the HUD services of the ordered-steps games and records
//! each call as a line: "add MemorizeHUD", "MemorizeHUD.addObject 4",
//! "show Hints" / "hide Hints", "useFeedback", "progress 50",
//! "resetProgress", "arrow 1 (20,0,250) loop", "stopArrow 0", "prompt text
//! 240,160 OTHER", ... Movies are empty players known by the names found.
class RecordingStepsHUD : public OrderedStepsHUD
{
public:
    std::shared_ptr<DavevuVA> addWidgetToGame(const char* name) override;
    void invoke(DavevuVA& movie, const char* path, const char* method, const int* numbers,
                int count) override;
    void setVisible(DavevuVA& movie, bool visible) override;
    void useFeedback() override { Calls.push_back("useFeedback"); }
    void useProgress() override { Calls.push_back("useProgress"); }
    void showAll() override { Calls.push_back("showAll"); }
    void prompt(const char* text, int x, int y, const char* style) override;
    void appendFeedbackText(const char* text, const char* path) override;
    void preloadFeedback() override { Calls.push_back("preloadFeedback"); }
    void resetProgress() override;
    void setProgress(int percent) override;
    void showProgressAndStopwatch(bool visible) override;
    void showArrow(int type, const viz::core::vector3df& position, bool loop, float x, float y,
                   float z) override;
    void stopArrow(int type) override { Calls.push_back("stopArrow " + std::to_string(type)); }

    //! The calls whose line begins with the text, in order.
    std::vector<std::string> callsStarting(const std::string& text) const;
    //! Whether the named movie was last shown (false before any call).
    bool visible(const std::string& name) const;

    //! The movies addWidgetToGame finds.
    std::set<std::string> Movies = {"MemorizeHUD", "Hints"};
    std::vector<std::string> Calls;
    //! The progress meter as last set.
    int Progress = -1;

private:
    std::string nameOf(const DavevuVA& movie) const;
    std::map<const DavevuVA*, std::string> m_Names;
    std::map<std::string, bool> m_Visible;
    std::vector<std::shared_ptr<DavevuVA>> m_Movies;
};

} // namespace test
