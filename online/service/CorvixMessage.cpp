/*
 * Builds the request texts for the user's message boxes and turns the answers into a header list,
 * a count table and one message body. Each Send method adds "|key|value" pairs to RequestStart and
 * passes the text to SendByGet; the answer comes back through OnUpdateSuccess, which picks the
 * parser by function number. The getters read this stored state and send nothing. Inbox and sent
 * box share m_Headers, so loading one replaces the other.
 */
#include "online/service/CorvixMessage.h"

#include <climits>
#include <cstdio>
#include <ctime>

#include "online/service/CorvixFields.h"

namespace
{

//! The type bits of the filter up to the highest the request covers, in
//! ascending order, ','-separated.
std::string typeList(int filter, int highest)
{
    // For filter 21 and highest 16 the list is "1,4,16"; for filter 33 it is just "1", since bit
    // 32 lies above the limit.
    std::string list;
    for (int bit = 1; bit <= highest; bit <<= 1) {
        if (filter & bit) {
            if (!list.empty())
                list += ',';
            list += std::to_string(bit);
        }
    }
    return list;
}

} // namespace

bool CorvixMessage::SendGetMessageCount(int typeFilter, int r)
{
    std::string text = RequestStart(74);
    // -1 means no filter. It has every bit set, so without this test it would be spelled out as
    // all types; here both "t" and "r" are left out.
    if (typeFilter != -1)
        text += "|t|" + typeList(typeFilter, 16) + "|r|" + std::to_string(r);
    return SendByGet(text.c_str());
}

bool CorvixMessage::SendGetMessageHeader(int typeFilter, int r, int a, int c)
{
    std::string text = RequestStart(75);
    if (typeFilter != -1)
        text += "|t|" + typeList(typeFilter, 32);
    text += "|r|" + std::to_string(r) + "|a|" + std::to_string(a) + "|c|" + std::to_string(c);
    return SendByGet(text.c_str());
}

bool CorvixMessage::SendGetMySentMessageHeader(int typeFilter, int a, int c)
{
    std::string text = RequestStart(92);
    if (typeFilter != -1)
        text += "|t|" + typeList(typeFilter, 16);
    text += "|a|" + std::to_string(a) + "|c|" + std::to_string(c);
    return SendByGet(text.c_str());
}

bool CorvixMessage::sendWithId(int functionId, const char* key, int id)
{
    return SendByGet((RequestStart(functionId) + "|" + key + "|" + std::to_string(id)).c_str());
}

bool CorvixMessage::SendReadMessage(int id)
{
    // Remembered before sending, and kept even if the send fails, so that getCurrentMsgPosition
    // can look the message up in the list.
    m_CurrentMessage = id;
    return sendWithId(76, "m", id);
}

bool CorvixMessage::SendReadMySentMessage(int id)
{
    m_CurrentMessage = id;
    return sendWithId(93, "m", id);
}

bool CorvixMessage::SendDeleteMessage(int id)
{
    return sendWithId(78, "m", id);
}

bool CorvixMessage::SendDeleteMySentMessage(int id)
{
    return sendWithId(94, "m", id);
}

bool CorvixMessage::SendOnlineMessage(const char* recipient, int type, const char* title,
                                      const char* body, int bodyLength)
{
    // The length is only compared with 0 and is not sent; the body goes out up to its terminator.
    if (!recipient || !title || !body || bodyLength == 0 || type == 1)
        return Refuse(77);
    std::string text = RequestStart(77) + "|t|" + std::to_string(type) + "|l|" + title + "|o|" +
                       body + "|n|" + recipient;
    return SendByGet(text.c_str());
}

int CorvixMessage::getMsgID(int index) const
{
    return index >= 0 && index < getMsgListCount() ? m_Headers[size_t(index)].Id : -1;
}

const char* CorvixMessage::getMsgTitle(int index) const
{
    return index >= 0 && index < getMsgListCount() ? m_Headers[size_t(index)].Title.c_str()
                                                   : nullptr;
}

void CorvixMessage::setMsgTitle(int index, const char* title)
{
    if (index >= 0 && index < getMsgListCount())
        m_Headers[size_t(index)].Title = title ? title : "";
}

const char* CorvixMessage::getMsgSender(int index) const
{
    return index >= 0 && index < getMsgListCount() ? m_Headers[size_t(index)].Sender.c_str()
                                                   : nullptr;
}

int CorvixMessage::getMsgReadState(int index) const
{
    return index >= 0 && index < getMsgListCount() ? m_Headers[size_t(index)].Read : 0;
}

int CorvixMessage::getMsgType(int index) const
{
    return index >= 0 && index < getMsgListCount() ? m_Headers[size_t(index)].Type : -1;
}

