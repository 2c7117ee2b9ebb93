#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/IInputSource.h"

namespace platform
{

//! Input read from a script, for headless runs and tests. One event a line:
//!
//!     # a comment; blank lines are skipped
//!     500ms touch 1 began 240 160     finger, phase, landscape x, y
//!     30f   touch 1 moved 250 160     (began, moved, ended, cancelled)
//!     1s    tilt 0 -1 0               x, y, z in g, device frame
//!     2s    resign                    resign, become, terminate, memory
//!     300f  screenshot level.png      the picture once that frame is drawn
//!     400f  screenshot                the same, in a file the runner numbers
//!     260f  wait                      that frame waits for the game's requests
//!     340f  wait 470f                 every frame from 340 to 470 does
//!     350f  wait sent                 the first frame from 350 on that finds
//!                                     a request out waits until it is sent
//!
//! A time is milliseconds ("500ms"), seconds ("2s") or a frame number
//! ("30f"). Touch positions are in the 480 × 320 landscape picture as a window
//! shows it. Events come out in the order of the lines, each once its own time
//! has come. A wait holds a headless run's frame clock before the frame
//! begins: the runner waits in real time until no request, connection or
//! worker of the game is in flight, so that what a frame shows does not rest
//! on how fast a host answers; "sent" waits only until every request in
//! flight has gone out whole, for a host that answers late or never. Waits,
//! like screenshots, come in the order of their lines. Malformed lines are
//! rejected with a log line and skipped.
class CScriptedInput : public IInputSource
{
public:
    //! What a frame waits for before it begins.
    enum class EWait
    {
        None,
        //! Nothing of the game in flight.
        Answered,
        //! Something in flight, and all of it sent.
        Sent
    };

    static constexpr size_t kMaxBytes = 1u << 20;
    static constexpr size_t kMaxLineLength = 256;
    static constexpr size_t kMaxEvents = 100000;
    //! Rejected lines beyond this many are counted in one last log line.
    static constexpr size_t kMaxLoggedRejections = 16;

    //! Parses a script; answers the number of lines rejected.
    size_t parse(const char* text, size_t size);
    //! Reads and parses a script file; false with a log line when it cannot
    //! be read or is larger than kMaxBytes.
    bool load(const std::string& path);

    void poll(uint32_t nowMs, uint64_t frame, std::vector<SInputEvent>& out) override;

    //! Appends the files of the screenshots due by `nowMs` or `frame`, in
    //! the order of their lines, an empty one for a line that names none;
    //! the runner names those and writes them once the frame is drawn.
    void dueScreenshots(uint32_t nowMs, uint64_t frame, std::vector<std::string>& out);
    //! Whether a screenshot is due by `nowMs` or `frame`.
    bool screenshotDue(uint32_t nowMs, uint64_t frame) const;
    //! Whether a poll at `nowMs` and `frame` would give out a terminate
    //! event; the frame before that one is the last the game draws.
    bool terminateDue(uint32_t nowMs, uint64_t frame) const;
    //! Whether a poll at `nowMs` and `frame` would give out a resign: the
    //! frame before that one is the last the game draws before it stops.
    bool resignDue(uint32_t nowMs, uint64_t frame) const;

    //! What the frame at `nowMs` and `frame` waits for. A wait line is
    //! taken by the first frame it holds, a span by the frame after its end,
    //! a sent wait by sentWaitOver: the runner gives its frames a sent wait
    //! until one finds a request in flight and waits for it.
    EWait takeWait(uint32_t nowMs, uint64_t frame);
    //! Ends the sent wait that takeWait gave.
    void sentWaitOver();

    //! Events not yet given out.
    size_t pending() const { return Lines.size() - Next; }

private:
    struct SLine
    {
        bool InFrames;
        uint64_t When; // ms or frame number
        SInputEvent Event;
    };

    struct SScreenshot
    {
        bool InFrames;
        uint64_t When;
        std::string File;
    };

    struct SWait
    {
        bool InFrames;
        uint64_t When;
        bool UntilInFrames;
        uint64_t Until;
        EWait Kind;
        bool Begun;
    };

    //! Whether a poll at `nowMs` and `frame` would give out an event of the kind.
    bool eventDue(EInputKind kind, uint32_t nowMs, uint64_t frame) const;
    //! line.Event is left alone for a screenshot line, which sets isShot
    //! and puts its file, if it names one, in shot, and for a wait line,
    //! which fills wait.
    bool parseLine(const char* begin, const char* end, SLine& line, const char*& why,
                   std::string& shot, bool& isShot, SWait& wait) const;

    std::vector<SLine> Lines;
    size_t Next = 0;
    std::vector<SScreenshot> Screenshots;
    size_t NextScreenshot = 0;
    std::vector<SWait> Waits;
    size_t NextWait = 0;
};

} // namespace platform
