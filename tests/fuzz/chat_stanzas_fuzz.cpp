// Hands the input as received stream bytes to a chat client made as a login
// makes it (conversations, roster, invitations, a joined room and discovery
// registered), without a network: the game's road, the nesting bound before
// gloox's parser included.
#include "tests/fuzz/FuzzTarget.h"

#include <string>

#include "online/chat/CorvixChat.h"
#include "online/chat/CorvixChatClient.h"
#include "online/chat/CorvixChatNesting.h"
#include "online/chat/CorvixChatRoom.h"
#include "online/service/CorvixObserver.h"

namespace
{

//! Touches every text it is handed.
class CTouchingObserver : public CorvixObserver
{
public:
    // Volatile, so the compiler has to keep the reads that feed it although nothing uses the sum.
    volatile size_t Sink = 0;
    // Null is accepted and skipped. Any other pointer is followed up to its terminator, so a text
    // that is freed or not terminated is actually read during the callback instead of passing
    // unnoticed.
    void touch(const char* text)
    {
        for (const char* c = text; c && *c; ++c)
            Sink = Sink + uint8_t(*c);
    }
    // The menu, network and request callbacks are overridden with empty bodies; only the OnChat
    // callbacks below feed the sink.
    void OnMenuItemClicked(int) override {}
    void OnNetworkError() override {}
    void OnRequestTimeout(int) override {}
    void OnRequestSuccess(int, const char*, int) override {}
    void OnRequestFailure(int, int) override {}
    void OnChatConnected() override { Sink = Sink + 1; }
    // A negative error wraps to a large unsigned value, which is well defined and harmless to the
    // sum.
    void OnChatDisconnect(int error) override { Sink = Sink + size_t(error); }
    // Only the texts matter in these callbacks; the trailing number carries no memory to check and
    // is ignored.
    void OnChatRoster(const char* a, const char* b, const char* c, int) override
    {
        touch(a);
        touch(b);
        touch(c);
    }
    void OnChatRosterPresence(const char* a, const char* b, const char* c, int) override
    {
        touch(a);
        touch(b);
        touch(c);
    }
    void OnChatSession(const char* a) override { touch(a); }
    void OnChatMessage(const char* a, const char* b) override
    {
        touch(a);
        touch(b);
    }
    void OnChatAddBuddy(const char* a) override { touch(a); }
    void OnChatRemoveBuddy(const char* a) override { touch(a); }
    void OnChatBuddyRequest(const char* a, const char* b) override
    {
        touch(a);
        touch(b);
    }
    // Each of the five texts is touched separately, so one that is null does not keep the others
    // from being read.
    void OnChatRoomInvitation(const char* a, const char* b, const char* c, const char* d,
                              const char* e) override
    {
        touch(a);
        touch(b);
        touch(c);
        touch(d);
        touch(e);
    }
    void OnChatRoomMessage(const char* a, const char* b, const char* c) override
    {
        touch(a);
        touch(b);
        touch(c);
    }
    void OnChatRoomFound(const char* a, const char* b) override
    {
        touch(a);
        touch(b);
    }
    void OnChatRoomPresence(const char* a, const char* b, int) override
    {
        touch(a);
        touch(b);
    }
    void OnChatRoomInvitationDecline(const char* a, const char* b, const char* c) override
    {
        touch(a);
        touch(b);
        touch(c);
    }
    void OnChatRoomConfigResult(const char* a, bool) override { touch(a); }
};

} // namespace

