#pragma once

#include <cstddef>

namespace vantor
{

//! Counts how deep the elements of the incoming chat stream nest, byte by
//! byte as they arrive, before gloox's parser (which walks its trees by
//! recursion) sees them. Reads start and end tags, quoted attribute values,
//! self-closing tags, comments, CDATA sections and processing instructions;
//! keeps a few flags and counters whatever the input, and never alters it.
//!
//! Every element the parser could open is counted: a processing instruction
//! as a start tag (gloox opens an element for one), a start tag whatever its
//! name, save the stream's own headers (its XML declarations and
//! <stream:stream> roots, at most kHeaders of them, outside any element).
//! An end tag whose local name is "stream" closes nothing here. So the
//! parser never nests deeper than the count plus kHeaders.
class CorvixChatNesting
{
public:
    //! Elements below the stream's root; real stanzas use a few levels.
    static constexpr int kMaxDepth = 64;
    //! Stream headers not counted: a declaration and a root for the stream
    //! and each of its restarts (TLS, authentication, compression).
    static constexpr int kHeaders = 8;

    //! Reads the next bytes of the stream: false once its elements have
    //! nested deeper than kMaxDepth, or a '<' stood inside markup (which
    //! the parser refuses as well), and from then on.
    bool Feed(const char* data, size_t size);
    //! For a new stream.
    void Reset() { *this = CorvixChatNesting(); }

    int Depth() const { return m_depth; }
    bool Refused() const { return m_refused; }

private:
    enum EState
    {
        Text,
        Open,        // after '<'
        StartTag,    // a start tag or processing instruction, up to its '>'
        Value,       // a quoted attribute value in a start tag
        EndTag,      // up to its '>'
        Bang,        // after "<!", telling a comment from CDATA
        Comment,     // up to "-->"
        CData,       // up to "]]>"
        Declaration, // any other "<!", up to its '>'
    };

    bool Step(char c);
    void BeginStartTag(bool instruction);
    bool StartTagStep(char c);
    bool EndStartTag();
    void EndTagStep(char c);
    bool ClosesStream() const;
    bool Refuse();

    EState m_state = Text;
    int m_depth = 0;
    int m_headers = 0;
    bool m_refused = false;
    // Start tags: the quote of the value being read, whether the last
    // character outside values that was not white space was '/' or '=',
    // and how much of the name matches a stream header's ("stream:stream",
    // or "xml" for an instruction; -1 once it does not).
    char m_quote = 0;
    bool m_slash = false;
    bool m_equals = false;
    bool m_instruction = false;
    bool m_nameDone = false;
    bool m_header = false;
    int m_match = 0;
    // End tags: the last characters of the name (what tells a "stream").
    char m_tail[7] = {};
    int m_tailLength = 0;
    // "<!": whether it opens a comment, and the characters matched of "--"
    // or "[CDATA["; then the '-' or ']' just read in a row.
    bool m_comment = false;
    int m_run = 0;
};

} // namespace vantor
