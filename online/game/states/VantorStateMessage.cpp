/*
 * Drives the message screen through a substate machine: two lists, a reading view and a writing
 * view, with a wait or a message box laid over whichever was showing. m_iSubState decides who gets
 * events and what is painted, while m_iPrevSubState remembers the view underneath and tells
 * replies where the request came from. Clicks and taps send a request and enter WAITING;
 * OnRequestSuccess then either settles in a view or sends the next request of a chain. Painting
 * also measures: it sets m_iPageLines, which the scroll limits read, so text must have been
 * painted before it can be scrolled.
 */
#include "online/game/states/VantorStateMessage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "online/game/CVantor.h"
#include "online/game/VantorStateHandler.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateEdit.h"
#include "online/game/states/VantorStateFriends.h"
#include "online/gles/CVantorGraphics.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/platform/VantorPlatform.h"
#include "online/portable/VantorPortable.h"
#include "online/service/CorvixMessage.h"
#include "online/service/CorvixUser.h"
#include "online/service/CorvixUserFriend.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "online/text/StringManager.h"

using vantor::QV_DEBUG_OUT;

namespace
{

// One row of a menu table. Normal and Pressed are sprite frames for the two looks of an item, and
// both are drawn with the same offset.
struct SItem
{
    int Id;
    vantor::_TouchRect Rect;
    int Normal, Pressed, OffsetX, OffsetY;
    int Title; // string id, -1 for none
};

// The ids in these tables are the case labels of OnMenuItemClicked. 0x801 stands in both list
// tables, so one case serves the two lists and uses the substate to tell them apart.
const SItem k_list[] = {{0x800, {255, 250, 60, 60}, 156, 157, 0, 0, 225},
                        {0x801, {332, 250, 60, 60}, 158, 159, 0, 0, 227},
                        {0x805, {408, 250, 60, 60}, 160, 161, 0, 0, 233},
                        {0x804, {408, 15, 60, 35}, 162, 163, 0, -5, -1}};
const SItem k_sent[] = {{0x801, {408, 250, 60, 60}, 77, 78, 0, 230, -1}};
const SItem k_read[] = {{0x900, {408, 250, 60, 60}, 86, 87, 0, 0, -1},
                        {0x901, {408, 35, 45, 60}, 77, 78, 0, 0, -1},
                        {0x902, {408, 180, 60, 60}, 88, 89, 0, 0, -1}};
const SItem k_write[] = {{0xB01, {408, 35, 60, 60}, 128, 129, 0, 0, -1}};

// Builds a menu from a table whose length is deduced, so a new row needs no count changed. The
// caller owns the result; the destructor deletes each menu made here.
template <size_t N> VantorMenu* makeMenu(CorvixObserver* observer, const SItem (&items)[N])
{
    VantorMenu* menu = new VantorMenu(0, 0);
    for (const SItem& item : items) {
        menu->AddMenuItem(observer, item.Id,
                          item.Title < 0 ? "" : vantor::GetString(item.Title, -1), item.Rect);
        if (VantorMenuItem* added = menu->GetItemById(item.Id)) {
            added->SetFont(3, 0);
            added->SetPic(0, item.Normal, item.OffsetX, item.OffsetY);
            added->SetSelPic(0, item.Pressed, item.OffsetX, item.OffsetY);
            added->SetTitlePos(30, -3, 33, 0);
        }
    }
    return menu;
}

// Half-open test: the left and top edges belong to the area, the right and bottom ones do not.
// With rx 34 and rw 413, x from 34 to 446 is inside and 447 is outside.
bool inside(int x, int y, int rx, int ry, int rw, int rh)
{
    return x >= rx && x < rx + rw && y >= ry && y < ry + rh;
}

// A null menu or an id the menu does not hold is passed over silently.
void show(VantorMenu* menu, int id, bool visible)
{
    if (VantorMenuItem* item = menu ? menu->GetItemById(id) : nullptr)
        item->SetVisible(visible);
}

} // namespace

// A given recipient opens the screen directly in WRITING. m_pRecipientGiven is only tested for
// null in these methods, to choose between leaving the screen and going back to the inbox; the
// name in use is the copy in m_szRecipient.
VantorStateMessage::VantorStateMessage(VantorStateHandler* handler, const char* recipient)
    : VantorState(handler, true), m_pRecipientGiven(recipient)
{
    if (!m_pMessageBox)
        m_pMessageBox = new CVantorMessageBox("", "");
    if (recipient) {
        // A name that does not fit whole is not written to.
        if (!copyName(m_szRecipient, sizeof(m_szRecipient), recipient))
            m_szRecipient[0] = '\0';
        m_iSubState = WRITING;
    }
    // Item 1 sends the message, so it is enabled only when the screen starts with writing. Later
    // changes of view switch it through EnableGo again.
    EnableGo(recipient != nullptr);
    if (VantorMenuItem* go = m_pMenu ? m_pMenu->GetItemById(1) : nullptr)
        go->SetTitle(vantor::GetString(42, -1));
    m_iPrevSubState = m_iSubState;
    // A message list may already be loaded from before. -1 means that no row is selected, and code
    // that needs a message has to rule it out first.
    m_iSelected = m_gl_message && m_gl_message->getMsgListCount() > 0 ? 0 : -1;
    m_pListMenu = makeMenu(this, k_list);
    m_pSentMenu = makeMenu(this, k_sent);
    m_pReadMenu = makeMenu(this, k_read);
    m_pWriteMenu = makeMenu(this, k_write);
    m_pConfirmMenu = CVantorMessageBox::GenerateConfirmMenu(this);
}

VantorStateMessage::~VantorStateMessage()
{
    delete m_pListMenu;
    delete m_pSentMenu;
    delete m_pReadMenu;
    delete m_pWriteMenu;
    delete m_pConfirmMenu;
    delete[] m_szLink;
}

