/*
 * Tracks element depth with a state machine that takes one character at a time, so a tag may be
 * split across Feed calls. Step dispatches on the current state; start tags go through
 * BeginStartTag, StartTagStep and EndStartTag, which raises the depth, and end tags through
 * EndTagStep, which lowers it. A false from any step makes Feed refuse the stream until Reset.
 */
#include "online/chat/CorvixChatNesting.h"

#include <algorithm>
#include <cstring>

namespace vantor
{

namespace
{

const char StreamRoot[] = "stream:stream";
const char XmlDeclaration[] = "xml";
const char StreamName[] = ":stream";
const char CommentStart[] = "--";
const char CDataStart[] = "[CDATA[";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool CorvixChatNesting::Feed(const char* data, size_t size)
{
    for (size_t i = 0; i < size && !m_refused; ++i)
        if (!Step(data[i]))
            return Refuse();
    return !m_refused;
}

bool CorvixChatNesting::Refuse()
{
    m_refused = true;
    return false;
}

bool CorvixChatNesting::Step(char c)
{
    switch (m_state) {
    case Text:
        if (c == '<')
            m_state = Open;
        return true;
    case Open:
        if (c == '<')
            return false;
        if (c == '/') {
            m_state = EndTag;
            m_nameDone = false;
            m_tailLength = 0;
        } else if (c == '!') {
            m_state = Bang;
            m_run = 0;
        } else if (c == '?') {
            BeginStartTag(true);
        } else {
            // This character already belongs to the name, so it is read again as part of the tag;
            // even "<>" counts as an element.
            BeginStartTag(false);
            return StartTagStep(c);
        }
        return true;
    case StartTag:
        return StartTagStep(c);
    case Value:
        // A '>' in a value does not end the tag, so <a b="x>y"> is read as one tag.
        if (c == '<')
            return false;
        if (c == m_quote)
            m_state = StartTag;
        return true;
    case EndTag:
        if (c == '<')
            return false;
        EndTagStep(c);
        return true;
    case Bang: {
        // The first character tells which opening the next ones must match.
        if (m_run == 0)
            m_comment = c == '-';
        const char* opening = m_comment ? CommentStart : CDataStart;
        if (c != opening[m_run]) {
            // The mismatched character is read again as part of the declaration, so "<!>" ends at
            // once.
            m_state = Declaration;
            return Step(c);
        }
        if (opening[++m_run] == 0) {
            m_state = m_comment ? Comment : CData;
            // The opening's own dashes must not count towards the close: "<!-->" leaves the
            // comment open.
            m_run = 0;
        }
        return true;
    }
    case Comment:
        if (c == '>' && m_run >= 2)
            m_state = Text;
        // Capped at 2, so a longer run such as "--->" still closes the comment.
        m_run = c == '-' ? std::min(m_run + 1, 2) : 0;
        return true;
    case CData:
        if (c == '>' && m_run >= 2)
            m_state = Text;
        m_run = c == ']' ? std::min(m_run + 1, 2) : 0;
        return true;
    case Declaration:
        if (c == '<')
            return false;
        if (c == '>')
            m_state = Text;
        return true;
    }
    return true;
}

void CorvixChatNesting::BeginStartTag(bool instruction)
{
    m_state = StartTag;
    m_instruction = instruction;
    m_slash = false;
    m_equals = false;
    m_nameDone = false;
    m_header = false;
    m_match = 0;
}

bool CorvixChatNesting::StartTagStep(char c)
{
    if (c == '<')
        return false;
    if (!m_nameDone) {
        const char* header = m_instruction ? XmlDeclaration : StreamRoot;
        const int length = int(std::strlen(header));
        if (isSpace(c) || c == '/' || c == '>') {
            m_nameDone = true;
            // An XML declaration needs white space after its name: "<?xml version" qualifies,
            // "<?xml?>" does not and is counted as an element.
            m_header = m_match == length && (!m_instruction || isSpace(c));
        } else if (m_match >= 0 && m_match < length && c == header[m_match]) {
            ++m_match;
        } else {
            m_match = -1;
        }
    }
    if (c == '>')
        return EndStartTag();
    if ((c == '\'' || c == '"') && m_equals) {
        m_state = Value;
        m_quote = c;
        m_equals = false;
        m_slash = false;
    } else if (!isSpace(c)) {
        // White space leaves both flags alone, so "<a/ >" is still self-closing and a value may
        // follow "= ".
        m_slash = c == '/';
        m_equals = c == '=';
    }
    return true;
}

bool CorvixChatNesting::EndStartTag()
{
    m_state = Text;
    if (m_slash)
        return true;
    // Once the header slots are used up, a further header counts as an ordinary element.
    if (m_header && m_depth == 0 && m_headers < kHeaders) {
        ++m_headers;
        return true;
    }
    // Depth 64 passes; the start tag that makes it 65 is refused.
    return ++m_depth <= kMaxDepth;
}

void CorvixChatNesting::EndTagStep(char c)
{
    if (c == '>') {
        m_state = Text;
        // Surplus end tags at depth 0 are ignored, so the count never goes negative.
        if (m_depth > 0 && !ClosesStream())
            --m_depth;
        return;
    }
    if (m_nameDone)
        return;
    if (isSpace(c)) {
        m_nameDone = m_tailLength > 0;
        return;
    }
    // Keeps the name's last characters, as many as ":stream" has.
    const int keep = int(sizeof(m_tail));
    // Full at 7 characters: the oldest drops out, so "stream:stream" ends as ":stream" and
    // "mystream" as "ystream", which does not match.
    if (m_tailLength == keep)
        std::memmove(m_tail, m_tail + 1, keep - 1);
    else
        ++m_tailLength;
    m_tail[m_tailLength - 1] = c;
}

bool CorvixChatNesting::ClosesStream() const
{
    // "stream" alone, or after a prefix's ':'.
    const int local = int(sizeof(StreamName)) - 2;
    if (m_tailLength == local)
        return std::memcmp(m_tail, StreamName + 1, size_t(local)) == 0;
    return m_tailLength == local + 1 && std::memcmp(m_tail, StreamName, size_t(local + 1)) == 0;
}

} // namespace vantor
