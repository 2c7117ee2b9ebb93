/*
 * Turns a text script into three queues of input events, screenshots and waits, and hands them out
 * as the run's clock moves. Loading passes the file's text to the parser, which takes it line by
 * line and sorts the accepted lines into the queues. Each queue has its own index of the next
 * entry that moves forward only, so entries are taken in line order and an early one that is not
 * yet due holds back those behind it. The polling calls take milliseconds and a frame number
 * together, because an entry is due by one or the other.
 */
#include "platform/CScriptedInput.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace platform
{

namespace
{

// The tokens of one line, each a [begin, end) range.
struct SToken
{
    // Both ends point into the text being parsed, which is not copied or terminated per token, so
    // a token is usable only while that text lives.
    const char* Begin;
    const char* End;
    bool is(const char* word) const
    {
        const size_t n = std::strlen(word);
        // The lengths have to match before the bytes are compared, so neither "m" nor "msx" passes
        // for "ms".
        return static_cast<size_t>(End - Begin) == n && std::memcmp(Begin, word, n) == 0;
    }
};

bool isSpace(char c)
{
    // Counting the carriage return as a space lets scripts with CRLF line ends parse, since lines
    // are split at '\n' alone.
    return c == ' ' || c == '\t' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits only, at most `max`; the number's end is left in `at`.
bool readUnsigned(const char*& at, const char* end, uint64_t max, uint64_t& value)
{
    if (at == end || !isDigit(*at))
        return false;
    value = 0;
    while (at != end && isDigit(*at)) {
        value = value * 10 + static_cast<uint64_t>(*at - '0');
        // Testing after each digit keeps the sum from overflowing: with the largest limit used,
        // 0xFFFFFFFF, one more digit still fits easily in 64 bits. On this failure `at` stays on
        // the digit that went too far.
        if (value > max)
            return false;
        ++at;
    }
    return true;
}

// An optional sign, digits and an optional fraction, within ±limit; no
// exponent and no locale.
bool readNumber(const SToken& token, float limit, float& value)
{
    const char* at = token.Begin;
    bool negative = false;
    if (at != token.End && (*at == '-' || *at == '+'))
        negative = *at++ == '-';
    uint64_t whole = 0;
    // Remembered apart from the value so that ".5" and "5." are both numbers while "." or a bare
    // sign is not.
    const bool hasWhole = at != token.End && isDigit(*at);
    if (hasWhole && !readUnsigned(at, token.End, 1000000, whole))
        return false;
    double number = static_cast<double>(whole);
    if (at != token.End && *at == '.') {
        ++at;
        double scale = 0.1;
        const char* digits = at;
        // For "-1.25" this adds 2 × 0.1 and 5 × 0.01 to 1, and the sign is applied at the end. It
        // stops after nine digits, so a tenth is left unread and the whole token is refused below.
        for (; at != token.End && isDigit(*at) && at - digits < 9; ++at, scale /= 10)
            number += (*at - '0') * scale;
        if (at == digits && !hasWhole)
            return false;
    } else if (!hasWhole) {
        return false;
    }
    // The sign is still held apart here, so one comparison bounds both directions. Anything
    // unread, such as an exponent or a unit, also refuses the token.
    if (at != token.End || number > limit)
        return false;
    value = static_cast<float>(negative ? -number : number);
    return true;
}

// A time: digits and a unit, "ms", "s" (kept as ms) or "f".
bool readTime(const SToken& token, bool& inFrames, uint64_t& when)
{
    const char* at = token.Begin;
    if (!readUnsigned(at, token.End, 0xFFFFFFFFu, when))
        return false;
    const SToken unit{at, token.End};
    if (unit.is("ms")) {
        inFrames = false;
    } else if (unit.is("s") && when <= 0xFFFFFFFFu / 1000) {
        // At most 4294967 seconds get here, so the product still fits in 32 bits: "2s" becomes
        // 2000, while "4294968s" is a bad time.
        inFrames = false;
        when *= 1000;
    } else if (unit.is("f")) {
        inFrames = true;
    } else {
        return false;
    }
    return true;
}

bool reached(bool inFrames, uint64_t when, uint32_t nowMs, uint64_t frame)
{
    return inFrames ? when <= frame : when <= nowMs;
}

} // namespace

// Adds to the queues without clearing them, so a second script continues behind the first. A
// rejected line does not stop the parse, and blank and comment lines count towards the line number
// but not towards the rejections.
size_t CScriptedInput::parse(const char* text, size_t size)
{
    size_t rejected = 0;
    size_t lineNumber = 0;
    const char* end = text + size;
    for (const char* at = text; at < end;) {
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (!lineEnd)
            lineEnd = end;
        ++lineNumber;
        const char* why = nullptr;
        SLine line{};
        std::string shot;
        bool isShot = false;
        SWait wait{};
        if (static_cast<size_t>(lineEnd - at) > kMaxLineLength) {
            why = "too long";
        } else if (parseLine(at, lineEnd, line, why, shot, isShot, wait)) {
            // The limit is on the three queues together. A line over it was well formed, but is
            // still reported and counted as rejected.
            if (Lines.size() + Screenshots.size() + Waits.size() >= kMaxEvents)
                why = "too many events";
            else if (isShot)
                Screenshots.push_back({line.InFrames, line.When, shot});
            else if (wait.Kind != EWait::None)
                Waits.push_back(wait);
            else
                Lines.push_back(line);
        }
        // The count goes up in the condition itself, so rejections past the logging limit are
        // still counted: 20 bad lines give 16 messages and a last one saying 4 more.
        if (why && ++rejected <= kMaxLoggedRejections)
            std::fprintf(stderr, "platform: input script line %zu rejected: %s\n", lineNumber, why);
        at = lineEnd + 1;
    }
    if (rejected > kMaxLoggedRejections)
        std::fprintf(stderr, "platform: input script: %zu more lines rejected\n",
                     rejected - kMaxLoggedRejections);
    return rejected;
}

bool CScriptedInput::load(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "platform: cannot read input script %s\n", path.c_str());
        return false;
    }
    // One byte more than allowed is asked for, so a file that is too large shows itself by filling
    // the extra byte, without its size being queried first.
    std::string text(kMaxBytes + 1, '\0');
    const size_t size = std::fread(&text[0], 1, text.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || size > kMaxBytes) {
        std::fprintf(stderr, "platform: input script %s unreadable or larger than %zu bytes\n",
                     path.c_str(), kMaxBytes);
        return false;
    }
    // Rejected lines have been logged by then and do not make the load fail; the rest of the
    // script is still used.
    parse(text.data(), size);
    return true;
}

