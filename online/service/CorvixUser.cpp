/*
 * Sends the account and profile requests and unpacks their answers into the members the getters
 * read. A send method with unusable arguments calls Refuse with its function number; otherwise it
 * builds one text of "|key|value" pairs and hands it to the base class. Texts with a password go
 * through sendSecret. Answers arrive in OnUpdateSuccess, refusals in OnUpdateFailure, and both
 * store their data before passing the result on. Profile, games and avatars are held separately,
 * so clearing one leaves the others.
 */
#include "online/service/CorvixUser.h"

#include <cstring>

#include "online/net/SecretText.h"
#include "online/platform/VantorPlatform.h"
#include "online/service/CorvixFields.h"

using corvix::cutText;
using corvix::fieldAt;

namespace
{

void appendField(std::string& text, const char* key, const char* value)
{
    text.append("|").append(key).append("|").append(value);
}

// Null leaves the whole field out; an empty text still sends the key with an empty value.
void appendGiven(std::string& text, const char* key, const char* value)
{
    if (value)
        appendField(text, key, value);
}

//! Sends a text holding a password and wipes it.
bool sendSecret(CorvixWebComponent& component, std::string& text)
{
    // The result is kept first, because the wipe must also happen when sending fails.
    const bool sent = component.SendByGet(text.c_str());
    wipeText(text);
    return sent;
}

} // namespace

CorvixUser::~CorvixUser()
{
    // The string's own destructor releases its memory without clearing it, so the password is
    // wiped before that.
    wipeText(m_Password);
}

bool CorvixUser::sendRegister(const char* name, const char* password, const char* email,
                              const char* country, bool emailFlag, const char* d, const char* l,
                              const char* udid)
{
    if (!name || !password || !email || !country)
        return Refuse(11);
    std::string text = RequestStart(11, name);
    appendField(text, "p", password);
    appendField(text, "e", email);
    appendField(text, "c", country);
    appendField(text, "ef", emailFlag ? "1" : "0");
    appendField(text, "o", "1");
    // "l" is always present, empty when null, while a null "d" drops its field.
    appendField(text, "l", l ? l : "");
    appendGiven(text, "d", d);
    // The device id leaves only when the settings allow it.
    char allowed[8];
    // The order of the tests matters: the buffer is compared only after VTRGetConfigValue has
    // succeeded, since it has no content of its own before. A missing setting, or any value but
    // "1", leaves the id out.
    if (udid && udid[0] && VTRGetConfigValue("SendDeviceId", allowed, sizeof(allowed)) &&
        std::strcmp(allowed, "1") == 0)
        appendField(text, "udid", udid);
    return sendSecret(*this, text);
}

bool CorvixUser::sendChangeUserName(const char* name, const char* password, const char* newName)
{
    if (!name || !password || !newName)
        return Refuse(14);
    std::string text = RequestStart(14, name);
    appendField(text, "p", password);
    appendField(text, "nu", newName);
    appendField(text, "o", "1");
    return sendSecret(*this, text);
}

bool CorvixUser::sendChangePassword(const char* name, const char* password, const char* newPassword,
                                    const char* repeated)
{
    // The comparison comes last because strcmp must not see a null. A repetition that differs is
    // refused without a request.
    if (!name || !password || !newPassword || !repeated || std::strcmp(newPassword, repeated) != 0)
        return Refuse(50);
    std::string text = RequestStart(50, name);
    appendField(text, "p", password);
    appendField(text, "np", newPassword);
    appendField(text, "vp", repeated);
    return sendSecret(*this, text);
}

bool CorvixUser::sendRetrievalPassword(const char* name)
{
    if (!name)
        return Refuse(52);
    return SendByGet(RequestStart(52, name).c_str());
}

bool CorvixUser::sendGetUserGameList(const char* other, int d, int l)
{
    if (d < 0 || l < 0)
        return Refuse(63);
    std::string text = RequestStart(63);
    appendField(text, "d", std::to_string(d).c_str());
    appendField(text, "l", std::to_string(l).c_str());
    appendGiven(text, "n", other);
    return SendByGet(text.c_str());
}

