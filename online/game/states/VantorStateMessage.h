#pragma once

#include <string>
#include <vector>

#include "online/game/VantorState.h"

//! The messages screen (8): inbox and sent box as scrolling lists of
//! headers, reading with the first web link underlined and tappable,
//! writing and replying, deletion, friend requests and adding a sender as
//! friend. Busy while it waits for an answer.
class VantorStateMessage : public VantorState
{
public:
    enum MessageSubState
    {
        INBOX = 0,
        READING = 1,
        WRITING = 2,
        SENT_BOX = 3,
        WAITING = 4,
        MESSAGE_BOX = 5
    };
    static constexpr int kRowHeight = 46;
    static constexpr int kListTop = 50;
    static constexpr int kListHeight = 184;
    //! A row's title runs from x 165 to the date's column; the reading
    //! view's sender ends left of the delete button.
    static constexpr int kTitleWidth = 200;
    static constexpr int kSenderWidth = 285;

    //! With a recipient (kept, not owned) the screen opens on the writing
    //! view and closes after the sent notice or on back.
    VantorStateMessage(VantorStateHandler* handler, const char* recipient);
    ~VantorStateMessage() override;
    VantorStateMessage(const VantorStateMessage&) = delete;
    VantorStateMessage& operator=(const VantorStateMessage&) = delete;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int functionId, const char* data, int length) override;
    void OnRequestFailure(int functionId, int code) override;
    bool HandleEvent(const vantor::_event& event) override;
    void SwitchState() override {}
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return 8; }
    bool IsProcess() override { return m_iSubState == WAITING; }

    //! The creation time "y-m-d h:m:s" in the language's order (-1: the
    //! section's language), every number with two digits at least; nothing
    //! for no text or an unknown language.
    static void GetDateTimeStrByLang(const char* date, char* out, int size, int language);
    //! The first "http://" (any case) with at least one character after it,
    //! to the first blank or the end; start and end -1 without one.
    static void checkHttpLink(const char* text, int& start, int& end);
    bool IsTouchInLinkArea(int x, int y) const;
    //! Headers not read yet.
    static int GetNewMsgCount();
    void ChangeOffset(int offset);

    int SubState() const { return m_iSubState; }
    int PrevSubState() const { return m_iPrevSubState; }
    int Selected() const { return m_iSelected; }
    VantorMenu* ListMenu() const { return m_pListMenu; }
    int Offset() const { return m_iOffset; }
    const char* Recipient() const { return m_szRecipient; }
    char* WrittenBody() { return m_szBody; }
    char* RecipientBuffer() { return m_szRecipient; }
    const char* Title() const { return m_szTitle; }
    const char* LinkText() const { return m_szLink; }
    const int* LinkRect() const { return m_linkRect; }
    const char* Body() const { return m_body.c_str(); }

private:
    void ChangeMsgBoxOffset(int offset, int lines, int visible, int font, int track);
    void request(int sub, int previous);
    void notice(int title, const char* text, int previous);
    void readSelected();
    void findLink();
    //! The body read last, base64-decoded when asked.
    void takeBody(bool decode);
    void paintList(bool sent);
    void paintRead();
    void paintWrite();
    void paintText(const char* text, int lines);
    void paintScrollBar();
    void paintView(int view);
    bool handleList(const vantor::_event& event, VantorMenu* menu);
    int lineHeight(int font) const;
    int textLimit() const;
    int senderType() const;
    //! The shown date of header i, formatted once per header: the list is
    //! painted every frame, the dates change only with the headers.
    const char* shownDate(int i);

    const char* m_pRecipientGiven;
    int m_iSubState = INBOX;
    int m_iPrevSubState = INBOX;
    int m_iSelected = -1;
    char m_szRecipient[16] = {};
    char m_szTitle[32] = {};
    char m_szBody[180] = {};
    char m_szShownBody[256] = {};
    int m_iOffset = 0;
    int m_iPrevOffset = 0;
    int m_iLastTouchY = 0;
    int m_iVelocity = 0;
    int m_iThumb = 0;
    int m_iPageLines = 0;
    bool m_bDragging = false;
    bool m_bMoved = false;
    bool m_bScrollBarDragging = false;
    bool m_bConfirmShown = false;
    bool m_bDeletePending = false;
    bool m_bSentNoticePending = false;
    bool m_bReadAfterRefresh = false;
    bool m_bReadingSent = false;
    int m_iLinkStart = -1;
    int m_iLinkEnd = -1;
    std::string m_body;
    struct SShownDate
    {
        int Id;
        bool Made;
        char Text[32];
    };
    std::vector<SShownDate> m_dates;
    char* m_szLink = nullptr;
    int m_linkRect[4] = {};
    bool m_bLinkPressed = false;
    int m_iPressX = 0;
    int m_iPressY = 0;
    VantorMenu* m_pListMenu = nullptr;
    VantorMenu* m_pSentMenu = nullptr;
    VantorMenu* m_pReadMenu = nullptr;
    VantorMenu* m_pWriteMenu = nullptr;
    VantorMenu* m_pConfirmMenu = nullptr;
};