// False with `why` set for a malformed line; false with `why` null for a
// blank line or a comment.
bool CScriptedInput::parseLine(const char* begin, const char* end, SLine& line, const char*& why,
                               std::string& shot, bool& isShot, SWait& wait) const
{
    // The longest valid line, a touch, has six tokens. The seventh slot lets a line with one field
    // too many reach its own event's message; an eighth token is refused at once.
    SToken tokens[7];
    size_t count = 0;
    for (const char* at = begin; at != end;) {
        if (isSpace(*at)) {
            ++at;
            continue;
        }
        // A '#' also ends a token it touches, so a screenshot's file name can hold neither that
        // character nor a space.
        if (*at == '#')
            break;
        if (count == 7) {
            why = "too many fields";
            return false;
        }
        const char* start = at;
        while (at != end && !isSpace(*at) && *at != '#')
            ++at;
        tokens[count++] = SToken{start, at};
    }
    if (count == 0)
        return false;

    if (!readTime(tokens[0], line.InFrames, line.When)) {
        why = "bad time";
        return false;
    }

    if (count < 2) {
        why = "no event";
        return false;
    }
    const SToken& name = tokens[1];
    SInputEvent& event = line.Event;
    const size_t arguments = count - 2;
    if (name.is("touch")) {
        static const char* const phases[] = {"began", "moved", "ended", "cancelled"};
        uint64_t finger = 0;
        const char* digits = tokens[2].Begin;
        int phase = -1;
        if (arguments != 4 || !readUnsigned(digits, tokens[2].End, 0xFFFFFFFFu, finger) ||
            digits != tokens[2].End || finger == 0) {
            why = "touch needs a finger (1 or more), a phase, x and y";
            return false;
        }
        // The index found here is cast to ETouchPhase below, so the order of the words has to
        // match the order of the enum.
        for (int i = 0; i < 4; ++i)
            if (tokens[3].is(phases[i]))
                phase = i;
        float x = 0.f, y = 0.f;
        if (phase < 0 || !readNumber(tokens[4], 10000.f, x) || !readNumber(tokens[5], 10000.f, y)) {
            why = "touch needs a finger (1 or more), a phase, x and y";
            return false;
        }
        event.Kind = EInputKind::Touch;
        event.Finger = static_cast<uint32_t>(finger);
        event.Phase = static_cast<ETouchPhase>(phase);
        landscapeToView(x, y, event.X, event.Y);
        return true;
    }
    if (name.is("screenshot")) {
        if (arguments > 1) {
            why = "screenshot takes one file at most";
            return false;
        }
        isShot = true;
        if (arguments == 1)
            shot.assign(tokens[2].Begin, tokens[2].End);
        return true;
    }
    if (name.is("wait")) {
        // Alone it holds its own frame; a span holds every frame to its end.
        wait = SWait{line.InFrames, line.When, line.InFrames, line.When, EWait::Answered, false};
        if (arguments == 1 && tokens[2].is("sent")) {
            wait.Kind = EWait::Sent;
        } else if (arguments > 1 ||
                   (arguments == 1 && !readTime(tokens[2], wait.UntilInFrames, wait.Until))) {
            why = "wait takes an end time or \"sent\" at most";
            return false;
        }
        // Milliseconds and frames cannot be compared in advance, so a span that mixes them is
        // accepted as it stands. Equal ends are allowed and act like a wait without an end.
        if (wait.UntilInFrames == wait.InFrames && wait.Until < wait.When) {
            why = "wait ends before it begins";
            return false;
        }
        return true;
    }
    if (name.is("tilt")) {
        if (arguments != 3 || !readNumber(tokens[2], 16.f, event.X) ||
            !readNumber(tokens[3], 16.f, event.Y) || !readNumber(tokens[4], 16.f, event.Z)) {
            why = "tilt needs x, y and z in g";
            return false;
        }
        event.Kind = EInputKind::Tilt;
        return true;
    }
    static const struct
    {
        const char* Name;
        EInputKind Kind;
    } lifeCycle[] = {{"resign", EInputKind::ResignActive},
                     {"become", EInputKind::BecomeActive},
                     {"terminate", EInputKind::Terminate},
                     {"memory", EInputKind::MemoryWarning}};
    for (const auto& entry : lifeCycle)
        if (name.is(entry.Name)) {
            if (arguments != 0) {
                why = "life-cycle events take no arguments";
                return false;
            }
            event.Kind = entry.Kind;
            return true;
        }
    why = "unknown event";
    return false;
}