// Reads up to six numbers from the date and prints them in the order of the language. "2012-03-05
// 14:07:09" becomes "03/05/2012 14:07:09" for languages 0 and 1, "05.03.2012 14:07:09" for 2 and
// "05/03/2012 14:07:09" for 3 to 5. On an empty date or a language outside 0 to 5 the output is
// left untouched, so the caller must set it beforehand.
void VantorStateMessage::GetDateTimeStrByLang(const char* date, char* out, int size, int language)
{
    if (!date || !*date || !out || size <= 0)
        return;
    if (language == -1)
        language = ::sectionLanguage();
    if (language < 0 || language > 5)
        return;
    // Zeros stand in for parts the text lacks: a date without a time is shown with 00:00:00.
    int16_t numbers[6] = {};
    const char* c = date;
    for (int n = 0; n < 6 && *c; ++n) {
        // A space is also a separator, so without this skip two spaces between date and time would
        // produce an empty number and shift the hour into the wrong place.
        while (*c == ' ')
            ++c;
        // Held as 16 bits: a long number wraps instead of overflowing.
        uint16_t value = 0;
        // Once a character is not a digit, the rest of that part is ignored: "05T14" counts as 5.
        // The loop still runs on to the next separator, which keeps the later parts in their
        // places.
        bool digits = true;
        for (; *c && !std::strchr("-: /", *c); ++c) {
            digits = digits && *c >= '0' && *c <= '9';
            if (digits)
                value = uint16_t(value * 10u + unsigned(*c - '0'));
        }
        numbers[n] = int16_t(value);
        if (*c)
            ++c;
    }
    // Each number is printed as a pad and a plain %d, so 7 shows as "07" and 12 as "12".
    const char* pad[6];
    for (int i = 0; i < 6; ++i)
        pad[i] = numbers[i] <= 9 ? "0" : "";
    const int year = 0, month = 1, day = 2;
    // Holds, for each of the three printed places, the index into numbers and pad. The time needs
    // no such table because its order is the same for all languages.
    int order[3] = {month, day, year};
    const char* format = "%s%d/%s%d/%s%d %s%d:%s%d:%s%d";
    if (language == 2) {
        format = "%s%d.%s%d.%s%d %s%d:%s%d:%s%d";
        order[0] = day;
        order[1] = month;
    } else if (language >= 3) {
        order[0] = day;
        order[1] = month;
    }
    std::snprintf(out, size_t(size), format, pad[order[0]], numbers[order[0]], pad[order[1]],
                  numbers[order[1]], pad[order[2]], numbers[order[2]], pad[3], numbers[3], pad[4],
                  numbers[4], pad[5], numbers[5]);
}

void VantorStateMessage::checkHttpLink(const char* text, int& start, int& end)
{
    start = end = -1;
    if (!text)
        return;
    const int length = int(std::strlen(text));
    static const char k_http[] = "http://";
    for (int j = 0; j < length - 7 && start < 0; ++j) {
        int k = 0;
        while (k < 7) {
            char c = text[j + k];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            if (c != k_http[k])
                break;
            ++k;
        }
        if (k == 7)
            start = j;
    }
    if (start < 0)
        return;
    // The link runs to the next white space, or to the end of the text if none follows.
    end = length;
    for (int j = start + 7; j < length; ++j)
        if (text[j] == '\t' || text[j] == '\n' || text[j] == '\r' || text[j] == ' ') {
            end = j;
            break;
        }
}

// Gives 0 when there is no handler or no such font, so callers can calculate with it without a
// check of their own.
int VantorStateMessage::lineHeight(int font) const
{
    CVantorFont* f = m_pHandler ? m_pHandler->GetFont(font) : nullptr;
    return f ? f->GetLineHeight() : 0;
}

// Tests a touch against m_linkRect, which ChangeMsgBoxOffset recalculates with every scroll, so
// the area moves along with the text. Points exactly on the rectangle's outer edges do not count.
bool VantorStateMessage::IsTouchInLinkArea(int x, int y) const
{
    if (m_iLinkStart < 0)
        return false;
    const int lh = lineHeight(3);
    const int x0 = m_linkRect[0], y0 = m_linkRect[1], x1 = m_linkRect[2], y1 = m_linkRect[3];
    // y0 and y1 are the tops of the link's first and last line. Less than a line height between
    // them means that the link does not wrap, and one box from x0 to x1 covers it.
    if (y1 - y0 < lh)
        return x0 < x && x < x1 && y0 < y && y < y0 + lh;
    return (x0 < x && x < 370 && y0 < y && y < y0 + lh) ||
           (106 <= x && x < 370 && y0 + lh < y && y < y1) ||
           (106 <= x && x < x1 && y0 < y && y < y1 + lh);
}

// Counts over the list now held, so it is current only after the headers have been fetched; the
// reply to that request passes it on to the icon badge. Without a message service the count is 0.
int VantorStateMessage::GetNewMsgCount()
{
    int count = 0;
    for (int i = 0; m_gl_message && i < m_gl_message->getMsgListCount(); ++i)
        if (m_gl_message->getMsgReadState(i) == 0)
            ++count;
    return count;
}

// Furthest scroll offset of the text when seven lines are visible. With 10 lines, a line height of
// 20 and a spacing of 4 it is 3 * 20 - 4 = 56. It must agree with the limit in ChangeMsgBoxOffset,
// since dragging the thumb converts through this value and is then clamped by that one.
int VantorStateMessage::textLimit() const
{
    CVantorFont* font = m_pHandler ? m_pHandler->GetFont(6) : nullptr;
    if (!font)
        return 0;
    return (m_iPageLines - 7) * font->GetLineHeight() - font->GetLineSpacing();
}

