#pragma once

#include <memory>
#include <string>

class EAGLView;
class GameNameHereAppDelegate;

namespace test
{

//! The game started on the shared headless view as cookgame starts it, over
//! the sample content the build wrote into an application folder, with the
//! engine clock moved by hand 16 ms a frame and the language English. The
//! folder's "data2/" serves the menu layer's movies.
class SampleGame
{
public:
    SampleGame(const std::string& applicationDir, const std::string& userDataDir);
    ~SampleGame();
    SampleGame(const SampleGame&) = delete;
    SampleGame& operator=(const SampleGame&) = delete;

    //! One display tick.
    void tick();
    void ticks(int count);
    bool onMainMenu() const;
    //! Ticks until a frame has been drawn with the main menu on top; false
    //! when it never comes.
    bool runToMainMenu();

    std::unique_ptr<EAGLView> View;
    std::unique_ptr<GameNameHereAppDelegate> Delegate;
    //! The engine clock, in ms.
    static unsigned Now;

private:
    std::string SavedLanguage;
    bool HadLanguage = false;
};

} // namespace test
