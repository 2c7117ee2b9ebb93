#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/vector3d.h"

class DavevuVA;

//! The HUD services the ordered-steps games use: HUD movies found by an
//! instance name, calls into a movie and its visibility, the common
//! feedback, progress and stopwatch widgets, and the 3-D hint arrows. One
//! instance serves every game; tests install a recording one.
class OrderedStepsHUD
{
public:
    virtual ~OrderedStepsHUD() = default;

    //! The installed instance, else the one that drives the hub's HUD.
    static OrderedStepsHUD& get();
    //! Serves through the given instance from now on; null puts the hub's
    //! back.
    static void install(OrderedStepsHUD* hud);

    //! The first HUD movie loaded for the game that holds a character of
    //! that instance name, added to the game's HUD as a plain widget; empty,
    //! with nothing added, when no movie holds it.
    virtual std::shared_ptr<DavevuVA> addWidgetToGame(const char* name);
    //! Calls the method of the character at the path with the numbers as
    //! arguments; nothing when the movie lacks them.
    virtual void invoke(DavevuVA& movie, const char* path, const char* method, const int* numbers,
                        int count);
    //! Shows or hides the movie's root.
    virtual void setVisible(DavevuVA& movie, bool visible);

    //! Each common widget added to the game's HUD.
    virtual void useFeedback();
    virtual void useProgress();
    //! Every widget of the game's HUD shown.
    virtual void showAll();
    //! The feedback widget shows the text at the position in the style.
    virtual void prompt(const char* text, int x, int y, const char* style);
    //! The text is kept for the feedback widget's movie at the variable
    //! path, and rendered ahead by preloadFeedback.
    virtual void appendFeedbackText(const char* text, const char* path);
    virtual void preloadFeedback();

    //! The progress meter at 0 at once; eased to the percentage.
    virtual void resetProgress();
    virtual void setProgress(int percent);
    //! The movies of the progress meter and of the stopwatch shown or hidden.
    virtual void showProgressAndStopwatch(bool visible);

    //! The arrow of the type at the position, turned by the angles (radians).
    virtual void showArrow(int type, const viz::core::vector3df& position, bool loop, float x,
                           float y, float z);
    virtual void stopArrow(int type);

private:
    //! (text, variable path) pairs waiting for preloadFeedback.
    std::vector<std::pair<std::string, std::string>> m_FeedbackTexts;
};