// Clamps to the text or to the list depending on m_iSubState, so a caller that changes the view
// must set the substate before it resets the offset. Lists show four rows: six messages can scroll
// by two row heights, four or fewer not at all.
void VantorStateMessage::ChangeOffset(int offset)
{
    if (m_iSubState == READING || m_iSubState == WRITING) {
        ChangeMsgBoxOffset(offset, m_iPageLines, 7, 6, 154);
        return;
    }
    const int count = m_gl_message ? m_gl_message->getMsgListCount() : 0;
    const int limit = kRowHeight * (count - 4);
    if (count < 4 || offset < 0)
        offset = 0;
    else if (offset > limit)
        offset = limit;
    m_iOffset = offset;
}

// Clamps the offset and brings along what depends on it, the link's rectangle and the thumb. Text
// that fits ends up at offset 0, because the limit is then not positive.
void VantorStateMessage::ChangeMsgBoxOffset(int offset, int lines, int visible, int font, int track)
{
    CVantorFont* f = m_pHandler ? m_pHandler->GetFont(font) : nullptr;
    const int limit = f ? (lines - visible) * f->GetLineHeight() - f->GetLineSpacing() : 0;
    if (lines < visible || offset < 0 || limit <= 0)
        offset = 0;
    else if (offset > limit)
        offset = limit;
    m_iOffset = offset;
    // The origin 105, 115 - m_iOffset and the width 265 are those the text is painted with. If
    // they differed, the underline and the touch area would slide off the words.
    if (m_iSubState == READING && m_iLinkStart >= 0 && f)
        if (CVantorFont* body = m_pHandler->GetFont(6))
            body->InitLinkPosition(m_body.c_str(), 105, 115 - m_iOffset, 265, m_iLinkStart,
                                   m_iLinkEnd, m_linkRect);
    // Scales the offset to the thumb's track: with a limit of 56 and a track of 154, offset 28
    // puts the thumb at 77 and offset 56 at 154.
    m_iThumb = lines > visible && limit > 0 ? m_iOffset * track / limit : 0;
}

// The previous view is passed by value, so request(WAITING, m_iSubState) stores the old substate
// before it is overwritten.
void VantorStateMessage::request(int sub, int previous)
{
    m_iPrevSubState = previous;
    m_iSubState = sub;
}

// Shows a box without the confirm menu; HandleEvent closes it on the next lift and goes back to
// the view given as previous.
void VantorStateMessage::notice(int title, const char* text, int previous)
{
    m_pMessageBox->SetTitle(vantor::GetString(title, -1));
    m_pMessageBox->SetText(text);
    m_pMessageBox->SetButtonType(0);
    m_bConfirmShown = false;
    request(MESSAGE_BOX, previous);
}

// Needs a selected row: m_iSelected is used as it stands, so a caller that may have no selection
// checks for -1 first.
int VantorStateMessage::senderType() const
{
    return m_gl_message->getMsgType(m_iSelected);
}

// Asks for the selected message by its id. The reply comes as 93 for the sent box and as 76 for
// the inbox, and m_bReadingSent keeps the difference for the buttons, the labels, deletion and the
// way back.
void VantorStateMessage::readSelected()
{
    // Stops a glide still running, which would otherwise go on moving the offset after the view
    // has changed.
    m_iVelocity = 0;
    const int id = m_gl_message->getMsgID(m_iSelected);
    if (m_iSubState == SENT_BOX) {
        m_bReadingSent = true;
        m_gl_message->SendReadMySentMessage(id);
        request(WAITING, SENT_BOX);
        return;
    }
    m_bReadingSent = false;
    const int type = senderType();
    if (type == 1 || type == 2 || type == 32) {
        m_gl_message->SendReadMessage(id);
    } else {
        // Messages of other types are read only after the inbox has been fetched again. The flag
        // makes the reply 75 send the read request instead of stopping at the list.
        m_bReadAfterRefresh = true;
        m_gl_message->SendGetMessageHeader(63, 0, 0, 0);
    }
    request(WAITING, INBOX);
}

// Copies the link out of m_body as a terminated string for VTRGoToLink. When there is no link the
// earlier copy stays allocated, but m_iLinkStart is -1 and IsTouchInLinkArea then refuses each
// touch, so it cannot be opened.
void VantorStateMessage::findLink()
{
    checkHttpLink(m_body.c_str(), m_iLinkStart, m_iLinkEnd);
    if (m_iLinkStart < 0)
        return;
    delete[] m_szLink;
    const int n = m_iLinkEnd - m_iLinkStart;
    m_szLink = new char[size_t(n) + 1];
    std::memcpy(m_szLink, m_body.c_str() + m_iLinkStart, size_t(n));
    m_szLink[n] = '\0';
}

// Copies the text into m_body, with a null body taken as empty. Decoding is needed for messages
// written by users, because sending encodes them as base64.
void VantorStateMessage::takeBody(bool decode)
{
    const char* body = m_gl_message->getMsgBody();
    m_body = decode ? decodeBase64Text(body) : std::string(body ? body : "");
}