// Needs all six numbers, else the result is empty; text after the seconds is ignored. "2024-03-01
// 00:30:00" with -3600 gives "2024-02-29 23:30:00".
std::string CorvixMessage::convertTime(const char* utc, long offsetSeconds)
{
    struct tm time = {};
    int year = 0, month = 0;
    if (!utc || std::sscanf(utc, "%d-%d-%d %d:%d:%d", &year, &month, &time.tm_mday, &time.tm_hour,
                            &time.tm_min, &time.tm_sec) != 6)
        return std::string();
    // A year or month that cannot be moved to the calendar's origin is no date.
    if (year < INT_MIN + 1900 || month < INT_MIN + 1)
        return std::string();
    // struct tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    // timegm reads the fields as UTC and gmtime_r writes them back without a zone, so the offset
    // is applied exactly once.
    const time_t seconds = timegm(&time) + offsetSeconds;
    struct tm local = {};
    if (!gmtime_r(&seconds, &local))
        return std::string();
    char text[128];
    std::strftime(text, sizeof(text), "%F %T", &local);
    return text;
}

const char* CorvixMessage::getMsgCreatedTime(int index) const
{
    // One text for all objects of the class: a call on another object also replaces what the first
    // one returned.
    static std::string shared;
    if (index < 0 || index >= getMsgListCount())
        return nullptr;
    const time_t now = std::time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    shared = convertTime(m_Headers[size_t(index)].Created.c_str(), local.tm_gmtoff);
    return shared.c_str();
}

int CorvixMessage::getCurrentMsgPosition() const
{
    for (int i = 0; i < getMsgListCount(); ++i)
        if (m_Headers[size_t(i)].Id == m_CurrentMessage)
            return i;
    return -1;
}

int CorvixMessage::getMsgCount(int type, int column) const
{
    if (column < 0 || column > 2)
        return -1;
    // Type 4 is 1 << 2 and reads row 2; a combined value such as 3 matches no row and ends in -1.
    for (int row = 0; row < TypeCount; ++row)
        if (type == 1 << row)
            return m_Counts[row][column];
    return -1;
}

void CorvixMessage::clearMsgCount()
{
    for (auto& row : m_Counts)
        row[0] = row[1] = row[2] = 0;
}

void CorvixMessage::clearMessageList()
{
    m_Headers.clear();
}

void CorvixMessage::parseCounts()
{
    clearMsgCount();
    const std::vector<std::string_view> rows = corvix::splitFields(Payload(), '|');
    for (size_t row = 0; row < TypeCount && row < rows.size(); ++row) {
        // Cell 0 of a row is skipped: "x^5^2^1" puts 5, 2 and 1 into columns 0, 1 and 2.
        const std::vector<std::string_view> cells =
            corvix::splitFields(rows[row].substr(0, 31), '^');
        for (size_t column = 0; column < 3; ++column)
            m_Counts[row][column] = corvix::toInt(corvix::fieldAt(cells, column + 1).substr(0, 7));
    }
}

void CorvixMessage::parseHeaders(bool inbox)
{
    clearMessageList();
    const std::vector<std::string_view> fields = corvix::splitFields(Payload(), '|');
    const size_t announced = size_t(corvix::toCount(corvix::fieldAt(fields, 1)));
    // Records start at field 3. The second test keeps an announced number larger than the answer
    // from adding entries.
    for (size_t i = 0; i < announced && 3 + i < fields.size(); ++i) {
        // Each field is cut to its own length: a long title or spare text
        // leaves the sender, the date and the read flag after it whole.
        const std::vector<std::string_view> cells =
            corvix::splitFields(corvix::fieldAt(fields, 3 + i), '^');
        // A record without an id is no message the screens could open.
        if (corvix::fieldAt(cells, 0).empty())
            continue;
        SHeader& header = m_Headers.emplace_back();
        header.Id = corvix::toInt(corvix::fieldAt(cells, 0));
        // An inbox record is id, type, title, sender, unused, time, read. A sent one has no type
        // and swaps two cells: id, title, unused, sender, time, read. After the title, at is 3 for
        // the inbox and 2 for the sent box, so the sender is cell 3 in both.
        size_t at = 1;
        if (inbox)
            header.Type = corvix::toInt(corvix::fieldAt(cells, at++));
        header.Title = corvix::cutText(corvix::fieldAt(cells, at++), inbox ? 255 : 127);
        // The sender and an unused field, in the box's order.
        header.Sender = corvix::cutText(corvix::fieldAt(cells, inbox ? at : at + 1), 127);
        at += 2;
        header.Created = corvix::cutText(corvix::fieldAt(cells, at++), 127);
        header.Read = corvix::toInt(corvix::fieldAt(cells, at)) != 0 ? 1 : 0;
    }
}

bool CorvixMessage::OnUpdateSuccess(int functionId)
{
    switch (functionId) {
    case 74:
    case 91:
        parseCounts();
        break;
    case 75:
        parseHeaders(true);
        break;
    case 92:
        parseHeaders(false);
        break;
    case 76:
    case 93:
        // The whole payload is the body; a '|' in it separates nothing.
        m_Body.assign(Payload(), size_t(PayloadLength()));
        break;
    default:
        break;
    }
    // Runs after the parsing, so that anything the base class sets off already finds the new
    // state.
    return CorvixWebComponent::OnUpdateSuccess(functionId);
}
