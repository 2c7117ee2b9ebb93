/*
 * Requests the user's friends and keeps the last page received. The answer to 61 fills m_Friends,
 * while the answer to 73 brings only a number; both set m_Count. The getters reach a record
 * through at(), which checks the index against both. Adding, confirming and deleting change
 * nothing in the list, which has to be requested again.
 */
#include "online/service/CorvixUserFriend.h"

#include "online/service/CorvixFields.h"

using corvix::cutText;
using corvix::fieldAt;

CorvixUserFriend::~CorvixUserFriend()
{
    clearFriendsList();
}

bool CorvixUserFriend::sendGetUserFriendsCount()
{
    return SendByGet(RequestStart(73).c_str());
}

bool CorvixUserFriend::sendGetUserFriends(int a, int c)
{
    return SendByGet(
        (RequestStart(61) + "|a|" + std::to_string(a) + "|c|" + std::to_string(c)).c_str());
}

// A null name is not refused but sent as an empty one.
bool CorvixUserFriend::sendDelUserFriend(const char* name)
{
    return SendByGet((RequestStart(60) + "|n|" + (name ? name : "")).c_str());
}

// The decision goes out as "1" for accepting and "0" for declining.
bool CorvixUserFriend::sendConfirmUserFriend(const char* name, bool accept)
{
    return SendByGet(
        (RequestStart(62) + "|n|" + (name ? name : "") + "|c|" + (accept ? "1" : "0")).c_str());
}

bool CorvixUserFriend::sendAddUserFriend(const char* name, const char* message)
{
    std::string text = RequestStart(59) + "|n|" + (name ? name : "");
    // Null leaves the "m" field out; an empty message is still sent.
    if (message)
        text.append("|m|").append(message);
    return SendByGet(text.c_str());
}

void CorvixUserFriend::clearFriendsList()
{
    // Ends the life of the texts the getters have handed out. m_Count keeps its value until an
    // answer sets it.
    m_Friends.clear();
}

const CorvixUserFriend::SFriend* CorvixUserFriend::at(int index) const
{
    // Both limits are needed: after a count answer of 12 the list is empty while m_Count is 12, so
    // index 0 passes the first test and is stopped by the second.
    return index >= 0 && index < m_Count && size_t(index) < m_Friends.size()
               ? &m_Friends[size_t(index)]
               : nullptr;
}

const char* CorvixUserFriend::GetName(int index) const
{
    const SFriend* f = at(index);
    return f ? f->Name.c_str() : nullptr;
}

const char* CorvixUserFriend::GetCountry(int index) const
{
    const SFriend* f = at(index);
    return f ? f->Country.c_str() : nullptr;
}

double CorvixUserFriend::GetReputation(int index) const
{
    const SFriend* f = at(index);
    return f ? f->Reputation : -1.0;
}

int CorvixUserFriend::GetState(int index) const
{
    const SFriend* f = at(index);
    return f ? f->State : -1;
}

const char* CorvixUserFriend::GetCurrentGame(int index) const
{
    const SFriend* f = at(index);
    return f ? f->Game.c_str() : nullptr;
}

const char* CorvixUserFriend::GetCurrentLanguage(int index) const
{
    const SFriend* f = at(index);
    return f ? f->Language.c_str() : nullptr;
}

const char* CorvixUserFriend::GetAvatarId(int index) const
{
    const SFriend* f = at(index);
    return f ? f->AvatarId.c_str() : nullptr;
}

int CorvixUserFriend::GetTotalTrophyScore(int index) const
{
    const SFriend* f = at(index);
    return f ? f->TrophyScore : -1;
}

bool CorvixUserFriend::OnUpdateSuccess(int functionId)
{
    const std::vector<std::string_view> fields = corvix::splitFields(Payload(), '|');
    if (functionId == 61) {
        clearFriendsList();
        const size_t announced = size_t(corvix::toCount(fieldAt(fields, 1)));
        for (size_t i = 0; i < announced; ++i) {
            // cells will hold views into this text, so the cut copy must be a named local that
            // lives as long as they do.
            const std::string record = cutText(fieldAt(fields, 3 + i), 511);
            const std::vector<std::string_view> cells = corvix::splitFields(record, '^');
            // A record without a name is no friend the screens could show or
            // name in a request.
            if (fieldAt(cells, 1).empty())
                continue;
            SFriend& f = m_Friends.emplace_back();
            f.UserId = cutText(fieldAt(cells, 0), 127);
            f.Name = cutText(fieldAt(cells, 1), 127);
            f.Country = cutText(fieldAt(cells, 2), 127);
            // Cell 3 packs three numbers: "4.5,2,10" is reputation 4.5, 2 bad and 10 good.
            const std::vector<std::string_view> reputation =
                corvix::splitFields(fieldAt(cells, 3).substr(0, 255), ',');
            f.Reputation = corvix::toDouble(fieldAt(reputation, 0));
            f.Bad = corvix::toInt(fieldAt(reputation, 1));
            f.Good = corvix::toInt(fieldAt(reputation, 2));
            f.TrophyScore = corvix::toInt(fieldAt(cells, 4));
            f.State = corvix::toInt(fieldAt(cells, 5));
            f.Game = cutText(fieldAt(cells, 6), 127);
            f.Field7 = corvix::toInt(fieldAt(cells, 7));
            f.Language = cutText(fieldAt(cells, 8), 9);
            // Read ahead of its cell order, because the id below is completed with it.
            f.AvatarSuffix = cutText(fieldAt(cells, 10), 31);
            f.AvatarId =
                corvix::completeAvatarId(cutText(fieldAt(cells, 9), 63), f.AvatarSuffix, 63);
        }
        // Counts the records kept, not the announced ones: 10 announced with one nameless among
        // them leaves 9.
        m_Count = int(m_Friends.size());
    } else if (functionId == 73) {
        // Records of an earlier page need not match the new number, so they are dropped; the
        // getters return their defaults until the next answer to 61.
        clearFriendsList();
        m_Count = corvix::toCount(fieldAt(fields, 0));
    }
    return CorvixWebComponent::OnUpdateSuccess(functionId);
}