// Cases that end in break also hand the id to the base class at the bottom; those that return keep
// it to themselves.
void VantorStateMessage::OnMenuItemClicked(int id)
{
    switch (id) {
    case 0x800:
    case 0x900:
        // 0x800 starts an empty message, 0x900 a reply to the selected sender. A sender's name
        // that does not fit whole leaves the recipient empty, and sending then stops with a
        // notice.
        m_szRecipient[0] = m_szTitle[0] = m_szBody[0] = '\0';
        if (id == 0x900 && !copyName(m_szRecipient, sizeof(m_szRecipient),
                                     m_gl_message->getMsgSender(m_iSelected)))
            m_szRecipient[0] = '\0';
        EnableGo(true);
        m_iSubState = WRITING;
        ChangeOffset(0);
        break;
    case 0x801:
    case 0x901:
        if (m_gl_message->getMsgListCount() <= 0 || m_iSelected < 0)
            break;
        m_pMessageBox->SetTitle(vantor::GetString(38, -1));
        m_pMessageBox->SetText(vantor::GetString(177, -1));
        m_pMessageBox->SetButtonType(1);
        // The two flags work together: m_bConfirmShown sends events to the confirm menu, and
        // m_bDeletePending tells the answer which question was asked.
        m_bConfirmShown = m_bDeletePending = true;
        request(MESSAGE_BOX, m_iSubState);
        break;
    case 0x902:
        m_gl_userFriend->sendAddUserFriend(m_gl_message->getMsgSender(m_iSelected),
                                           vantor::GetString(151, -1));
        request(WAITING, READING);
        break;
    // The friends list is fetched to pick a recipient. WRITING as the previous view is how the
    // reply 61 tells this from the fetch made while a message is being opened.
    case 0xB01:
        m_gl_userFriend->sendGetUserFriends(0, 0);
        request(WAITING, WRITING);
        break;
    case 0x804:
        m_gl_message->SendGetMessageHeader(63, 0, 0, 0);
        request(WAITING, m_iSubState);
        break;
    case 0x805:
        m_gl_message->SendGetMySentMessageHeader(2, 0, 0);
        request(WAITING, INBOX);
        break;
    case CVantorMessageBox::kConfirm:
    case CVantorMessageBox::kCancel: {
        const bool yes = id == CVantorMessageBox::kConfirm;
        m_bConfirmShown = false;
        // The confirm menu serves both deletion and friend requests. Deletion is tested first
        // because the message to delete may itself be of type 4, and a yes must then delete it
        // rather than accept the friend.
        if (m_bDeletePending) {
            m_bDeletePending = false;
            if (!yes) {
                m_iSubState = m_iPrevSubState;
                break;
            }
            const int msg = m_gl_message->getMsgID(m_iSelected);
            // A sent message can be deleted from the list or while it is being read. In the second
            // case the previous substate is READING, and only m_bReadingSent tells it from a
            // received one.
            if (m_iPrevSubState == SENT_BOX || m_bReadingSent)
                m_gl_message->SendDeleteMySentMessage(msg);
            else
                m_gl_message->SendDeleteMessage(msg);
            // m_iPrevSubState is left alone here: it still names the view painted under the
            // loading sign, and the reply 78 checks it.
            m_iSubState = WAITING;
        } else if (m_iSelected >= 0 && senderType() == 4) {
            // A refusal is sent as well as an acceptance; in both cases the reply 62 fetches the
            // inbox again.
            m_gl_userFriend->sendConfirmUserFriend(m_gl_message->getMsgSender(m_iSelected), yes);
            m_iSubState = WAITING;
        } else {
            m_iSubState = m_iPrevSubState;
        }
        break;
    }
    // Going back depends on how the view was reached: the inbox leaves through the base class, a
    // sent message returns to the sent box, a screen opened for a recipient closes, and the rest
    // fetch the inbox again.
    case 0:
        if (m_iSubState == INBOX) {
            VantorState::OnMenuItemClicked(id);
            return;
        }
        if (m_iSubState == READING && m_bReadingSent) {
            m_gl_message->SendGetMySentMessageHeader(2, 0, 0);
        } else if (m_pRecipientGiven) {
            m_pHandler->PopVantorState(true);
            return;
        } else {
            m_gl_message->SendGetMessageHeader(63, 0, 0, 0);
            EnableGo(false);
        }
        request(WAITING, m_iSubState);
        return;
    // Checks the recipient first and then the body. Each notice names WRITING as the view to
    // return to, so what was typed is still there when the box closes.
    case 1: {
        if (!m_szRecipient[0]) {
            notice(22, vantor::GetString(179, -1), WRITING);
        } else if (!CheckInput(m_szRecipient)) {
            notice(22, GetErrorString(67), WRITING);
        } else if (!m_szBody[0]) {
            notice(22, vantor::GetString(188, -1), WRITING);
        } else {
            // The title is the first line of the body, cut to the buffer with room for the
            // terminator: "Hi\nthere" gets the title "Hi". The body keeps that line too.
            size_t n = std::strcspn(m_szBody, "\n");
            if (n > sizeof(m_szTitle) - 1)
                n = sizeof(m_szTitle) - 1;
            std::memcpy(m_szTitle, m_szBody, n);
            m_szTitle[n] = '\0';
            request(WAITING, m_iSubState);
            // Both encoded buffers are received through these pointers and belong to this case,
            // which frees them with delete[] after sending.
            char* title = nullptr;
            char* body = nullptr;
            int titleLength = 0, bodyLength = 0;
            base64_encode(reinterpret_cast<unsigned char*>(m_szTitle), int(std::strlen(m_szTitle)),
                          title, titleLength);
            base64_encode(reinterpret_cast<unsigned char*>(m_szBody), int(std::strlen(m_szBody)),
                          body, bodyLength);
            m_gl_message->SendOnlineMessage(m_szRecipient, 2, title, body, bodyLength);
            delete[] title;
            delete[] body;
        }
        return;
    }
    default:
        break;
    }
    VantorState::OnMenuItemClicked(id);
}

