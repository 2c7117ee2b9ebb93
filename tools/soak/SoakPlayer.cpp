#include "tools/soak/SoakPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/core/GameRunner.h"
#include "game/core/InFlight.h"
#include "game/core/ShellServices.h"
#include "game/minigame/MinigameManager.h"

namespace soak
{

namespace
{

bool isLarge(const STarget& target)
{
    return target.Width * target.Height > kPictureWidth * kPictureHeight / 4;
}

//! Whether the target's name sounds like a way out of the screen.
bool isWayOut(const STarget& target)
{
    std::string name = target.Name.substr(target.Name.find('/') + 1);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"back", "close", "quit", "exit", "pause"}) {
        if (name.find(word) != std::string::npos)
            return true;
    }
    return false;
}

//! Whether the target answers a question with yes.
bool isYes(const STarget& target)
{
    const std::string name = target.Name.substr(target.Name.find('/') + 1);
    return name == "btnYes" || name == "btnOK";
}

// How much a target draws the player: a button more than an object, a
// background that covers much of the picture least, and a way out more the
// longer the player has been on the screen. In a mini-game (playing) the
// player mostly stays until restless (above 0): then it pauses, quits and
// says yes to quitting.
float weightOf(const STarget& target, int boredom, bool playing, bool overGame, float restless)
{
    if (isLarge(target))
        return 0.7f;
    const float weight = target.Kind == ETargetKind::GameObject ? 2.f : 3.f;
    if (playing && !(restless > 0))
        return isWayOut(target) ? weight * 0.3f : weight;
    // A restless player wants out, not the same game again.
    if (restless > 0 && target.Name.find("Restart") != std::string::npos)
        return weight * 0.2f;
    if (overGame && !(restless > 0) && target.Name.find("Resume") != std::string::npos)
        return weight * 3;
    if (overGame && !(restless > 0) && target.Name.find("Restart") != std::string::npos)
        return weight * 0.3f;
    // The promotion's pages are many and alike, and a menu over a game
    // holds it up: they bore sooner.
    const float patience = target.Kind == ETargetKind::PromotionElement || overGame ? 3.f : 8.f;
    if (isWayOut(target))
        return weight * (1 + boredom / patience + restless);
    return isYes(target) ? weight * (1 + restless) : weight;
}

float clampX(float x)
{
    return std::min(std::max(x, 0.f), kPictureWidth - 0.1f);
}

float clampY(float y)
{
    return std::min(std::max(y, 0.f), kPictureHeight - 0.1f);
}

} // namespace

SoakPlayer::SoakPlayer(const SOptions& options)
    : m_options(options),
      m_random(options.Seed * 0x100000001B3ull ^ static_cast<uint64_t>(options.Segment) << 40)
{
    // Each seed wishes for a few mini-games of its own, a quarter of them by
    // the seed's remainder, so that any four seeds in a row wish for all.
    std::vector<std::string> games = MinigameManager::factoryNames();
    std::sort(games.begin(), games.end());
    for (const std::string& game : options.Played)
        m_played.insert(game);
    const size_t share = (games.size() + 3) / 4;
    for (size_t i = 0; i < share; ++i) {
        const size_t index = static_cast<size_t>(options.Seed % 4) * share + i;
        if (index < games.size())
            m_wishes.insert(games[index]);
    }
    // A third of the seeds go straight for the unlock menu once they have
    // looked around, each of the four kinds of wishes among them.
    m_errand = options.Seed % 3 == 0;
}

SoakPlayer::~SoakPlayer()
{
    if (m_file)
        std::fclose(m_file);
}

bool SoakPlayer::open()
{
    m_file = std::fopen(m_options.ScriptPath.c_str(), "w");
    if (!m_file) {
        std::fprintf(stderr, "soak: cannot write %s\n", m_options.ScriptPath.c_str());
        return false;
    }
    std::fprintf(m_file, "# soak seed %llu, part %d\n",
                 static_cast<unsigned long long>(m_options.Seed), m_options.Segment);
    std::fflush(m_file);
    return true;
}

void SoakPlayer::poll(uint32_t nowMs, uint64_t frame, std::vector<platform::SInputEvent>& out)
{
    const SScreen seen = surveyScreen(false);
    noteReached(seen, frame);
    liftHeld(seen, frame);
    m_screenLine = seen.describe();
    ++m_screenFrames[m_screenLine];
    if (!m_ending) {
        if (frame + 1 >= m_options.Frames || m_lines >= kMaxLines)
            endRun(frame);
        else if (frame >= m_nextThink)
            think(frame);
    }
    std::string text;
    size_t lines = 0;
    // The promotion's host must hear what the promotion asks, however soon
    // the player leaves it: a request not yet out holds the frame until it is.
    if (seen.PromotionOpen && anyInFlight() && !allInFlightSent()) {
        text += std::to_string(frame) + "f wait sent\n";
        ++lines;
    }
    while (!m_queue.empty() && m_queue.begin()->first <= frame) {
        text += std::to_string(frame) + "f " + m_queue.begin()->second + "\n";
        m_queue.erase(m_queue.begin());
        ++lines;
    }
    if (!text.empty()) {
        if (m_file) {
            std::fputs(text.c_str(), m_file);
            std::fflush(m_file);
        }
        m_script.parse(text.data(), text.size());
        m_lines += lines;
    }
    GameRunner::waitForInFlight(m_script, nowMs, frame);
    const size_t before = out.size();
    m_script.poll(nowMs, frame, out);
    for (size_t i = before; i < out.size(); ++i) {
        const platform::SInputEvent& event = out[i];
        if (event.Kind != platform::EInputKind::Touch)
            continue;
        if (event.Phase == platform::ETouchPhase::Began)
            m_down.insert(event.Finger);
        else if (event.Phase != platform::ETouchPhase::Moved)
            m_down.erase(event.Finger);
    }
}