// Each run builds a client from nothing, feeds it the whole input in one call and tears it down
// again, so no conversation or roster state carries over to the next input. The observer is
// declared before the chat and therefore destroyed after it, which keeps the two pointers below
// valid for any callback made during teardown.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CTouchingObserver observer;
    vantor::CorvixChat chat;
    // The seeds address these two domains; with other names here their stanzas would no longer
    // match the client's own addresses or its room.
    chat.SetDomain("localhost");
    chat.SetConferenceDomain("conference.localhost");
    // One object serves both roles, so room callbacks and general chat callbacks end in the same
    // sink. Both are set before any bytes are delivered.
    chat.m_observer = &observer;
    chat.m_roomObserver = &observer;
    if (!chat.PrepareClient("fuzz", "x"))
        return 0;
    vantor::CorvixChatRoom* room = chat.CreateChatRoom("room", "me");
    // There is no connection object to pass. The string is built with an explicit length, so NUL
    // bytes inside the input are delivered too and do not cut it short.
    chat.m_client->handleReceivedData(nullptr,
                                      std::string(reinterpret_cast<const char*>(data), size));
    // The room is owned here, not by the chat, and it is deleted before the logout so that it goes
    // before the client side is shut down.
    delete room;
    chat.Logout();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    // Each entry is a stanza without an opening stream tag. The first three are room invitations
    // and refusals: one complete, one with an empty invite and one decline without a reason. After
    // them come room messages and presences, a private chat with both kinds of typing notice, a
    // subscription request, a roster push, a contact's presence, a room listing and a stream
    // error.
    const char* const stanzas[] = {
        "<message from='room@conference.localhost' to='fuzz@localhost/CorvixChat'><x "
        "xmlns='http://jabber.org/protocol/muc#user'><invite "
        "from='room@conference.localhost/ann'><reason>come</reason><continue/></invite>"
        "<password>pw</password></x><body>b</body><invitorName>Ann</invitorName></message>",
        "<message from='x@conference.localhost'><x "
        "xmlns='http://jabber.org/protocol/muc#user'><invite/></x></message>",
        "<message from='x@conference.localhost'><x "
        "xmlns='http://jabber.org/protocol/muc#user'><decline from='a@b'/></x></message>",
        "<message from='room@conference.localhost/bo' type='groupchat'><body>hi</body></message>",
        "<presence from='room@conference.localhost/bo'><show>xa</show><x "
        "xmlns='http://jabber.org/protocol/muc#user'><item affiliation='member' "
        "role='participant'/></x></presence>",
        "<presence from='room@conference.localhost/me'><x "
        "xmlns='http://jabber.org/protocol/muc#user'><item affiliation='owner' "
        "role='moderator'/><status code='110'/><status code='201'/></x></presence>",
        "<message from='bob@localhost/r' type='chat'><thread>t</thread><body>yo</body><composing "
        "xmlns='http://jabber.org/protocol/chatstates'/><x "
        "xmlns='jabber:x:event'><composing/></x></message>",
        "<presence from='carol@localhost' type='subscribe'><status>hi</status></presence>",
        "<iq type='set' id='r1'><query xmlns='jabber:iq:roster'><item jid='dave@localhost' "
        "name='Dave' subscription='both'><group>A</group><group>B</group></item></query></iq>",
        "<presence from='dave@localhost/r'><show>dnd</show></presence>",
        "<iq type='result' id='x' from='conference.localhost'><query "
        "xmlns='http://jabber.org/protocol/disco#items'><item jid='a@conference.localhost' "
        "name='A'/></query></iq>",
        "<stream:error xmlns:stream='http://etherx.jabber.org/streams'><conflict "
        "xmlns='urn:ietf:params:xml:ns:xmpp-streams'/><text "
        "xmlns='urn:ietf:params:xml:ns:xmpp-streams'>x</text></stream:error>",
    };
    std::vector<std::vector<uint8_t>> seeds;
    // The length leaves out the terminating NUL, so a seed holds only the stanza's characters.
    for (const char* stanza : stanzas)
        seeds.emplace_back(stanza, stanza + std::char_traits<char>::length(stanza));
    // Messages nested as deep as the bound lets through, and as deep as a
    // server with a large stanza limit relays (refused before the parser).
    for (int depth : {vantor::CorvixChatNesting::kMaxDepth, 60000}) {
        // The message itself is the first level, so depth - 1 inner elements reach the wanted
        // depth: for a depth of 3 these are message, a, a. The body is closed before they open and
        // adds nothing to the count.
        std::string nested = "<message from='bob@localhost/r' type='chat'><body>b</body>";
        for (int i = 0; i < depth - 1; ++i)
            nested += "<a>";
        // Every element is closed again, so the nesting is the only unusual thing about the
        // stanza. At 60000 the tags alone take 59999 * 7 bytes, about 420 KB.
        for (int i = 0; i < depth - 1; ++i)
            nested += "</a>";
        nested += "</message>";
        seeds.emplace_back(nested.begin(), nested.end());
    }
    return seeds;
}
