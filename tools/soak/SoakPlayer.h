#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/CScriptedInput.h"
#include "platform/IInputSource.h"
#include "tools/soak/ScreenSurvey.h"
#include "tools/soak/SoakRandom.h"

namespace soak
{

//! A careless player: taps, drags, flicks and holds with one to five fingers,
//! mostly on what the screen shows (buttons of the menus and the HUD, the
//! running mini-game's objects, the online section's items, the promotion's
//! elements), tilts, and the application's life-cycle events. Every event is
//! written as a line of an input script before the game sees it, and the game
//! sees it as the script's reader makes it, so that the script replays the
//! run in a plain cookgame. Its choices come from its seed alone.
class SoakPlayer : public platform::IInputSource
{
public:
    struct SOptions
    {
        uint64_t Seed = 1;
        //! The run's part after that many restarts: a seed of its own.
        int Segment = 0;
        //! The frame of the run's closing terminate.
        uint64_t Frames = 3600;
        //! Whether the player may end the run earlier with a terminate.
        bool EarlyTerminate = true;
        //! Where the script is written.
        std::string ScriptPath;
        //! The mini-games the earlier parts of the run started.
        std::vector<std::string> Played;
        //! Prints what it sees each time it chooses.
        bool Verbose = false;
    };

    //! The script lines' most: a replay reads at most 100000 events and
    //! 1 MiB, with room for the closing lines.
    static constexpr size_t kMaxLines = 30000;

    explicit SoakPlayer(const SOptions& options);
    ~SoakPlayer() override;
    SoakPlayer(const SoakPlayer&) = delete;
    SoakPlayer& operator=(const SoakPlayer&) = delete;

    //! False, with a line on stderr, when the script cannot be written.
    bool open();
    void poll(uint32_t nowMs, uint64_t frame, std::vector<platform::SInputEvent>& out) override;

    //! The screen seen at the latest poll, in a line.
    const std::string& screen() const { return m_screenLine; }

private:
    // Gestures: each schedules its events from a start frame; the end frame
    // is answered.
    uint64_t tap(int finger, float x, float y, uint64_t start);
    uint64_t hold(int finger, float x, float y, uint64_t start);
    uint64_t drag(int finger, float x0, float y0, float x1, float y1, uint64_t start, int duration);
    uint64_t tilt(uint64_t start);
    uint64_t lifeCycle(uint64_t start);
    uint64_t cornerCode(uint64_t start);
    uint64_t fingers(const SScreen& screen, uint64_t start);
    //! A finger held on an item (a field, mostly) while one or two others
    //! tap (the back item, mostly); it lifts after them, under them or with
    //! them.
    uint64_t heldBeside(const SScreen& screen, uint64_t start);
    //! Lifts the finger held beside a tap as the screen answers the tap
    //! (within a bound), trembling on its place the frame before.
    void liftHeld(const SScreen& screen, uint64_t frame);
    //! One finger's gesture on a target or anywhere.
    uint64_t gesture(int finger, const SScreen& screen, uint64_t start, bool onTarget);

    //! Chooses and schedules what to do next.
    void think(uint64_t frame);
    //! Whether the player now goes straight for the unlock menu.
    bool onErrand(uint64_t frame) const;
    //! The errand's next step on this screen, with its end frame; false
    //! where it has none and the player acts as ever.
    bool errandStep(const SScreen& screen, uint64_t frame, int finger, uint64_t& end);
    //! A tap on the target of that name, if the screen shows it.
    bool tapOn(const SScreen& screen, const std::string& name, int finger, uint64_t frame,
               uint64_t& end);
    void endRun(uint64_t frame);
    void noteReached(const SScreen& screen, uint64_t frame);
    //! How much more the recipe on the game menu draws the player to the target.
    float recipeDraw(const SScreen& screen, const STarget& target) const;
    bool wishesLeft() const;
    //! How much a recipe of these games draws: most with a wished game not
    //! played yet, less with another not played, little without.
    float freshness(const std::vector<std::string>& games) const;
    //! The visible item at the end nearest a wished one out of sight, or -1.
    int towardWish(const SScreen& screen) const;
    //! The place of an item on the list in front (a recipe on the
    //! instant-play strip, a level, a recipe of the recipe menu or of the
    //! book's index), or -1.
    static int itemIndex(const SScreen& screen, const STarget& target);
    //! How much the item at that place draws the player.
    float itemDraw(const SScreen& screen, int index) const;
    //! Credits the targets touched in the last frames.
    void giveCredit(uint64_t frame, int credit);
    //! Above 0 once the running mini-game has lasted long: the player then
    //! looks for the way out.
    float restless() const;