// Common body of requests 67, 70 and 81. With a name the request carries "n", without one the
// field is missing. An answer about another user starts with the same "n", by which
// OnUpdateSuccess tells the two kinds apart.
bool CorvixUser::sendOther(int functionId, const char* other)
{
    std::string text = RequestStart(functionId);
    appendGiven(text, "n", other);
    return SendByGet(text.c_str());
}

bool CorvixUser::sendGetReputation(const char* other)
{
    return sendOther(67, other);
}

bool CorvixUser::sendPointUserReputation(const char* other, int r)
{
    // Only the ratings 1 and 5 go through; 2, 3 and 4 are refused like a missing name.
    if (!other || (r != 1 && r != 5))
        return Refuse(68);
    std::string text = RequestStart(68);
    appendField(text, "n", other);
    appendField(text, "r", std::to_string(r).c_str());
    return SendByGet(text.c_str());
}

bool CorvixUser::sendGetUserPhoto(const char* other)
{
    return sendOther(70, other);
}

bool CorvixUser::sendUploadUserPhoto(const char* picture)
{
    if (!picture)
        return Refuse(71);
    std::string text = RequestStart(71);
    // Goes by POST, as only this request and 88 do here.
    appendField(text, "d", corvix::stockAvatarRequestId(picture).c_str());
    return SendByPost(text.c_str());
}

bool CorvixUser::sendGetUserInfo(const char* other)
{
    return sendOther(81, other);
}

bool CorvixUser::sendUpdateUserInfo(const char* email, int emailFlag, const char* country,
                                    const char* firstName, const char* lastName, const char* sex,
                                    const char* birthday)
{
    // A request without a single value is refused. Null, and -1 for the flag, mean "not given"; an
    // empty text counts as given and is sent.
    if (!email && emailFlag == -1 && !country && !firstName && !lastName && !sex && !birthday)
        return Refuse(82);
    std::string text = RequestStart(82);
    appendGiven(text, "email", email);
    if (emailFlag != -1)
        appendField(text, "email_flag", std::to_string(emailFlag).c_str());
    appendGiven(text, "country", country);
    appendGiven(text, "firstname", firstName);
    appendGiven(text, "lastname", lastName);
    appendGiven(text, "sex", sex);
    appendGiven(text, "birthday", birthday);
    return SendByGet(text.c_str());
}

bool CorvixUser::sendGetTrophyIcon(int trophy)
{
    std::string text = RequestStart(84);
    appendField(text, "t", std::to_string(trophy).c_str());
    return SendByGet(text.c_str());
}

bool CorvixUser::sendAwardTrophy(const int* ids, int count)
{
    if (!ids || count <= 0)
        return Refuse(85);
    std::string list;
    // The comma goes before each id but the first: 3, 7 and 12 become "3,7,12".
    for (int i = 0; i < count; ++i)
        list.append(i ? "," : "").append(std::to_string(ids[i]));
    std::string text = RequestStart(85);
    appendField(text, "t", list.c_str());
    return SendByGet(text.c_str());
}

bool CorvixUser::sendGetGameTrophyList(const char* game)
{
    std::string text = RequestStart(86);
    appendGiven(text, "p", game);
    return SendByGet(text.c_str());
}

bool CorvixUser::sendGetUserGameTrophyList(const char* game, const char* other)
{
    std::string text = RequestStart(87);
    appendGiven(text, "p", game);
    appendGiven(text, "n", other);
    return SendByGet(text.c_str());
}

bool CorvixUser::sendGetAdvRSS(const char* p)
{
    std::string text = RequestStart(88);
    appendGiven(text, "p", p);
    return SendByPost(text.c_str());
}

bool CorvixUser::sendGetGameIcon(const char* game)
{
    std::string text = RequestStart(90);
    appendGiven(text, "p", game);
    return SendByGet(text.c_str());
}

bool CorvixUser::sendGetGeneralCondition(const char* l)
{
    // The fixed second argument stands where sendRegister passes the user's name.
    std::string text = RequestStart(98, "12345");
    appendField(text, "l", l ? l : "");
    return SendByGet(text.c_str());
}

