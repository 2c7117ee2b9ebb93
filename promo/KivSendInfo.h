#pragma once

#include <string>

//! The launch report sent at every start; it writes the install date
//! "dateI" that the promotion needs before it opens.
class KivSendInfo
{
public:
    //! The install date: "dateI"'s text, written first when missing.
    static std::string installDate();
    //! The report's address on the redirect host; empty without "kivdata".
    static std::string reportURL(int language, const char* version);
    //! Writes the install date; sends the report when the player allows it.
    void KivSendGameInfo(int language, const char* version);
    //! Drops a report still under way (tests, the end of the program).
    static void reset();
};