void SoakPlayer::noteReached(const SScreen& screen, uint64_t frame)
{
    std::vector<std::string> keys;
    for (const std::string& menu : screen.Menus)
        keys.push_back("menu " + menu);
    if (!screen.Minigame.empty())
        keys.push_back("minigame " + screen.Minigame);
    if (screen.Minigame != m_minigame) {
        m_minigame = screen.Minigame;
        m_minigameSince = frame;
        if (!m_minigame.empty()) {
            ++m_starts;
            // The targets touched on the way in get the credit for a
            // mini-game not played before, and lose some for one played
            // again: the player learns the ways into the games it lacks.
            m_replay = !m_played.insert(m_minigame).second;
            m_forUnlock = m_unlockCodes > 0 && m_atUnlockLevel &&
                          !m_reached.count("menu UnlockMenu") &&
                          std::find(screen.Menus.begin(), screen.Menus.end(), "RecipeMenu") !=
                              screen.Menus.end();
            giveCredit(frame, m_replay ? -2 : 3);
        }
        std::printf("soak: frame %llu: mini-game %s on %s\n",
                    static_cast<unsigned long long>(frame),
                    m_minigame.empty() ? "ended" : m_minigame.c_str(), screen.describe().c_str());
    }
    if (screen.OnlineOpen) {
        keys.push_back("online " + std::to_string(screen.OnlineScreen));
        if (m_down.size() >= 2)
            keys.push_back("online " + std::to_string(screen.OnlineScreen) + " under " +
                           std::to_string(std::min<size_t>(m_down.size(), 3)) + " fingers");
    }
    if (screen.PromotionOpen)
        keys.push_back("promotion");
    for (const std::string& take : screen.PromotionTakes)
        keys.push_back("promotion " + take);
    for (const std::string& key : keys) {
        if (m_reached.insert(key).second) {
            std::printf("soak: reached %s at frame %llu\n", key.c_str(),
                        static_cast<unsigned long long>(frame));
            std::fflush(stdout);
        }
    }
}

float SoakPlayer::freshness(const std::vector<std::string>& games) const
{
    // While wishes are left, another game not played draws only a little.
    const float other = wishesLeft() ? 1.f : 2.f;
    float best = 0.3f;
    for (const std::string& game : games) {
        if (!m_played.count(game))
            best = std::max(best, m_wishes.count(game) ? 8.f : other);
    }
    return best;
}

bool SoakPlayer::wishesLeft() const
{
    for (const std::string& game : m_wishes) {
        if (!m_played.count(game))
            return true;
    }
    return false;
}

float SoakPlayer::itemDraw(const SScreen& screen, int index) const
{
    float draw = freshness(screen.ItemGames[static_cast<size_t>(index)]);
    // The level whose finish opens the unlock menu counts as a wish until
    // the player has seen that menu.
    if (index == screen.UnlockItem && !m_reached.count("menu UnlockMenu"))
        draw = std::max(draw, 8.f);
    return draw;
}

int SoakPlayer::towardWish(const SScreen& screen) const
{
    int low = -1, high = -1;
    for (const STarget& target : screen.Targets) {
        const int index = itemIndex(screen, target);
        if (index < 0)
            continue;
        low = low < 0 ? index : std::min(low, index);
        high = std::max(high, index);
    }
    if (low < 0)
        return -1;
    int best = -1;
    int distance = 1 << 30;
    for (size_t i = 0; i < screen.ItemGames.size(); ++i) {
        const int index = static_cast<int>(i);
        if ((index >= low && index <= high) || itemDraw(screen, index) < 8)
            continue;
        const int away = index < low ? low - index : index - high;
        if (away < distance) {
            distance = away;
            best = index < low ? low : high;
        }
    }
    return best;
}