// Continues the chain each request began. Replies 75 and 92 bring the two header lists, 76 and 93
// a message's text, 61 the friends; 59, 62, 77, 78 and 94 confirm an action, after which the
// screen returns to the message, fetches a list again or shows a notice.
void VantorStateMessage::OnRequestSuccess(int functionId, const char* data, int length)
{
    switch (functionId) {
    case 75: {
        // The selection is reset to the first row below, but a pending read still needs the row
        // that was tapped.
        const int wasSelected = m_iSelected;
        m_dates.clear();
        decodeMessageTitles(*m_gl_message, false);
        changeIconBadgeNumber(GetNewMsgCount());
        m_iSubState = INBOX;
        EnableGo(false);
        // Second half of what readSelected began for the other message types. WAITING is set again
        // so that the check at the end of this case restores the tapped row, which the reply 76
        // will look at.
        if (m_bReadAfterRefresh) {
            m_bReadAfterRefresh = false;
            m_iSubState = WAITING;
            m_gl_message->SendReadMessage(m_gl_message->getMsgID(wasSelected));
        }
        // The notice of a sent message waits until the list is back, since notice() sets the
        // substate and must have the last word over INBOX.
        if (m_bSentNoticePending) {
            notice(241, vantor::GetString(178, -1), INBOX);
            m_bSentNoticePending = false;
        }
        ChangeOffset(0);
        m_iSelected = m_gl_message->getMsgListCount() > 0 ? 0 : -1;
        if (m_iSubState == WAITING)
            m_iSelected = wasSelected;
        return;
    }
    case 92:
        m_dates.clear();
        m_iSubState = SENT_BOX;
        ChangeOffset(0);
        m_bReadingSent = false;
        decodeMessageTitles(*m_gl_message, true);
        m_iSelected = m_gl_message->getMsgListCount() > 0 ? 0 : -1;
        return;
    case 76: {
        const int type = senderType();
        // These types open in the reading view, and the friends are fetched first to decide which
        // buttons it shows. Other types appear in a box with a yes and a no; for type 4 the answer
        // goes to the friend request.
        if (type == 1 || type == 2 || type == 32) {
            takeBody(type == 2);
            m_gl_userFriend->sendGetUserFriends(0, 0);
        } else {
            takeBody(false);
            m_pMessageBox->SetTitle(" ");
            m_pMessageBox->SetText(m_body.c_str());
            m_pMessageBox->SetButtonType(1);
            m_bConfirmShown = true;
            request(MESSAGE_BOX, INBOX);
        }
        findLink();
        return;
    }
    case 93:
        m_iSubState = READING;
        // A sent message offers neither a reply nor adding a friend. The reply 61 sets both items
        // again for the next received message.
        show(m_pReadMenu, 0x900, false);
        show(m_pReadMenu, 0x902, false);
        ChangeOffset(0);
        takeBody(true);
        findLink();
        return;
    case 61:
        if (m_iPrevSubState == WRITING) {
            m_iSubState = WRITING;
            ChangeOffset(0);
            // The friends screen is handed this buffer for the picked name, so its size must stay
            // equal to the one that screen declares.
            static_assert(sizeof(m_szRecipient) == VantorStateFriends::kPickedNameSize, "");
            m_pHandler->PushVantorState(new VantorStateFriends(m_pHandler, m_szRecipient));
        } else if (m_iPrevSubState == INBOX) {
            const char* sender = m_gl_message->getMsgSender(m_iSelected);
            // The user's own name counts as known, so adding oneself is not offered. A type 2
            // message from a stranger shows both buttons, one from a friend only the reply, and
            // types 1 and 32 show neither.
            bool known = sender && m_gl_user->getUserName() &&
                         std::strcmp(sender, m_gl_user->getUserName()) == 0;
            for (int i = 0; sender && !known && i < m_gl_userFriend->GetFriendsCount(); ++i)
                known = m_gl_userFriend->GetName(i) &&
                        std::strcmp(m_gl_userFriend->GetName(i), sender) == 0;
            const int type = senderType();
            const bool plain = type == 1 || type == 32;
            show(m_pReadMenu, 0x900, !plain);
            show(m_pReadMenu, 0x902, !plain && !known);
            m_iSubState = READING;
            ChangeOffset(0);
        }
        return;
    case 59:
        m_iSubState = READING;
        ChangeOffset(0);
        return;
    case 62:
        m_gl_message->SendGetMessageHeader(63, 0, 0, 0);
        request(WAITING, INBOX);
        return;
    case 77:
        // If the screen was opened for a recipient, the flag stays set while the notice is up, and
        // closing the notice closes the screen. Otherwise the inbox is fetched first and the reply
        // 75 shows the notice and clears the flag.
        m_bSentNoticePending = true;
        if (m_pRecipientGiven) {
            notice(241, vantor::GetString(178, -1), WRITING);
        } else {
            m_gl_message->SendGetMessageHeader(63, 0, 0, 0);
            request(WAITING, WRITING);
        }
        return;
    case 78:
        if (m_iPrevSubState == INBOX || m_iPrevSubState == READING) {
            m_gl_message->SendGetMessageHeader(63, 0, 0, 0);
            request(WAITING, INBOX);
        }
        return;
    case 94:
        m_gl_message->SendGetMySentMessageHeader(2, 0, 0);
        request(WAITING, SENT_BOX);
        return;
    default:
        VantorState::OnRequestSuccess(functionId, data, length);
    }
}

// Puts the error in a box over the view the request started from, since m_iPrevSubState is not
// touched. Id 16 goes to the base class alone; ids not listed in the switch get the box and the
// base class's handling too.
void VantorStateMessage::OnRequestFailure(int functionId, int code)
{
    if (functionId == 16) {
        VantorState::OnRequestFailure(functionId, code);
        return;
    }
    m_pMessageBox->SetTitle(vantor::GetString(22, -1));
    // Code 58 on sending borrows the text of 67, the same one shown when CheckInput rejects the
    // recipient.
    m_pMessageBox->SetText(GetErrorString(functionId == 77 && code == 58 ? 67 : code));
    m_pMessageBox->SetButtonType(0);
    m_bConfirmShown = false;
    m_iSubState = MESSAGE_BOX;
    switch (functionId) {
    case 59:
    case 62:
    case 75:
    case 76:
    case 77:
    case 78:
        return;
    default:
        VantorState::OnRequestFailure(functionId, code);
    }
}