    //! A target weighted towards those touched least; null for none.
    const STarget* pickTarget(const SScreen& screen);
    void pointOn(const STarget& target, float& x, float& y);
    void randomPoint(float& x, float& y);
    //! Where a drag brings an item of a strip to the front (the middle along
    //! the strip); false for a target that is no item or is there already.
    bool frontOf(const SScreen& screen, const STarget& target, float& x, float& y);
    //! A finger that is up by the frame, or 0.
    int freeFinger(uint64_t frame);
    int freeFingers(uint64_t frame) const;

    void schedule(uint64_t frame, const std::string& event);
    void touch(uint64_t frame, int finger, const char* phase, float x, float y);

    SOptions m_options;
    SoakRandom m_random;
    platform::CScriptedInput m_script;
    FILE* m_file = nullptr;
    size_t m_lines = 0;
    //! Events not yet due, by frame; equal frames keep their order.
    std::multimap<uint64_t, std::string> m_queue;
    uint64_t m_nextThink = 1;
    //! The frame each finger is up again (index 1 to 5).
    uint64_t m_fingerUp[6] = {};
    bool m_ending = false;
    std::map<std::string, int> m_touched;
    //! The way the last swipe on a screen went: 1 left, 2 right, 3 up, 4 down.
    std::map<std::string, int> m_swipes;
    std::set<std::string> m_reached;
    //! The fingers down, as the game saw them.
    std::set<uint32_t> m_down;
    //! A finger held beside a tap, to lift from the frame From as the
    //! screen answers, at Until at the latest.
    struct SHeldLift
    {
        int Finger = 0;
        float X = 0, Y = 0;
        uint64_t From = 0, Until = 0;
        bool Trembled = false;
    };
    SHeldLift m_heldLift;
    std::string m_screenLine;
    //! Frames spent on each screen, for the run's summary.
    std::map<std::string, uint64_t> m_screenFrames;
    std::string m_minigame;
    uint64_t m_minigameSince = 0;
    //! Whether the running mini-game was played before in this run.
    bool m_replay = false;
    //! Hidden codes tapped on the recipe menu.
    int m_recipeCodes = 0;
    //! Those tapped on the level whose finish opens the unlock menu.
    int m_unlockCodes = 0;
    //! The running mini-game may finish that level.
    bool m_forUnlock = false;
    //! The seed goes straight for the unlock menu after its first frames.
    bool m_errand = false;
    //! The recipe menu in front last showed the level that opens it.
    bool m_atUnlockLevel = false;
    //! The code was tapped on that recipe menu since it came to the front.
    bool m_errandCode = false;
    //! The errand begins after the opening screens and a look around.
    static constexpr uint64_t kErrandFrom = 900;
    std::string m_lastTop;
    //! Targets touched in the last frames, which share the credit when a
    //! mini-game starts: the player learns the ways into the games.
    static constexpr uint64_t kCreditFrames = 900;
    std::deque<std::pair<uint64_t, std::string>> m_recent;
    std::map<std::string, int> m_credit;
    std::set<std::string> m_played;
    //! The mini-games this seed goes for first.
    std::set<std::string> m_wishes;
    uint64_t m_frame = 0;
    //! Choices made in a row on the same screen.
    int m_boredom = 0;
    std::string m_lastThought;
    int m_starts = 0;
};

} // namespace soak
