// Serves the input as a service answer to each request component (the first
// byte picks the component, or "oconf.bar" for 5 and above) and reads every
// getter back.
#include "tests/fuzz/FuzzTarget.h"

#include <cstring>
#include <string>

#include "online/service/CorvixLogin.h"
#include "online/service/CorvixMessage.h"
#include "online/service/CorvixUser.h"
#include "online/service/CorvixUserFriend.h"
#include "tests/fuzz/OnlineFuzz.h"

namespace
{

//! Touches every byte it is handed.
class CTouchingObserver : public CorvixObserver
{
public:
    // Volatile, so the compiler has to carry out the reads that feed it; otherwise the loops could
    // be dropped and a bad pointer or length would go unnoticed.
    volatile size_t Sink = 0;
    // A null text or a length of zero or less reads nothing.
    void touch(const char* text, int length)
    {
        for (int i = 0; text && i < length; ++i)
            Sink = Sink + uint8_t(text[i]);
    }
    void OnMenuItemClicked(int) override {}
    void OnNetworkError() override { Sink = Sink + 1; }
    void OnRequestTimeout(int) override {}
    // The observer reads the data during the call, up to the length it was told, so a length
    // longer than the data shows up here.
    void OnRequestSuccess(int, const char* data, int length) override { touch(data, length); }
    void OnRequestFailure(int id, int code) override { Sink = Sink + size_t(id) + size_t(code); }
    void OnChatConnected() override {}
    void OnChatDisconnect(int) override {}
    void OnChatRoster(const char*, const char*, const char*, int) override {}
    void OnChatRosterPresence(const char*, const char*, const char*, int) override {}
    void OnChatSession(const char*) override {}
    void OnChatMessage(const char*, const char*) override {}
    void OnChatAddBuddy(const char*) override {}
    void OnChatRemoveBuddy(const char*) override {}
    void OnChatBuddyRequest(const char*, const char*) override {}
    void OnChatRoomInvitation(const char*, const char*, const char*, const char*,
                              const char*) override
    {}
    void OnChatRoomMessage(const char*, const char*, const char*) override {}
    void OnChatRoomFound(const char*, const char*) override {}
    void OnChatRoomPresence(const char*, const char*, int) override {}
    void OnChatRoomInvitationDecline(const char*, const char*, const char*) override {}
    void OnChatRoomConfigResult(const char*, bool) override {}
};

//! A component given the answer as its socket would hand it over.
template <typename T> struct SFed : T
{
    void feed(const uint8_t* data, size_t size, CTouchingObserver& observer)
    {
        // Registered before parsing, because the outcome is reported to the observer while the
        // answer is parsed.
        this->RegisterObserver(&observer);
        const char* text = reinterpret_cast<const char*>(data);
        // The input has no terminator of its own, so the length stops at the first zero byte or at
        // the input's end, whichever comes first.
        this->GetHttp().SetResponseData(text, int(strnlen(text, size)));
        this->OnUpdateParse();
    }
};

// For getters that give a bare pointer. Null is accepted as no value; other texts are read up to
// their terminator, so one without it would be read too far.
void touch(CTouchingObserver& o, const char* text)
{
    if (text)
        o.touch(text, int(std::strlen(text)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    test::onlineFuzzFolder();
    const uint8_t pick = data[0];
    ++data;
    --size;
    // Declared outside the switch so that it outlives the component that holds its address.
    CTouchingObserver o;
    // The remainder decides, so 6 is a login again and 11 the configuration file.
    switch (pick % 6) {
    case 0: {
        SFed<CorvixLogin> login;
        login.feed(data, size, o);
        touch(o, login.GetUID());
        break;
    }
    case 1: {
        SFed<CorvixMessage> messages;
        messages.feed(data, size, o);
        // Starts one before the list and ends one past it: with 2 messages the indexes are -1, 0,
        // 1 and 2, of which the first and last lie outside. The other lists below are walked the
        // same way.
        for (int i = -1; i <= messages.getMsgListCount(); ++i) {
            touch(o, messages.getMsgTitle(i));
            touch(o, messages.getMsgSender(i));
            touch(o, messages.getMsgCreatedTime(i));
            o.Sink = o.Sink + size_t(messages.getMsgID(i)) + size_t(messages.getMsgType(i));
        }
        touch(o, messages.getMsgBody());
        break;
    }
    // Both values feed the same component, so user answers get two of the six picks.
    case 2:
    case 3: {
        SFed<CorvixUser> user;
        user.feed(data, size, o);
        touch(o, user.getUserName());
        touch(o, user.getEmail());
        touch(o, user.getCountry());
        touch(o, user.getAvatarId());
        touch(o, user.getOtherUserAvatar());
        touch(o, user.getSuggestedName());
        for (int i = -1; i <= user.getNumberUserGameList(); ++i)
            touch(o, user.getUserGameName(i));
        for (int i = -1; i <= user.getNumberAvatarList(); ++i)
            touch(o, user.getUserAvatarId(i));
        break;
    }
    case 4: {
        SFed<CorvixUserFriend> friends;
        friends.feed(data, size, o);
        for (int i = -1; i <= friends.GetFriendsCount(); ++i) {
            touch(o, friends.GetName(i));
            touch(o, friends.GetAvatarId(i));
            touch(o, friends.GetCurrentLanguage(i));
        }
        break;
    }
    default: {
        // The file is written before the component is made, and no answer is fed to it: its values
        // are to come from the file. It is removed afterwards so that components made for later
        // inputs do not find it.
        test::writeOnlineFuzzFile("oconf.bar", data, size);
        CorvixLogin configured;
        touch(o, configured.GetServiceURL().c_str());
        touch(o, configured.GetGameVersion().c_str());
        std::remove((test::onlineFuzzFolder() + "oconf.bar").c_str());
        break;
    }
    }
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    // Each number picks the component and the text is its answer. One login answer holds
    // 99999999999, more than a 32-bit integer can take, and the friend answer announces 2 entries
    // but brings one.
    const std::pair<uint8_t, std::string> answers[] = {
        {0, "f|15|r|s|u|u1|t|45|nick"},
        {0, "f|16|r|s|t|46"},
        {0, "g|99999999999|r|s|u"},
        {1, "f|75|r|s|x|2|y|5^4^Hi^ann^sp^2009-06-30 23:30:00^1|6^2^Yo^bo^sp^2009-07-01 0:0:0^0"},
        {1, "f|92|r|s|x|1|y|5^Hi^sp^bob^2009-06-30 23:30:00^1"},
        {1, "f|74|r|s|1^2^3^4|2^5^6^7||||"},
        {1, "f|76|r|s|body"},
        {2, "f|81|r|s|n|ann|a|12|b|ann|c|a@b|d|1|e|JP|f|s7|g|2|h|4|i|v9|j|v10|k|1|l|v12|m|13|o|33"},
        {2, "f|103|r|s|s1^a:b^1|c2^x^0"},
        {2, "f|63|r|s|n|ann|p1^Cake^3|p2^Pie^5"},
        {3, "f|67|r|s|3.5,2,9"},
        {3, "f|70|r|s|n|ann|x|s4|y|q:r"},
        {3, "f|11|r|e|48|u|bobby"},
        {4, "f|61|r|s|x|2|y|u1^ann^JP^3.5,1,2^40^1^Cake^0^ja^s9^3"},
        {4, "f|73|r|s|12"},
        {5, "GGI:7\nQorvelURL:https://h.invalid/a.php\nQVPHPVerNo:1\nGameVer:2\n"},
    };
    std::vector<std::vector<uint8_t>> seeds;
    // The pick goes in front of the text, in the layout the target takes apart again.
    for (const auto& [pick, text] : answers)
        seeds.push_back(test::pickAndText(pick, text));
    return seeds;
}