// Stops at the first line not yet due, even if later ones are: after a line at 500ms, one at 200ms
// also comes out at 500. Events carry the time of the poll, not the time written in the script.
void CScriptedInput::poll(uint32_t nowMs, uint64_t frame, std::vector<SInputEvent>& out)
{
    while (Next < Lines.size()) {
        const SLine& line = Lines[Next];
        if (line.InFrames ? line.When > frame : line.When > nowMs)
            break;
        out.push_back(line.Event);
        out.back().Time = nowMs;
        ++Next;
    }
}

// Moves the queue on, so it is meant to be asked once a frame; a second call would already have
// passed a lone wait. A span from 340f to 470f is given to each frame asked from 340 to 470 and
// dropped at 471, where the next wait is looked at in the same call. If the first frame asked is
// 480, it still gets the span once.
CScriptedInput::EWait CScriptedInput::takeWait(uint32_t nowMs, uint64_t frame)
{
    while (NextWait < Waits.size()) {
        SWait& wait = Waits[NextWait];
        if (!reached(wait.InFrames, wait.When, nowMs, frame))
            return EWait::None;
        // A wait holds at least the first frame it finds, however late.
        const bool over = wait.UntilInFrames ? wait.Until < frame : wait.Until < nowMs;
        if (wait.Begun && over && wait.Kind != EWait::Sent) {
            ++NextWait;
            continue;
        }
        const EWait kind = wait.Kind;
        wait.Begun = true;
        // A sent wait lasts until the runner has seen it out.
        if (kind != EWait::Sent &&
            (over || (wait.UntilInFrames == wait.InFrames && wait.Until == wait.When)))
            ++NextWait;
        return kind;
    }
    return EWait::None;
}

void CScriptedInput::sentWaitOver()
{
    // Begun is required so that a sent wait which takeWait has not yet given out cannot be
    // skipped.
    if (NextWait < Waits.size() && Waits[NextWait].Kind == EWait::Sent && Waits[NextWait].Begun)
        ++NextWait;
}

bool CScriptedInput::screenshotDue(uint32_t nowMs, uint64_t frame) const
{
    if (NextScreenshot >= Screenshots.size())
        return false;
    // Looks at the next screenshot alone, which is enough because dueScreenshots would stop there
    // too.
    const SScreenshot& shot = Screenshots[NextScreenshot];
    return shot.InFrames ? shot.When <= frame : shot.When <= nowMs;
}

// Walks from the next event under the same due test as poll but without moving the index, so for
// equal arguments it foretells what poll will give out.
bool CScriptedInput::eventDue(EInputKind kind, uint32_t nowMs, uint64_t frame) const
{
    for (size_t i = Next; i < Lines.size(); ++i) {
        const SLine& line = Lines[i];
        if (line.InFrames ? line.When > frame : line.When > nowMs)
            return false;
        if (line.Event.Kind == kind)
            return true;
    }
    return false;
}

bool CScriptedInput::terminateDue(uint32_t nowMs, uint64_t frame) const
{
    return eventDue(EInputKind::Terminate, nowMs, frame);
}

bool CScriptedInput::resignDue(uint32_t nowMs, uint64_t frame) const
{
    return eventDue(EInputKind::ResignActive, nowMs, frame);
}

void CScriptedInput::dueScreenshots(uint32_t nowMs, uint64_t frame, std::vector<std::string>& out)
{
    // Taken in line order: a later line waits for the earlier ones.
    while (NextScreenshot < Screenshots.size()) {
        const SScreenshot& shot = Screenshots[NextScreenshot];
        if (shot.InFrames ? shot.When > frame : shot.When > nowMs)
            break;
        out.push_back(shot.File);
        ++NextScreenshot;
    }
}

} // namespace platform
