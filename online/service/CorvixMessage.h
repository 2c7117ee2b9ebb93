#pragma once

#include <string>
#include <vector>

#include "online/service/CorvixWebComponent.h"

//! The user's inbox and sent box: headers page by page, counts per message
//! type, single messages read and deleted, and messages sent.
class CorvixMessage : public CorvixWebComponent
{
public:
    static constexpr int TypeCount = 6;

    bool SendGetMessageCount(int typeFilter, int r);
    bool SendGetMessageHeader(int typeFilter, int r, int a, int c);
    bool SendGetMySentMessageHeader(int typeFilter, int a, int c);
    bool SendReadMessage(int id);
    bool SendReadMySentMessage(int id);
    bool SendDeleteMessage(int id);
    bool SendDeleteMySentMessage(int id);
    //! Refused without recipient, title or body, with length 0 or type 1.
    bool SendOnlineMessage(const char* recipient, int type, const char* title, const char* body,
                           int bodyLength);

    int getMsgListCount() const { return int(m_Headers.size()); }
    //! Defaults (-1, null, 0) for an index outside the list.
    int getMsgID(int index) const;
    const char* getMsgTitle(int index) const;
    //! Replaces the title of a header of the list (a decoded one).
    void setMsgTitle(int index, const char* title);
    const char* getMsgSender(int index) const;
    int getMsgReadState(int index) const;
    int getMsgType(int index) const;
    //! The creation time in local time, "%F %T", in a text the next call
    //! overwrites; null outside the list.
    const char* getMsgCreatedTime(int index) const;
    const char* getMsgBody() const { return m_Body.c_str(); }
    int getCurrentMsgPosition() const;
    //! The count of a type (1, 2, 4, … 32) in column 0 to 2; -1 otherwise.
    int getMsgCount(int type, int column) const;
    void clearMsgCount();
    void clearMessageList();

    //! A UTC "%d-%d-%d %d:%d:%d" time moved by offsetSeconds, as "%F %T".
    static std::string convertTime(const char* utc, long offsetSeconds);

protected:
    bool OnUpdateSuccess(int functionId) override;

private:
    struct SHeader
    {
        int Id = 0;
        int Type = -1;
        std::string Title, Sender, Created;
        int Read = 0;
    };
    bool sendWithId(int functionId, const char* key, int id);
    void parseHeaders(bool inbox);
    void parseCounts();

    std::vector<SHeader> m_Headers;
    int m_CurrentMessage = -1;
    std::string m_Body;
    int m_Counts[TypeCount][3] = {};
};