// Handles drags and taps for both lists; what it does not use goes to the menu and then to the
// base class. The first tap on a row selects it and a tap on the selected row opens it. Movement
// of up to 2 pixels from the press still counts as a tap.
bool VantorStateMessage::handleList(const vantor::_event& event, VantorMenu* menu)
{
    if (event.kind == 1 && event.y >= kListTop && event.y <= kListTop + kListHeight) {
        m_bDragging = true;
        m_bMoved = false;
        m_iLastTouchY = event.y;
        m_iPressY = event.y;
    } else if (event.kind == 3 && m_bDragging) {
        if (std::abs(event.y - m_iPressY) > 2)
            m_bMoved = true;
        // The old offset is kept before the move, because UpdateAnimation takes the difference as
        // the speed for the glide.
        m_iPrevOffset = m_iOffset;
        ChangeOffset(m_iLastTouchY + m_iOffset - event.y);
        m_iLastTouchY = event.y;
        return true;
    } else if ((event.kind == 2 || event.kind == 4) && m_bDragging) {
        // A cancel lets go as a lift does but opens nothing; a dragged list
        // glides on.
        m_bDragging = false;
        if (m_bMoved || event.kind == 4)
            return true;
        if (inside(event.x, event.y, 34, kListTop, 413, kListHeight)) {
            // The offset is added before dividing, which turns a screen position into a list
            // position: scrolled by one and a half rows, a tap at the top of the list hits row 1.
            // Space below the last message gives a row past the count and is ignored.
            const int row = (event.y + m_iOffset - kListTop) / kRowHeight;
            if (row >= 0 && row < m_gl_message->getMsgListCount()) {
                if (row != m_iSelected)
                    m_iSelected = row;
                else
                    readSelected();
                return true;
            }
        }
    }
    return (menu && menu->HandleEvent(event)) || VantorState::HandleEvent(event);
}

// Routes by substate. WAITING swallows all events, so nothing can be sent or changed until the
// reply arrives.
bool VantorStateMessage::HandleEvent(const vantor::_event& event)
{
    switch (m_iSubState) {
    case INBOX:
        return handleList(event, m_pListMenu);
    case SENT_BOX:
        return handleList(event, m_pSentMenu);
    case READING:
    case WRITING: {
        const bool text = event.x >= 105 && event.x <= 370 && event.y >= 115 && event.y < 280;
        if (event.kind == 1) {
            m_bMoved = false;
            m_bLinkPressed = false;
            m_iPressX = event.x;
            m_iPressY = event.y;
            // Tested before the text, because the two areas overlap from x 365 to 370 and the
            // thumb should win there.
            if (m_iSubState == READING && inside(event.x, event.y, 365, m_iThumb + 103, 30, 30)) {
                m_bScrollBarDragging = true;
                return true;
            }
            if (text) {
                m_bDragging = true;
                m_iLastTouchY = event.y;
                if (m_iSubState == READING && IsTouchInLinkArea(event.x, event.y))
                    m_bLinkPressed = true;
                return true;
            }
        } else if (event.kind == 3 && (m_bDragging || m_bScrollBarDragging)) {
            if (std::abs(event.x - m_iPressX) > 2 || std::abs(event.y - m_iPressY) > 2)
                m_bMoved = true;
            if (m_bScrollBarDragging) {
                // Reverse of the thumb's scaling: with a limit of 56, y 197 gives 77 * 56 / 154 =
                // 28. Positions beyond the track are clamped by the call.
                ChangeMsgBoxOffset((event.y - 120) * textLimit() / 154, m_iPageLines, 7, 6, 154);
            } else {
                m_iPrevOffset = m_iOffset;
                ChangeOffset(m_iLastTouchY + m_iOffset - event.y);
                m_iLastTouchY = event.y;
            }
            return true;
        } else if (event.kind == 2 || event.kind == 4) {
            if (m_bScrollBarDragging) {
                m_bScrollBarDragging = false;
                return true;
            }
            // The flags are copied and cleared before anything is opened, so no drag is left over
            // when this screen gets events again.
            const bool dragged = m_bDragging;
            const bool linkPressed = m_bLinkPressed;
            m_bDragging = false;
            m_bLinkPressed = false;
            // A cancel lets go as a lift does but opens nothing; only a tap
            // on the link opens it, not a scroll of the text that ends there.
            const bool lifted = event.kind == 2;
            if (m_iSubState == READING && dragged) {
                if (lifted && linkPressed && !m_bMoved && IsTouchInLinkArea(event.x, event.y) &&
                    m_szLink)
                    VTRGoToLink(m_szLink);
                return true;
            }
            if (m_iSubState == WRITING && lifted) {
                if (dragged && !m_bMoved && inside(event.x, event.y, 80, 100, 320, 160)) {
                    m_pHandler->PushVantorState(new VantorStateEdit(
                        m_pHandler, vantor::GetString(26, -1), m_szBody, false, 179, true, this));
                    return true;
                }
                // The name field lies above the text area, so a press there does not start a drag;
                // !dragged therefore rules out gestures that began in the text and ended here.
                if (!dragged && inside(event.x, event.y, 107, 65, 270, 25)) {
                    m_pHandler->PushVantorState(
                        new VantorStateEdit(m_pHandler, vantor::GetString(150, -1), m_szRecipient,
                                            false, 15, false, this));
                    return true;
                }
            }
        }
        VantorMenu* menu = m_iSubState == READING ? m_pReadMenu : m_pWriteMenu;
        return menu->HandleEvent(event) || VantorState::HandleEvent(event);
    }
    case WAITING:
        return true;
    case MESSAGE_BOX:
        if (m_bConfirmShown)
            return m_pConfirmMenu->HandleEvent(event);
        if (event.kind == 2) {
            m_iSubState = m_iPrevSubState;
            // Only a message sent from a screen opened for a recipient gets here with the flag
            // set; its work is done, so closing the notice also leaves the screen.
            if (m_pRecipientGiven && m_bSentNoticePending) {
                m_bSentNoticePending = false;
                m_pHandler->PopVantorState(true);
            }
            return true;
        }
        return VantorState::HandleEvent(event);
    default:
        return false;
    }
}

