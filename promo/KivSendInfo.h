#pragma once

//! The launch report sent at every start; it writes the install date
//! "dateI" that the promotion needs before it opens.
class KivSendInfo
{
public:
    //! The install date: "dateI"'s text, written first when missing.
    static const char* installDate();
    void KivSendGameInfo(int language, const char* version);
};
