#pragma once

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test
{

//! Writes a `cookgame --input` script: touches of finger 1, tilts,
//! screenshots and waits at given frames, in any order.
struct InputScriptWriter
{
    std::ostringstream Text;
    //! Frames added to every line written from now on: a road that meets
    //! something taking time of its own (a tutorial) moves what follows.
    long Shift = 0;

    //! The script: its lines in frame order, those of one frame in the
    //! order written.
    std::string script() const
    {
        std::vector<std::pair<long, std::string>> lines;
        std::istringstream in(Text.str());
        for (std::string l; std::getline(in, l);)
            lines.emplace_back(std::atol(l.c_str()), l);
        std::stable_sort(lines.begin(), lines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string out;
        for (const auto& l : lines)
            out += l.second + "\n";
        return out;
    }

    void line(long frame, const std::string& what)
    {
        Text << frame + Shift << "f " << what << "\n";
    }
    void shot(long frame, const std::string& name) { line(frame, "screenshot " + name + ".png"); }
    //! Every frame from the first to the last begins only once nothing of
    //! the game is in flight: the game's requests are answered between two
    //! frames, however slowly the host answers in real time.
    void waitFrames(long first, long last) { line(first, "wait " + std::to_string(last) + "f"); }
    //! The first frame from this one on that finds a request of the game
    //! out begins once it has gone out whole: for a host that answers late
    //! or never.
    void waitSent(long frame) { line(frame, "wait sent"); }
    void touch(long frame, const char* phase, int x, int y)
    {
        line(frame,
             std::string("touch 1 ") + phase + " " + std::to_string(x) + " " + std::to_string(y));
    }
    //! Pressed at the frame, released `held` frames on.
    void tap(long frame, int x, int y, long held = 10)
    {
        touch(frame, "began", x, y);
        touch(frame + held, "ended", x, y);
    }
    //! A horizontal swipe of dx pixels over six frames.
    void swipe(long frame, int x, int y, int dx)
    {
        touch(frame, "began", x, y);
        for (int i = 1; i <= 6; ++i)
            touch(frame + i, "moved", x + dx * i / 6, y);
        touch(frame + 7, "ended", x + dx, y);
    }
    //! From one point to another in ten moves two frames apart.
    void drag(long frame, int x0, int y0, int x1, int y1)
    {
        touch(frame, "began", x0, y0);
        for (int i = 1; i <= 10; ++i)
            touch(frame + 2 * i, "moved", x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10);
        touch(frame + 22, "ended", x1, y1);
    }
};

} // namespace test