bool CorvixUser::sendGetAttention()
{
    return SendByGet(RequestStart(99).c_str());
}

bool CorvixUser::sendDownloadAvatar(const char* avatarId)
{
    std::string text = RequestStart(101);
    // Takes the same id conversion as an upload and is then cut to 63 characters;
    // sendDelCustomAvatar sends its id unchanged.
    appendField(text, "d", cutText(corvix::stockAvatarRequestId(avatarId), 63).c_str());
    return SendByGet(text.c_str());
}

bool CorvixUser::sendDelCustomAvatar(const char* avatarId)
{
    std::string text = RequestStart(102);
    appendField(text, "d", avatarId ? avatarId : "");
    return SendByGet(text.c_str());
}

bool CorvixUser::sendGetAvatarList()
{
    return SendByGet(RequestStart(103).c_str());
}

int CorvixUser::getUserNumber() const
{
    return corvix::toInt(m_UserNumber);
}

const char* CorvixUser::getUserGamePID(int index) const
{
    return index >= 0 && index < getNumberUserGameList() ? m_Games[size_t(index)].Id.c_str()
                                                         : nullptr;
}

const char* CorvixUser::getUserGameName(int index) const
{
    return index >= 0 && index < getNumberUserGameList() ? m_Games[size_t(index)].Name.c_str()
                                                         : nullptr;
}

int CorvixUser::getUserGameTrophy(int index) const
{
    return index >= 0 && index < getNumberUserGameList() ? m_Games[size_t(index)].Number : -1;
}

const char* CorvixUser::getUserAvatarId(int index) const
{
    return index >= 0 && index < getNumberAvatarList() ? m_Avatars[size_t(index)].Id.c_str()
                                                       : nullptr;
}

int CorvixUser::getUserAvatarState(int index) const
{
    return index >= 0 && index < getNumberAvatarList() ? m_Avatars[size_t(index)].Number : -1;
}

void CorvixUser::setUserNumber(const char* number)
{
    // Kept as text of at most 15 characters and turned into a number only in getUserNumber.
    m_UserNumber = number ? cutText(number, 15) : std::string();
}

void CorvixUser::setPassword(const char* password)
{
    // Text and flag are handed over together, since getPassword decides by the flag whether there
    // is a password.
    assignSecret(m_Password, m_HasPassword, password);
}

// Resets exactly the fields that answer 81 fills. The password, the suggested name, the good and
// bad counts, the games and the avatars stay.
void CorvixUser::clearUserInformation()
{
    m_UserNumber.clear();
    m_UserName.clear();
    m_Email.clear();
    m_EmailFlag = false;
    m_Country.clear();
    m_AvatarId.clear();
    m_AvatarSuffix.clear();
    m_Reputation = 0;
    m_TotalTrophy = 0;
}