// While a finger drags, each tick records how far the offset moved; after the lift that speed runs
// down. A speed of 12 goes to 7, 2 and 1.
void VantorStateMessage::UpdateAnimation()
{
    if (m_bDragging) {
        m_iVelocity = m_iOffset - m_iPrevOffset;
        m_iPrevOffset = m_iOffset;
    } else if (m_iVelocity != 0) {
        const int v = m_iVelocity;
        ChangeOffset(m_iOffset + v);
        if (v >= -5 && v <= 5) {
            // A slow glide ends only on a row boundary. The speed stays at 1 or -1 until the
            // offset is a multiple of the row height, so the list comes to rest with whole rows
            // showing.
            if (m_iOffset % kRowHeight == 0)
                m_iVelocity = 0;
            else if (v > 1)
                m_iVelocity = v - 1;
            else if (v < -1)
                m_iVelocity = v + 1;
        } else {
            m_iVelocity = v > 0 ? v - 5 : v + 5;
        }
    }
    for (VantorMenu* menu : {m_pListMenu, m_pReadMenu, m_pWriteMenu, m_pConfirmMenu, m_pSentMenu})
        menu->Update();
    VantorState::UpdateAnimation();
}

// Caches the formatted dates so that painting does not parse them every frame. An entry is made
// again when its row holds another message id, and the replies 75 and 92 clear the cache because
// both lists share it. The pointer is good until the cache is next cleared or resized.
const char* VantorStateMessage::shownDate(int i)
{
    const int count = m_gl_message->getMsgListCount();
    if (m_dates.size() != size_t(count))
        m_dates.assign(size_t(count), SShownDate{-1, false, {}});
    SShownDate& date = m_dates[size_t(i)];
    const int id = m_gl_message->getMsgID(i);
    if (!date.Made || date.Id != id) {
        date.Id = id;
        date.Made = true;
        // Needed because the formatter leaves its output untouched for an empty date; the row
        // would otherwise keep the text of an earlier message.
        date.Text[0] = '\0';
        GetDateTimeStrByLang(m_gl_message->getMsgCreatedTime(i), date.Text, sizeof(date.Text), -1);
    }
    return date.Text;
}

void VantorStateMessage::paintList(bool sent)
{
    vantor::CVantorGraphics* graphics = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    if (CVantorFont* title = m_pHandler->GetFont(2))
        title->DrawString(graphics, vantor::GetString(39, -1), 65, 28, 20);
    graphics->SetClip(0, kListTop, 480, kListHeight);
    const int count = m_gl_message->getMsgListCount();
    const int shift = sent ? 8 : 0;
    // y is measured from the top of the list. Rows wholly above are skipped and the loop stops
    // below the last visible one, so the cost does not grow with rows further down.
    for (int i = 0, y = -m_iOffset; i < count && y < kListHeight; ++i, y += kRowHeight) {
        if (y + kRowHeight < 0)
            continue;
        if (i == m_iSelected && sprite)
            sprite->PaintFrame(graphics, 271, 0, y + kListTop + shift, 0);
        // Sent messages have no read state to show: they take the unread fonts and get no icon.
        const bool unread = sent || m_gl_message->getMsgReadState(i) == 0;
        CVantorFont* nameFont = m_pHandler->GetFont(unread ? 4 : 7);
        CVantorFont* titleFont = m_pHandler->GetFont(unread ? 6 : 8);
        CVantorFont* dateFont = m_pHandler->GetFont(unread ? 3 : 9);
        if (!sent && sprite)
            sprite->PaintFrame(graphics, unread ? 151 : 150, 20, y + (unread ? 62 : 57), 0);
        const int textY = y + 74 + shift;
        if (nameFont)
            nameFont->DrawString(graphics, m_gl_message->getMsgSender(i), 65, textY, 6, 90);
        if (titleFont) {
            // One line in its column: a second would cross the row's separator.
            const char* title = m_gl_message->getMsgTitle(i);
            std::string line = title ? title : "";
            // Without a line break find_first_of gives npos, and the minimum keeps the whole
            // title.
            line.resize(std::min(line.size(), line.find_first_of("\r\n")));
            titleFont->DrawString(graphics, line.c_str(), 165, textY, 6, kTitleWidth);
        }
        if (dateFont) {
            // The font is shared, so its colour is put back after the date has been drawn.
            const uint32_t color = dateFont->m_color;
            if (!unread)
                dateFont->SetFontColor(0xFF785A42);
            const char* date = shownDate(i);
            dateFont->InitPage(date, 90);
            dateFont->DrawPage(graphics, date, 420, textY, 3, 0);
            dateFont->SetFontColor(color);
        }
        if (sprite)
            sprite->PaintFrame(graphics, 94, 0, y + kRowHeight + 47 + shift, 0);
    }
    graphics->ResetClip();
    // These frames show that there is more above or below. With six messages at offset 0 only the
    // second is drawn; with four or fewer, neither.
    if (sprite && m_iOffset > 0)
        sprite->PaintFrame(graphics, 152, 0, -3, 0);
    if (sprite && m_iOffset < kRowHeight * (count - 4))
        sprite->PaintFrame(graphics, 154, 0, 0, 0);
    (sent ? m_pSentMenu : m_pListMenu)->Repaint(m_pHandler);
}

void VantorStateMessage::paintText(const char* text, int lines)
{
    vantor::CVantorGraphics* graphics = m_pHandler->GetGraphics();
    CVantorFont* font = m_pHandler->GetFont(6);
    if (!font)
        return;
    // The caller has laid the text out in font 6 to count its lines.
    font->DrawPage(graphics, text, 105, lines < 8 ? 115 : 115 - m_iOffset, 20, 0);
}

void VantorStateMessage::paintScrollBar()
{
    vantor::CVantorGraphics* graphics = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    if (!sprite)
        return;
    graphics->SetClip(105, 120, 280, 154);
    sprite->PaintFrame(graphics, 182, 376, 110, 0);
    graphics->ResetClip();
    sprite->PaintFrame(graphics, 98, 370, 110 + m_iThumb, 0);
}