int SoakPlayer::itemIndex(const SScreen& screen, const STarget& target)
{
    const std::string& prefix = screen.ItemPrefix;
    if (screen.ItemGames.empty() || target.Name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    char* end = nullptr;
    const size_t number = std::strtoul(target.Name.c_str() + prefix.size(), &end, 10);
    if (end == target.Name.c_str() + prefix.size() || screen.ItemSuffix != end)
        return -1;
    return number >= 1 && number <= screen.ItemGames.size() ? static_cast<int>(number - 1) : -1;
}

float SoakPlayer::recipeDraw(const SScreen& screen, const STarget& target) const
{
    // While wishes are left, the career, whose recipe menus show a level's
    // recipes at once, and instant play, which offers every recipe on a
    // long strip, draw the player from the main menu more than the book,
    // whose index shows few recipes at a time.
    const bool wishes = wishesLeft();
    if (target.Name == "MM2.S/btnInstant")
        return wishes ? 2.5f : 1;
    if (target.Name == "MM2.S/btnCareer")
        return wishes ? 5 : !m_reached.count("menu UnlockMenu") ? 3 : 1;
    if (target.Name == "MM2.S/btnRecipe")
        return wishes ? 0.5f : 1;
    if (target.Name.compare(0, 7, "MM2.S/b") == 0)
        return wishes ? 0.6f : 1;
    // On a list of recipes or levels the player goes for those with games
    // it has not played; the visible item nearest a wished one out of sight
    // leads the way to it.
    const int index = itemIndex(screen, target);
    if (index >= 0) {
        float draw = itemDraw(screen, index);
        if (draw < 8 && index == towardWish(screen))
            draw = 6;
        return draw;
    }
    // On the instant-play strip it starts the recipe in front if it is one.
    if (target.Name == "InstantPlay.S/btnNext") {
        const STarget* front = nullptr;
        for (const STarget& other : screen.Targets) {
            if (itemIndex(screen, other) >= 0 &&
                (!front ||
                 std::fabs(other.X - kPictureWidth / 2) < std::fabs(front->X - kPictureWidth / 2)))
                front = &other;
        }
        if (front) {
            const float draw = itemDraw(screen, itemIndex(screen, *front));
            // Another game not played waits while wishes are left.
            return draw >= 8 ? 10 : draw >= 2 && !wishes ? 1.5f : 0.2f;
        }
        return 1;
    }
    // In the book it cooks the recipe open if it is one, and opens the
    // index to look for one.
    if (target.Name == "book2.S/btnStart") {
        const float draw = screen.PageGames.empty() ? 0.3f : freshness(screen.PageGames);
        return draw >= 8 ? 10 : draw >= 2 && !wishes ? 1.5f : 0.2f;
    }
    if (target.Name == "book2.S/btnIn")
        return wishes ? 3 : 1;
    // Before the game starts, the game menu names the recipe's mini-games:
    // the player goes for those it has not played and backs out of a
    // recipe it knows all of.
    if (!m_minigame.empty() || screen.RecipeGames.empty())
        return 1;
    const bool fresh = freshness(screen.RecipeGames) >= 2;
    const std::string name = target.Name.substr(target.Name.find('/') + 1);
    if (name == "btnGo")
        return fresh ? 4 : 0.3f;
    if (name == "btnBack")
        return fresh ? 0.3f : 4;
    static const std::string slot = "btnGame_";
    if (name.compare(0, slot.size(), slot) == 0) {
        // The slots count from 1.
        const size_t number = std::strtoul(name.c_str() + slot.size(), nullptr, 10);
        if (number >= 1 && number <= screen.RecipeGames.size())
            return m_played.count(screen.RecipeGames[number - 1]) ? 0.3f : 4;
    }
    return 1;
}

void SoakPlayer::giveCredit(uint64_t frame, int credit)
{
    for (const auto& pick : m_recent) {
        if (pick.first + kCreditFrames >= frame)
            m_credit[pick.second] = std::max(0, m_credit[pick.second] + credit);
    }
}

float SoakPlayer::restless() const
{
    // A mini-game played before bores soon; a new one is played to its
    // end (most end within a minute).
    // One that may finish the level that opens the unlock menu is played
    // to its end even when it takes longer.
    const uint64_t patience = m_forUnlock ? 9000 : m_replay ? 600 : 3600;
    if (m_minigame.empty() || m_frame < m_minigameSince + patience)
        return 0;
    return static_cast<float>(m_frame - m_minigameSince - patience) / 300.f;
}

void SoakPlayer::endRun(uint64_t frame)
{
    std::vector<std::pair<uint64_t, std::string>> longest;
    for (const auto& entry : m_screenFrames)
        longest.emplace_back(entry.second, entry.first);
    std::sort(longest.rbegin(), longest.rend());
    longest.resize(std::min<size_t>(longest.size(), 8));
    for (const auto& entry : longest)
        std::printf("soak: %llu frames on %s\n", static_cast<unsigned long long>(entry.first),
                    entry.second.c_str());
    std::printf("soak: %d mini-games started\n", m_starts);
    std::fflush(stdout);
    m_ending = true;
    m_queue.erase(m_queue.upper_bound(frame), m_queue.end());
    schedule(frame, "terminate");
}

void SoakPlayer::think(uint64_t frame)
{
    m_frame = frame;
    const SScreen screen = surveyScreen(true);
    const bool targets = !screen.Targets.empty();
    const std::string seen = screen.describe();
    m_boredom = seen == m_lastThought ? m_boredom + 1 : 0;
    m_lastThought = seen;
    if (m_options.Verbose) {
        std::printf("soak: frame %llu on %s%s:", static_cast<unsigned long long>(frame),
                    screen.describe().c_str(),
                    screen.UnlockLevel ? " (level before a locked one)" : "");
        for (const STarget& target : screen.Targets)
            std::printf(" [%s %.0f,%.0f]", target.Name.c_str(), target.X, target.Y);
        std::printf("\n");
    }
    // The online section and the promotion follow one touch at a time: there
    // a finger mostly waits for the others.
    const bool oneTouch = screen.OnlineOpen || screen.PromotionOpen;
    const bool allUp = freeFingers(frame) == 5;
    const int finger = oneTouch && !allUp && m_random.chance(0.9) ? 0 : freeFinger(frame);
    const std::string top = screen.Menus.empty() ? "" : screen.Menus.back();
    if (top == "RecipeMenu") {
        // Each time the recipe menu comes to the front the errand taps the
        // code again.
        if (m_lastTop != "RecipeMenu")
            m_errandCode = false;
        m_atUnlockLevel = screen.UnlockLevel;
    }
    m_lastTop = top;
    uint64_t stepEnd = frame;
    // A tutorial is read a while, then mostly skipped; now and then it
    // plays to its end under careless taps.
    if (finger && top == "Tutorial" && m_random.chance(0.3) &&
        tapOn(screen, "btnSkip", finger, frame, stepEnd)) {
        m_nextThink = stepEnd + m_random.range(5, 20);
        return;
    }
    // On an errand the player mostly takes the next step; now and then it
    // is careless as ever.
    if (finger && onErrand(frame) && m_random.chance(0.85) &&
        errandStep(screen, frame, finger, stepEnd)) {
        m_nextThink = stepEnd + m_random.range(5, 20);
        return;
    }
    enum EAction
    {
        OnTarget,
        Anywhere,
        Fingers,
        Tilt,
        LifeCycle,
        Corners,
        Terminate,
        Wait,
        HeldBeside,
        Count
    };
    double weights[Count] = {};
    weights[OnTarget] = finger && targets ? 70 : 0;
    weights[Anywhere] = finger ? (targets ? 11 : 40) : 0;
    weights[Fingers] = finger ? (oneTouch ? 1 : 8) : 0;
    weights[Tilt] = 4;
    weights[LifeCycle] = 3;
    // The hidden taps count on the main and the recipe menus only; the
    // recipe menu's, which ranks every recipe of the level, opens the way to
    // the unlock menu, while the main menu's unlocks every level and so
    // closes it: the player tries the first more.
    // Until it has seen the unlock menu, the player mostly taps the code
    // first on the level whose finish opens it.
    if (finger && top == "RecipeMenu" && screen.UnlockLevel && !m_unlockCodes &&
        !m_reached.count("menu UnlockMenu"))
        weights[Corners] = 60;
    else if (finger && top == "RecipeMenu")
        weights[Corners] = m_recipeCodes < 2 ? 12 : 1;
    else if (finger && top == "MainMenu" && !onErrand(frame))
        weights[Corners] = 0.4;
    // Nor does it end the run while it plays for the unlock menu.
    const bool forUnlock =
        m_forUnlock && !m_reached.count("menu UnlockMenu") &&
        std::find(screen.Menus.begin(), screen.Menus.end(), "RecipeMenu") != screen.Menus.end();
    // A seed on the errand keeps its first part until the unlock menu.
    const bool errand = m_errand && m_options.Segment == 0 && !m_reached.count("menu UnlockMenu");
    weights[Terminate] =
        m_options.EarlyTerminate && frame > 600 && !forUnlock && !errand ? 0.12 : 0;
    weights[Wait] = targets ? 2 : 20;
    // The online section's screens and text entries hear a finger held
    // beside others often.
    weights[HeldBeside] = finger && screen.OnlineOpen ? 16 : 0;
    double total = 0;
    for (double w : weights)
        total += w;
    double pick = m_random.unit() * total;
    int action = 0;
    while (action < Count - 1 && pick >= weights[action])
        pick -= weights[action++];

    uint64_t end = frame;
    switch (action) {
    case OnTarget:
        end = gesture(finger, screen, frame, true);
        break;
    case Anywhere:
        end = gesture(finger, screen, frame, false);
        break;
    case Fingers:
        end = fingers(screen, frame);
        break;
    case Tilt:
        // Fingers go on while the phone turns.
        tilt(frame);
        end = frame + m_random.range(1, 20);
        break;
    case LifeCycle:
        end = lifeCycle(frame);
        break;
    case Corners:
        m_recipeCodes += top == "RecipeMenu";
        if (top == "RecipeMenu" && screen.UnlockLevel && !m_unlockCodes++)
            std::printf("soak: frame %llu: the code on the recipe menu of the level before a "
                        "locked one\n",
                        static_cast<unsigned long long>(frame));
        end = cornerCode(frame);
        break;
    case HeldBeside:
        end = heldBeside(screen, frame);
        break;
    case Terminate:
        std::printf("soak: terminate at frame %llu\n", static_cast<unsigned long long>(frame));
        std::fflush(stdout);
        endRun(frame);
        return;
    default:
        end = frame + m_random.range(5, 60);
        break;
    }
    // Sometimes the next gesture starts while this one still runs.
    if (m_random.chance(oneTouch ? 0.05 : 0.25))
        m_nextThink = frame + m_random.range(1, 10);
    else
        m_nextThink = end + m_random.range(1, 20);
}

bool SoakPlayer::onErrand(uint64_t frame) const
{
    // The run's first part only: a later one does not know whether an
    // earlier one reached it.
    return m_errand && m_options.Segment == 0 && frame >= kErrandFrom &&
           !m_reached.count("menu UnlockMenu");
}

bool SoakPlayer::tapOn(const SScreen& screen, const std::string& name, int finger, uint64_t frame,
                       uint64_t& end)
{
    for (const STarget& target : screen.Targets) {
        if (target.Name == name || target.Name.substr(target.Name.find('/') + 1) == name) {
            float x = 0, y = 0;
            pointOn(target, x, y);
            end = tap(finger, x, y, frame);
            return true;
        }
    }
    return false;
}

bool SoakPlayer::errandStep(const SScreen& screen, uint64_t frame, int finger, uint64_t& end)
{
    if (screen.Menus.empty() || screen.OnlineOpen || screen.PromotionOpen)
        return false;
    const std::string& top = screen.Menus.back();
    const bool attempt = screen.UnlockLevel && m_unlockCodes > 0;
    if (top == "MainMenu")
        return tapOn(screen, "MM2.S/btnCareer", finger, frame, end);
    if (top == "LevelMenu") {
        // The visible icon nearest the level's is brought to the front,
        // until the level's own is there to be tapped.
        const STarget* nearest = nullptr;
        int index = -1;
        for (const STarget& target : screen.Targets) {
            const int at = itemIndex(screen, target);
            if (at >= 0 && (!nearest || std::abs(at - screen.UnlockItem) <
                                            std::abs(index - screen.UnlockItem))) {
                nearest = &target;
                index = at;
            }
        }
        if (screen.UnlockItem < 0)
            return false;
        // The icons are out of sight while the strip moves.
        if (!nearest) {
            end = frame + m_random.range(5, 20);
            return true;
        }
        float x = 0, y = 0, toX = 0, toY = 0;
        pointOn(*nearest, x, y);
        if (frontOf(screen, *nearest, toX, toY)) {
            end = drag(finger, x, y, toX, toY, frame, m_random.range(8, 40));
            return true;
        }
        if (index != screen.UnlockItem)
            return false;
        end = tap(finger, x, y, frame);
        return true;
    }
    if (top == "RecipeMenu") {
        if (!screen.UnlockLevel)
            return tapOn(screen, "btnBack", finger, frame, end);
        if (!m_errandCode) {
            // The code counts taps alone: the other fingers are let go first.
            if (freeFingers(frame) < 5) {
                end = frame;
                return true;
            }
            m_errandCode = true;
            if (!m_unlockCodes++)
                std::printf("soak: frame %llu: the code on the recipe menu of the level before a "
                            "locked one\n",
                            static_cast<unsigned long long>(frame));
            end = cornerCode(frame);
            return true;
        }
        // A recipe of the fewest mini-games, the quickest to finish.
        std::vector<const STarget*> quickest;
        size_t fewest = ~size_t(0);
        for (const STarget& target : screen.Targets) {
            const int at = itemIndex(screen, target);
            if (at < 0)
                continue;
            const size_t games = screen.ItemGames[static_cast<size_t>(at)].size();
            if (games < fewest)
                quickest.clear(), fewest = games;
            if (games == fewest)
                quickest.push_back(&target);
        }
        if (quickest.empty())
            return false;
        float x = 0, y = 0;
        pointOn(*quickest[m_random.below(static_cast<uint32_t>(quickest.size()))], x, y);
        end = tap(finger, x, y, frame);
        return true;
    }
    // The recipe's game menu: started on the way, left off it.
    if (top == "GameMenu" && tapOn(screen, attempt ? "btnGo" : "btnBack", finger, frame, end))
        return true;
    if (top == "GameMenu")
        return false;
    // On through the score and the result.
    if (top == "DoneAndScore" || top == "FinalResult")
        return tapOn(screen, "btnOK", finger, frame, end) ||
               tapOn(screen, "btnNext", finger, frame, end);
    // Over the game it plays for, back to the game.
    if (!m_minigame.empty() && attempt) {
        for (const char* name : {"btnResume", "btnNo", "btnClose", "btnBack"}) {
            if (tapOn(screen, name, finger, frame, end))
                return true;
        }
        return false;
    }
    // Any other question: yes.
    for (const STarget& target : screen.Targets) {
        if (isYes(target)) {
            float x = 0, y = 0;
            pointOn(target, x, y);
            end = tap(finger, x, y, frame);
            return true;
        }
    }
    if (top == "PopupMenu")
        return false;
    // Anywhere else, the way out.
    for (const STarget& target : screen.Targets) {
        if (isWayOut(target)) {
            float x = 0, y = 0;
            pointOn(target, x, y);
            end = tap(finger, x, y, frame);
            return true;
        }
    }
    return false;
}

int SoakPlayer::freeFingers(uint64_t frame) const
{
    int count = 0;
    for (int finger = 1; finger <= 5; ++finger)
        count += m_fingerUp[finger] < frame;
    return count;
}

int SoakPlayer::freeFinger(uint64_t frame)
{
    int free[5];
    int count = 0;
    for (int finger = 1; finger <= 5; ++finger) {
        if (m_fingerUp[finger] < frame)
            free[count++] = finger;
    }
    return count ? free[m_random.below(static_cast<uint32_t>(count))] : 0;
}

const STarget* SoakPlayer::pickTarget(const SScreen& screen)
{
    if (screen.Targets.empty())
        return nullptr;
    std::vector<double> weights;
    double total = 0;
    // The mini-game itself in front, no menu over it.
    const bool playing =
        !m_minigame.empty() && !screen.Menus.empty() && screen.Menus.back() == "GameMenu";
    for (const STarget& target : screen.Targets) {
        const auto it = m_touched.find(target.Name);
        const int touches = it == m_touched.end() ? 0 : it->second;
        const auto credit = m_credit.find(target.Name);
        const int credits = credit == m_credit.end() ? 0 : std::min(credit->second, 8);
        weights.push_back(
            weightOf(target, m_boredom, playing, !m_minigame.empty() && !playing, restless()) *
            (1.0 + 0.5 * credits) / (1.0 + 0.5 * touches) * recipeDraw(screen, target) *
            // Playing for the unlock menu, it seldom quits.
            (m_forUnlock && !(restless() > 0) && target.Name.find("Quit") != std::string::npos
                 ? 0.1
                 : 1.0));
        total += weights.back();
    }
    double pick = m_random.unit() * total;
    size_t index = 0;
    while (index + 1 < weights.size() && pick >= weights[index])
        pick -= weights[index++];
    const STarget& target = screen.Targets[index];
    ++m_touched[target.Name];
    m_recent.emplace_back(m_frame, target.Name);
    while (!m_recent.empty() && m_recent.front().first + kCreditFrames < m_frame)
        m_recent.pop_front();
    return &target;
}

void SoakPlayer::pointOn(const STarget& target, float& x, float& y)
{
    x = target.X;
    y = target.Y;
    if (m_random.chance(0.5)) {
        const float dx = std::min(3.f, target.Width / 4);
        const float dy = std::min(3.f, target.Height / 4);
        x += m_random.between(-dx, dx);
        y += m_random.between(-dy, dy);
    }
}

void SoakPlayer::randomPoint(float& x, float& y)
{
    x = m_random.between(0, kPictureWidth);
    y = m_random.between(0, kPictureHeight);
}

uint64_t SoakPlayer::gesture(int finger, const SScreen& screen, uint64_t start, bool onTarget)
{
    float x = 0, y = 0;
    const STarget* target = onTarget ? pickTarget(screen) : nullptr;
    if (target)
        pointOn(*target, x, y);
    else
        randomPoint(x, y);
    // An item of a strip or list (a numbered name) is now and then dragged
    // to the middle, which brings the items behind it into view; mostly so
    // the one that leads the way to a wished item.
    const int item = target ? itemIndex(screen, *target) : -1;
    const bool leads = item >= 0 && item == towardWish(screen) && itemDraw(screen, item) < 8;
    if (target && m_random.chance(leads ? 0.9 : item >= 0 ? 0.6 : 0.3)) {
        float toX = 0, toY = 0;
        if (frontOf(screen, *target, toX, toY))
            return drag(finger, x, y, toX, toY, start, m_random.range(8, 40));
    }
    // A large target is a background or a strip: mostly swiped.
    const double kind = target && isLarge(*target) && m_random.chance(0.6) ? 0.7 : m_random.unit();
    if (kind < 0.5)
        return tap(finger, x, y, start);
    if (kind < 0.62)
        return hold(finger, x, y, start);
    if (kind < 0.75) {
        // A swipe along one axis, as strips and lists take them; on one
        // screen mostly the way the last one went, so that a strip travels.
        int& way = m_swipes[screen.describe()];
        if (!way || m_random.chance(0.25))
            way = static_cast<int>(m_random.below(4)) + 1;
        const bool across = way <= 2;
        const float length = m_random.between(80, 340) * (way % 2 ? -1 : 1);
        return drag(finger, x, y, across ? x + length : x, across ? y : y + length * 0.7f, start,
                    m_random.range(6, 30));
    }
    if (kind < 0.9) {
        // Onto another target, or anywhere; a drag that begins on a button
        // and ends elsewhere is one too.
        float x1 = 0, y1 = 0;
        const STarget* to = m_random.chance(0.5) ? pickTarget(screen) : nullptr;
        if (to)
            pointOn(*to, x1, y1);
        else
            randomPoint(x1, y1);
        if (m_random.chance(0.5))
            std::swap(x, x1), std::swap(y, y1);
        return drag(finger, x, y, x1, y1, start, m_random.range(6, 90));
    }
    // A flick through the point.
    const float angle = m_random.between(0, 6.2831853f);
    const float length = m_random.between(60, 300);
    const float dx = std::cos(angle) * length / 2;
    const float dy = std::sin(angle) * length / 2;
    return drag(finger, x - dx, y - dy, x + dx, y + dy, start, m_random.range(2, 8));
}

bool SoakPlayer::frontOf(const SScreen& screen, const STarget& target, float& x, float& y)
{
    const size_t digits = target.Name.find_last_not_of("0123456789") + 1;
    if (digits == target.Name.size() || digits == 0)
        return false;
    const std::string family = target.Name.substr(0, digits);
    // The strip's axis: the way its other items lie.
    bool across = true;
    for (const STarget& other : screen.Targets) {
        if (&other != &target && other.Name.size() > digits &&
            other.Name.compare(0, digits, family) == 0 &&
            other.Name.find_last_not_of("0123456789") + 1 == digits) {
            across = std::fabs(other.X - target.X) >= std::fabs(other.Y - target.Y);
            break;
        }
    }
    x = across ? kPictureWidth / 2 : target.X;
    y = across ? target.Y : kPictureHeight / 2;
    return std::fabs(x - target.X) + std::fabs(y - target.Y) > 40;
}

uint64_t SoakPlayer::tap(int finger, float x, float y, uint64_t start)
{
    // Now and then a tap begins and ends in one frame.
    const uint64_t end = start + (m_random.chance(0.1) ? 0 : m_random.range(1, 8));
    touch(start, finger, "began", x, y);
    if (end > start + 1 && m_random.chance(0.3))
        touch(start + 1, finger, "moved", x + m_random.between(-2, 2), y + m_random.between(-2, 2));
    touch(end, finger, m_random.chance(0.04) ? "cancelled" : "ended", x, y);
    return end;
}

uint64_t SoakPlayer::hold(int finger, float x, float y, uint64_t start)
{
    const uint64_t end = start + m_random.range(15, 100);
    touch(start, finger, "began", x, y);
    for (uint64_t at = start + m_random.range(5, 30); at < end; at += m_random.range(5, 30))
        touch(at, finger, "moved", x + m_random.between(-2, 2), y + m_random.between(-2, 2));
    touch(end, finger, m_random.chance(0.04) ? "cancelled" : "ended", x, y);
    return end;
}

uint64_t SoakPlayer::drag(int finger, float x0, float y0, float x1, float y1, uint64_t start,
                          int duration)
{
    const uint64_t end = start + static_cast<uint64_t>(duration);
    touch(start, finger, "began", x0, y0);
    // A bowed path, moved every one to three frames.
    const float bow = m_random.between(-0.3f, 0.3f);
    for (uint64_t at = start + m_random.range(1, 3); at < end; at += m_random.range(1, 3)) {
        const float t = static_cast<float>(at - start) / static_cast<float>(duration);
        const float side = bow * 4 * t * (1 - t);
        const float x = x0 + (x1 - x0) * t - (y1 - y0) * side;
        const float y = y0 + (y1 - y0) * t + (x1 - x0) * side;
        touch(at, finger, "moved", x, y);
    }
    touch(end, finger, m_random.chance(0.04) ? "cancelled" : "ended", x1, y1);
    return end;
}

uint64_t SoakPlayer::fingers(const SScreen& screen, uint64_t start)
{
    const int count = m_random.range(2, 5);
    uint64_t end = start;
    for (int i = 0; i < count; ++i) {
        const uint64_t at = start + m_random.range(0, 12);
        const int finger = freeFinger(at);
        if (!finger)
            break;
        end = std::max(end, gesture(finger, screen, at, m_random.chance(0.7)));
    }
    return end;
}

uint64_t SoakPlayer::heldBeside(const SScreen& screen, uint64_t start)
{
    const int first = freeFinger(start);
    if (!first)
        return start;
    // The held finger mostly on an item of the screen's own (a field, a
    // button), not on back or Go.
    const auto backOrGo = [](const STarget& target) {
        const std::string& name = target.Name;
        return name.size() > 7 && (name.compare(name.size() - 7, 7, "/item 0") == 0 ||
                                   name.compare(name.size() - 7, 7, "/item 1") == 0);
    };
    const STarget* held = pickTarget(screen);
    for (int tries = 0; held && backOrGo(*held) && tries < 3 && m_random.chance(0.8); ++tries)
        held = pickTarget(screen);
    float x = 0, y = 0;
    if (held)
        pointOn(*held, x, y);
    else
        randomPoint(x, y);
    touch(start, first, "began", x, y);
    // Kept down while the others are placed.
    m_fingerUp[first] = start + 1000;
    const uint64_t second = start + m_random.range(2, 20);
    uint64_t othersUp = second;
    const int others = m_random.chance(0.3) ? 2 : 1;
    for (int i = 0; i < others; ++i) {
        const uint64_t at = second + static_cast<uint64_t>(i) * m_random.range(0, 4);
        const int finger = freeFinger(at);
        if (!finger)
            break;
        // Back mostly, else another item or anywhere.
        const STarget* target = nullptr;
        if (m_random.chance(0.6)) {
            for (const STarget& candidate : screen.Targets)
                if (backOrGo(candidate) && candidate.Name.back() == '0')
                    target = &candidate;
        }
        if (!target && m_random.chance(0.7))
            target = pickTarget(screen);
        float bx = 0, by = 0;
        if (target)
            pointOn(*target, bx, by);
        else
            randomPoint(bx, by);
        // A quick tap.
        const uint64_t up = at + m_random.range(1, 4);
        touch(at, finger, "began", bx, by);
        touch(up, finger, "ended", bx, by);
        othersUp = std::max(othersUp, up);
    }
    // The first lifts as the screen answers the others' tap (a button
    // answers some frames after it is let go), under them, or with them; it
    // trembles on its place just before.
    const double order = m_random.unit();
    if (order < 0.6 && !m_heldLift.Finger) {
        m_heldLift = {first, x, y, othersUp + 1, othersUp + 30, false};
        return othersUp + 10;
    }
    uint64_t lift = order < 0.8 ? second + m_random.range(1, 3) : othersUp;
    lift = std::max(lift, start + 2);
    touch(lift - 1, first, "moved", x + m_random.between(-1, 1), y + m_random.between(-1, 1));
    touch(lift, first, m_random.chance(0.04) ? "cancelled" : "ended", x, y);
    m_fingerUp[first] = lift;
    return std::max(lift, othersUp);
}

void SoakPlayer::liftHeld(const SScreen& screen, uint64_t frame)
{
    SHeldLift& held = m_heldLift;
    if (!held.Finger || frame < held.From)
        return;
    const bool answers = screen.OnlineOpen && screen.OnlineAnswerIn == 0;
    if (!held.Trembled &&
        (answers || frame + 1 >= held.Until || (screen.OnlineOpen && screen.OnlineAnswerIn == 1))) {
        touch(frame, held.Finger, "moved", held.X + m_random.between(-1, 1), held.Y);
        held.Trembled = true;
        if (!answers)
            return;
    }
    if (answers || frame >= held.Until) {
        touch(frame, held.Finger, "ended", held.X, held.Y);
        m_fingerUp[held.Finger] = frame;
        held = SHeldLift();
    }
}

uint64_t SoakPlayer::tilt(uint64_t start)
{
    // Long enough to turn the picture (more than 80 agreeing samples), or a
    // short nudge.
    const int samples = m_random.chance(0.4) ? m_random.range(90, 200) : m_random.range(5, 60);
    static const float sides[] = {-0.9f, -0.5f, 0.f, 0.5f, 0.9f};
    const float x0 = sides[m_random.below(5)];
    const float y0 = sides[m_random.below(5)] * 0.6f;
    char line[64];
    for (int i = 0; i < samples; ++i) {
        const float x = x0 + m_random.between(-0.05f, 0.05f);
        const float y = y0 + m_random.between(-0.05f, 0.05f);
        const float z = -std::sqrt(std::max(0.f, 1 - x * x - y * y));
        std::snprintf(line, sizeof(line), "tilt %.2f %.2f %.2f", x, y, z);
        schedule(start + static_cast<uint64_t>(i), line);
    }
    return start + static_cast<uint64_t>(samples);
}

uint64_t SoakPlayer::lifeCycle(uint64_t start)
{
    const double kind = m_random.unit();
    if (kind < 0.15) {
        schedule(start, "memory");
        return start;
    }
    if (kind < 0.22) {
        // Back without having gone.
        schedule(start, "become");
        return start;
    }
    const uint64_t back = start + m_random.range(1, 40);
    schedule(start, "resign");
    if (kind < 0.3)
        schedule(start + m_random.range(0, 2), "memory");
    if (kind < 0.36)
        schedule(start + 1, "resign");
    // A touch while the game is in the background.
    if (m_random.chance(0.25)) {
        const uint64_t at = start + m_random.below(static_cast<uint32_t>(back - start));
        if (const int finger = freeFinger(at)) {
            float x, y;
            randomPoint(x, y);
            tap(finger, x, y, at);
        }
    }
    schedule(back, "become");
    return back;
}

uint64_t SoakPlayer::cornerCode(uint64_t start)
{
    // The hidden sequence of the main and recipe menus: left, right, left,
    // left, right, left corner at the top, as the game sees them.
    const int finger = freeFinger(start);
    const bool otherSide = screen_rotate == 90;
    uint64_t at = start;
    for (const int corner : {1, 2, 1, 1, 2, 1}) {
        float x = corner == 1 ? 40.f : 440.f;
        float y = 40.f;
        if (otherSide) {
            x = kPictureWidth - x;
            y = kPictureHeight - y;
        }
        touch(at, finger, "began", x, y);
        touch(at + 2, finger, "ended", x, y);
        at += 20;
    }
    m_fingerUp[finger] = at;
    return at;
}

void SoakPlayer::touch(uint64_t frame, int finger, const char* phase, float x, float y)
{
    char line[96];
    std::snprintf(line, sizeof(line), "touch %d %s %.1f %.1f", finger, phase, clampX(x), clampY(y));
    schedule(frame, line);
    if (std::string(phase) != "began" && std::string(phase) != "moved")
        m_fingerUp[finger] = std::max(m_fingerUp[finger], frame);
    else
        m_fingerUp[finger] = std::max(m_fingerUp[finger], frame + 1);
}

void SoakPlayer::schedule(uint64_t frame, const std::string& event)
{
    m_queue.emplace(frame, event);
}

} // namespace soak