bool CorvixUser::OnUpdateSuccess(int functionId)
{
    // The fields are views into the payload, so whatever must outlast this call is copied into a
    // string or converted.
    const std::vector<std::string_view> fields = corvix::splitFields(Payload(), '|');
    // Answers about another user begin with "n" and the name.
    size_t start = 0;
    const bool other = fieldAt(fields, 0) == "n";
    // The name puts two extra fields in front, so start moves from 0 to 2 and the cases that use
    // it find their data at the same distance from it.
    if (other) {
        m_OtherName = cutText(fieldAt(fields, 1), 15);
        start = 2;
    }
    switch (functionId) {
    case 53:
        m_Country = cutText(fieldAt(fields, 1), 127);
        break;
    case 63:
        // The list is replaced as a whole. Each record is id, name and trophy number, separated by
        // '^', and at most MaxCount records are kept.
        m_Games.clear();
        for (size_t i = start; i < fields.size() && m_Games.size() < size_t(corvix::MaxCount);
             ++i) {
            const std::vector<std::string_view> cells = corvix::splitFields(fields[i], '^');
            m_Games.push_back({cutText(fieldAt(cells, 0), 127), cutText(fieldAt(cells, 1), 127),
                               corvix::toInt(fieldAt(cells, 2))});
        }
        break;
    case 65:
        m_UserData = std::string(fieldAt(fields, start));
        break;
    case 67: {
        // "4.5,2,10" gives reputation 4.5, 2 bad and 10 good.
        const std::vector<std::string_view> cells =
            corvix::splitFields(fieldAt(fields, start).substr(0, 511), ',');
        m_Reputation = corvix::toDouble(fieldAt(cells, 0));
        m_BadCount = corvix::toInt(fieldAt(cells, 1));
        m_GoodCount = corvix::toInt(fieldAt(cells, 2));
        break;
    }
    case 69:
        m_BestScore = corvix::toInt(fieldAt(fields, start));
        break;
    case 79:
        m_TrophyScore = corvix::toInt(fieldAt(fields, start));
        break;
    case 70:
        // An own answer holds the id in field 1 and the suffix in field 3. For another user both
        // lie two fields further on, in 3 and 5, and the avatar is kept apart in m_OtherAvatar.
        if (other) {
            m_OtherAvatar = corvix::completeAvatarId(cutText(fieldAt(fields, 3), 63),
                                                     cutText(fieldAt(fields, 5), 63), 63);
        } else {
            m_AvatarId = cutText(fieldAt(fields, 1), 63);
            m_AvatarSuffix = cutText(fieldAt(fields, 3), 63);
            m_AvatarId = corvix::completeAvatarId(m_AvatarId, m_AvatarSuffix, 127);
        }
        break;
    case 81: {
        clearUserInformation();
        // Labels and values alternate; the labels are not compared.
        auto value = [&](size_t n) { return fieldAt(fields, start + 2 * n - 1); };
        // With start 0, value(1) is field 1 and value(2) is field 3; with start 2 they are fields
        // 3 and 5. Values 9 to 13 are not read.
        m_UserNumber = cutText(value(1), 15);
        m_UserName = cutText(value(2), 15);
        m_Email = cutText(value(3), 127);
        m_EmailFlag = corvix::toInt(value(4)) != 0;
        m_Country = cutText(value(5), 127);
        // The suffix comes before the id because completing the id needs it.
        m_AvatarSuffix = cutText(value(7), 255);
        m_AvatarId = corvix::completeAvatarId(cutText(value(6), 255), m_AvatarSuffix, 255);
        m_Reputation = corvix::toInt(value(8));
        m_TotalTrophy = corvix::toInt(value(14));
        break;
    }
    case 99:
        m_Attention.assign(Payload(), size_t(PayloadLength()));
        break;
    case 103:
        m_Avatars.clear();
        for (size_t i = 0; i < fields.size() && m_Avatars.size() < size_t(corvix::MaxCount); ++i) {
            const std::vector<std::string_view> cells = corvix::splitFields(fields[i], '^');
            // The second cell serves twice: it completes the id and is kept as the entry's Name.
            const std::string second = cutText(fieldAt(cells, 1), 127);
            m_Avatars.push_back(
                {corvix::completeAvatarId(cutText(fieldAt(cells, 0), 127), second, 127), second,
                 corvix::toInt(fieldAt(cells, 2))});
        }
        break;
    default:
        break;
    }
    return CorvixWebComponent::OnUpdateSuccess(functionId);
}

bool CorvixUser::OnUpdateFailure(int functionId)
{
    char field[256];
    // field is reused by the calls below, so the code is converted to a number before the next
    // token is fetched.
    const int code = corvix::toInt(GetNextResponseToken(field, sizeof(field)));
    // A taken name is answered with 48, then "u", then a suggestion. The tests run from left to
    // right, so further tokens are fetched only for a registration refused with that code. The
    // suggestion is stored before ReportFailure, so getSuggestedName already has it when the
    // failure is reported.
    if (functionId == 11 && code == NameTaken &&
        std::strcmp(GetNextResponseToken(field, sizeof(field)), "u") == 0)
        m_SuggestedName = cutText(GetNextResponseToken(field, sizeof(field)), 16);
    ReportFailure(functionId, code);
    return true;
}