void VantorStateMessage::paintRead()
{
    vantor::CVantorGraphics* graphics = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    CVantorFont* font = m_pHandler->GetFont(6);
    CVantorFont* attention = m_pHandler->GetFont(8);
    if (CVantorFont* title = m_pHandler->GetFont(2))
        title->DrawString(graphics, vantor::GetString(26, -1), 65, 28, 20);
    if (sprite) {
        sprite->PaintFrame(graphics, 94, 0, 90, 0);
        sprite->PaintFrame(graphics, 131, 0, 0, 0);
    }
    if (!font)
        return;
    font->DrawString(graphics, vantor::GetString(m_bReadingSent ? 41 : 40, -1), 98, 70, 10);
    font->DrawString(graphics, m_gl_message->getMsgSender(m_iSelected), 105, 70, 6, kSenderWidth);
    const char* body = m_body.c_str();
    const bool user = !m_bReadingSent && m_iSelected >= 0 && senderType() == 2;
    // Lays out the body both to count its lines and for paintText further down. Nothing in between
    // may lay out other text in font 6.
    font->InitPage(body, 265);
    const int bodyLines = font->GetLineCount();
    m_iPageLines = bodyLines;
    if (user && attention) {
        attention->InitPage(vantor::GetString(228, -1), 265);
        // The notice under a user's message scrolls with it, three lines below the body. A body of
        // 5 lines and a notice of 2 make 10, enough for a scroll bar, and the notice starts 8 line
        // heights below the top.
        m_iPageLines += 3 + attention->GetLineCount();
    }
    graphics->SetClip(105, 115, 280, 159);
    if (m_iLinkStart >= 0) {
        const uint32_t color = graphics->m_color;
        // In the text's colour: the text stands on a dark field.
        graphics->m_color = font->m_color;
        const int lh = font->GetLineHeight();
        // Puts the underline at the foot of the letters instead of the foot of the line: 16 below
        // the top for a height of 20 and a spacing of 4.
        const int dy = lh - font->GetLineSpacing();
        const int x0 = m_linkRect[0], y0 = m_linkRect[1], x1 = m_linkRect[2], y1 = m_linkRect[3];
        if (y1 - y0 < lh) {
            graphics->DrawLine(x0, y0 + dy, x1, y0 + dy);
        } else {
            graphics->DrawLine(x0, y0 + dy, 370, y0 + dy);
            for (int y = y0 + lh; y < y1; y += lh)
                graphics->DrawLine(105, y + dy, 370, y + dy);
            graphics->DrawLine(105, y1 + dy, x1, y1 + dy);
        }
        graphics->m_color = color;
    }
    const int top = m_iPageLines < 8 ? 115 : 115 - m_iOffset;
    paintText(body, m_iPageLines);
    if (user && attention)
        attention->DrawPage(graphics, vantor::GetString(228, -1), 105,
                            top + (bodyLines + 3) * font->GetLineHeight(), 20, 0);
    graphics->ResetClip();
    if (m_iPageLines >= 8)
        paintScrollBar();
    m_pReadMenu->Repaint(m_pHandler);
}

void VantorStateMessage::paintWrite()
{
    vantor::CVantorGraphics* graphics = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    CVantorFont* font = m_pHandler->GetFont(6);
    if (CVantorFont* title = m_pHandler->GetFont(2))
        title->DrawString(graphics, vantor::GetString(23, -1), 65, 28, 20);
    if (sprite) {
        sprite->PaintFrame(graphics, 94, 0, 100, 0);
        sprite->PaintFrame(graphics, 130, 0, 0, 0);
    }
    if (font) {
        font->DrawString(graphics, vantor::GetString(41, -1), 98, 80, 10);
        font->DrawString(graphics, m_szRecipient, 105, 80, 6, 205);
    }
    if (sprite)
        sprite->PaintFrame(graphics, 131, 0, 0, 0);
    // The blinking cursor is added to a copy, so it never gets into the message that is sent. It
    // shows for 15 frames and is gone for 15. The line count is taken from the copy and so
    // includes the cursor.
    std::snprintf(m_szShownBody, sizeof(m_szShownBody), "%s%s", m_szBody,
                  (m_frameCount / 15) % 2 == 0 ? "|" : "");
    if (!font)
        return;
    font->InitPage(m_szShownBody, 265);
    m_iPageLines = font->GetLineCount();
    graphics->SetClip(105, 115, 280, 159);
    paintText(m_szShownBody, m_iPageLines);
    graphics->ResetClip();
    if (m_iPageLines >= 8)
        paintScrollBar();
    m_pWriteMenu->Repaint(m_pHandler);
}

// Also called with the substate under a wait or a box. A view that is none of the four gets only
// the background and what the base class paints.
void VantorStateMessage::paintView(int view)
{
    if (CVantorASprite* sprite = m_pHandler->GetASprite(0)) {
        sprite->PaintFrame(m_pHandler->GetGraphics(), 0, 0, 0, 0);
        sprite->PaintFrame(m_pHandler->GetGraphics(), 127, 0, 0, 0);
    }
    switch (view) {
    case INBOX:
        paintList(false);
        break;
    case READING:
        paintRead();
        break;
    case WRITING:
        paintWrite();
        break;
    case SENT_BOX:
        paintList(true);
        break;
    default:
        break;
    }
    VantorState::Paint();
}

// The view underneath is painted first and the loading sign or box over it; the confirm menu comes
// last so that its buttons lie on top of the box.
void VantorStateMessage::Paint()
{
    m_pHandler->ClearScreen();
    if (m_iSubState == WAITING) {
        paintView(m_iPrevSubState);
        PaintLoading();
    } else if (m_iSubState == MESSAGE_BOX) {
        paintView(m_iPrevSubState);
        m_pMessageBox->Repaint(m_pHandler);
        if (m_bConfirmShown)
            m_pConfirmMenu->Repaint(m_pHandler);
    } else {
        paintView(m_iSubState);
    }
}
