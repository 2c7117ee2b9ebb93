/*
 * Runs the chat component against a real XMPP server started for the suite, and in the last two
 * tests feeds a client directly with no server. A player bundles the component with an observer,
 * which records its callbacks as text lines, and a log of the XML on its stream. Tests act on a
 * player, call Update through pump until an expected line appears, then compare reports and wire.
 * Time inside the component comes from a fake clock, while waiting for the server uses real time.
 * The configuration file must be written before a player is built.
 */
#include "online/chat/CorvixChat.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <gloox/connectiontcpbase.h>
#include <gloox/disco.h>
#include <gloox/loghandler.h>
#include <gloox/message.h>
#include <gloox/parser.h>
#include <gloox/rostermanager.h>
#include <gloox/tag.h>
#include <gloox/taghandler.h>
#undef lookup
#undef lookup2

#include "game/core/Paths.h"
#include "online/chat/CorvixChatClient.h"
#include "online/chat/CorvixChatDiscoverHandler.h"
#include "online/chat/CorvixChatRoom.h"
#include "online/chat/CorvixMUCRoom.h"
#include "online/platform/VantorPlatform.h"
#include "tests/support/ChatServer.h"
#include "tests/support/OnlineTest.h"
#include "tests/support/ServiceTest.h"

using vantor::CorvixChat;
using vantor::CorvixChatRoom;

namespace
{

// The fake clock's time in microseconds. It moves when a test adds to it and not while pump waits,
// so a slow server cannot set off a timer of the component.
uint64_t s_micros = 0;

uint64_t fakeMicros()
{
    return s_micros;
}

//! What the client wrote and read on the stream.
class WireLog : public gloox::LogHandler
{
public:
    void handleLog(gloox::LogLevel, gloox::LogArea area, const std::string& message) override
    {
        (area == gloox::LogAreaXmlOutgoing ? Out : In).push_back(message);
    }
    int outCount(const std::string& needle) const
    {
        return int(std::count_if(Out.begin(), Out.end(), [&](const std::string& line) {
            return line.find(needle) != std::string::npos;
        }));
    }
    std::vector<std::string> In, Out;
};

//! One player: the component, its observer and its wire.
struct SPlayer
{
    SPlayer()
    {
        Chat.m_observer = &Observer;
        Chat.m_roomObserver = &Observer;
    }
    bool login(const char* user, const char* password)
    {
        if (!Chat.Login(user, password))
            return false;
        // The client exists once Login has succeeded, so the log can be attached no earlier, and a
        // failed login must return before m_client is used.
        Chat.m_client->logInstance().registerLogHandler(
            gloox::LogLevelDebug, gloox::LogAreaXmlOutgoing | gloox::LogAreaXmlIncoming, &Wire);
        return true;
    }
    bool heard(const std::string& line) const
    {
        // Compares the whole line, so a trailing space in the expected text matters: it marks an
        // empty last field.
        const auto& r = Observer.Reports;
        return std::find(r.begin(), r.end(), line) != r.end();
    }
    int count(const std::string& prefix) const
    {
        // Matches the start of a line: "chat message" counts the messages of all senders, "chat
        // session bob@localhost" those sessions of one.
        return int(
            std::count_if(Observer.Reports.begin(), Observer.Reports.end(),
                          [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

    CorvixChat Chat;
    test::RecordingObserver Observer;
    WireLog Wire;
};

class ChatTest : public test::OnlineTest
{
protected:
    static void SetUpTestSuite()
    {
        // One server and one set of accounts serve the whole suite. Each password is "pw-" and the
        // account name, which online() relies on.
        Server = new test::ChatServer;
        for (const char* user : {"alice", "bob", "carol", "dave", "erin", "frank"})
            Server->addAccount(user, std::string("pw-") + user);
    }
    static void TearDownTestSuite()
    {
        delete Server;
        Server = nullptr;
    }
    void SetUp() override
    {
        OnlineTest::SetUp();
        ASSERT_TRUE(Server && Server->running());
        // Starts at 1000 seconds rather than 0. The clock and the configuration have to be in
        // place before a test builds its first player.
        s_micros = 1000ull * 1000 * 1000;
        VTRSetClockSource(fakeMicros);
        configure(Server->CACert);
    }
    void TearDown() override
    {
        VTRSetClockSource(nullptr);
        OnlineTest::TearDown();
    }
    void configure(const std::string& ca, const std::string& server = std::string())
    {
        // The keys are spelled as the component reads them, so correcting "Domian" here would
        // leave both domains unset. An empty server argument means the suite's own server; the
        // tests of failing connections pass another address or CA file.
        std::ofstream out(ResourceDir + "oconf.bar");
        out << "ChatServer: " << (server.empty() ? Server->address() : server)
            << "\nChatDomian: localhost\nChatRoomDomian: conference.localhost\nCACertFile:" << ca
            << "\n";
    }
    //! Updates the players until the condition holds; a bound on the real
    //! server's answers, not a measure of anything.
    static bool pump(std::initializer_list<SPlayer*> players, const std::function<bool()>& done)
    {
        // The limit uses the steady clock because the fake one stands still. The condition is
        // tested before the first Update, so one that already holds returns true without updating
        // anybody; old reports must be cleared before waiting for the same line again.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            for (SPlayer* player : players)
                player->Chat.Update();
            // Sleeps two milliseconds between rounds so that waiting does not keep the processor
            // busy.
            poll(nullptr, 0, 2);
        }
        return true;
    }
    //! Lets the players exchange what is under way for a while.
    static void settle(std::initializer_list<SPlayer*> players)
    {
        // The condition is the time itself, so the players are updated for 300 real milliseconds.
        // Tests use this before checking that something did not happen.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        pump(players, [&] { return std::chrono::steady_clock::now() > limit; });
    }
    static bool online(SPlayer& player, const char* user)
    {
        std::string password = std::string("pw-") + user;
        // Lowers the password but passes the user name on as given: for "ALICE" the password is
        // "pw-alice", and lowering the name is left to Login.
        std::transform(password.begin(), password.end(), password.begin(), ::tolower);
        const bool ok = player.login(user, password.c_str()) &&
                        pump({&player}, [&] { return player.heard("chat connected"); });
        return ok;
    }

    static test::ChatServer* Server;
};

test::ChatServer* ChatTest::Server = nullptr;

std::string configured(const char* text, const char* (CorvixChat::*get)() const)
{
    // Binary mode keeps the "\r\n" of the cases as written. The file is closed before the
    // component is built, so that its whole text is on disk when it is read.
    std::ofstream out(std::string(g_vtrResourcePath) + "oconf.bar", std::ios::binary);
    out << text;
    out.close();
    CorvixChat chat;
    const char* value = (chat.*get)();
    // Keeps a value that was never set apart from one set to an empty text, which the cases expect
    // in different places.
    return value ? value : "<null>";
}

} // namespace

TEST(CorvixChat, ToLowerTurnsOnlyAsciiCapitals)
{
    char out[16];
    // The filler shows where writing stops. The source has 11 bytes, so the terminator lands at
    // index 11 and index 12 must still hold 'x'.
    std::memset(out, 'x', sizeof(out));
    const char* source = "AZaz09_@\xC3\x89.";
    // The return value is the source pointer, not the output, also when the output is null. The
    // two bytes above ASCII come through unchanged.
    EXPECT_EQ(CorvixChat::ToLower(source, out), source);
    EXPECT_STREQ(out, "azaz09_@\xC3\x89.");
    EXPECT_EQ(out[12], 'x');
    EXPECT_EQ(CorvixChat::ToLower(nullptr, out), nullptr);
    EXPECT_EQ(CorvixChat::ToLower(source, nullptr), source);
}

TEST(CorvixChat, PresenceNumbersAndRoomStates)
{
    // Room states use 5 for a participant who has left, and the roster reports 6 for a buddy who
    // went offline. Probe and Invalid have no number of their own and give 0.
    const std::pair<gloox::Presence::PresenceType, int> numbers[] = {
        {gloox::Presence::Available, 1}, {gloox::Presence::Chat, 2},
        {gloox::Presence::Away, 3},      {gloox::Presence::DND, 4},
        {gloox::Presence::XA, 5},        {gloox::Presence::Unavailable, 6},
        {gloox::Presence::Probe, 0},     {gloox::Presence::Invalid, 0}};
    for (const auto& n : numbers)
        EXPECT_EQ(CorvixChat::PresenceNumber(n.first), n.second);
}

TEST_F(ChatTest, ConfigurationLines)
{
    struct SCase
    {
        const char* Text;
        const char* (CorvixChat::*Get)() const;
        const char* Expected;
    };
    // What the cases fix: a key after an empty line is not read, a blank before the colon stops
    // the key from matching, and the last of two equal keys wins. Blanks before a value are
    // dropped and those after it kept, so "   chat.example  \r\n" gives "chat.example  ".
    const SCase cases[] = {
        {"ChatServer: host.example:5300\n", &CorvixChat::GetServer, "host.example:5300"},
        {"\nChatDomian: d\n", &CorvixChat::GetDomain, "<null>"},
        {"GGI:7\n\nChatDomian: d\n", &CorvixChat::GetDomain, "<null>"},
        {"ChatServer:\r\nChatDomian:d\n", &CorvixChat::GetServer, "<null>"},
        {"ChatDomian:   chat.example  \r\n", &CorvixChat::GetDomain, "chat.example  "},
        {"ChatRoomDomian : rooms\n", &CorvixChat::GetConferenceDomain, "<null>"},
        {"ChatRoomDomian:\n", &CorvixChat::GetConferenceDomain, ""},
        {"ChatDomian:a\nChatDomian:b\n", &CorvixChat::GetDomain, "b"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(configured(c.Text, c.Get), c.Expected) << c.Text;

    std::remove((ResourceDir + "oconf.bar").c_str());
    CorvixChat missing;
    // A missing file makes LoadConfig return 0 and leaves the values null, not empty.
    EXPECT_EQ(missing.LoadConfig(), 0);
    EXPECT_EQ(missing.GetDomain(), nullptr);
}

TEST_F(ChatTest, LogoutWithoutLoginAndTwiceChangesNothing)
{
    SPlayer player;
    player.Chat.Logout();
    player.Chat.Logout();
    player.Chat.Update();
    EXPECT_EQ(player.Chat.m_client, nullptr);
    EXPECT_FALSE(player.Chat.m_connected);
    EXPECT_TRUE(player.Observer.Reports.empty());
    // Rooms need a logged-in component.
    EXPECT_EQ(player.Chat.CreateChatRoom("r", "n"), nullptr);
    EXPECT_EQ(player.Chat.AcceptRoomInvitation("r@c", "n"), nullptr);
    EXPECT_EQ(player.Chat.RejectRoomInvitation("r@c", "a@b", "n"), 0);
}

TEST_F(ChatTest, LoginRefusesLongNamesAndUnknownHosts)
{
    SPlayer player;
    // A name of 64 characters is turned away before a client is made, hence the null m_client.
    EXPECT_EQ(player.Chat.Login(std::string(64, 'a').c_str(), "pw"), 0);
    EXPECT_EQ(player.Chat.m_client, nullptr);
    player.Chat.SetServer("no host/here");
    // An unusable host fails in Login itself. The caller learns it from the return value, and the
    // observer hears nothing, even after an Update.
    EXPECT_EQ(player.Chat.Login("alice", "pw"), 0);
    player.Chat.Update();
    EXPECT_TRUE(player.Observer.Reports.empty());
    player.Chat.Logout();
}

TEST_F(ChatTest, LoginLowerCasesTheUserAndConnects)
{
    SPlayer alice;
    ASSERT_TRUE(online(alice, "ALICE"));
    // The resource is the same for each sign-in, so a second sign-in of one account asks for the
    // very address the first one holds.
    EXPECT_EQ(alice.Chat.m_client->jid().full(), "alice@localhost/CorvixChat");
    // The password never reaches the wire in clear: SASL goes over TLS only.
    for (const std::string& line : alice.Wire.Out)
        EXPECT_EQ(line.find("pw-alice"), std::string::npos);
    alice.Chat.Logout();
    EXPECT_EQ(alice.Chat.m_client, nullptr);
}

TEST_F(ChatTest, RefusalsReachTheScreenAsDisconnections)
{
    SPlayer wrong;
    // Login succeeding means no more than that the attempt has begun. The wrong password shows up
    // later, as a disconnection reported during Update.
    ASSERT_TRUE(wrong.login("bob", "not-the-password"));
    ASSERT_TRUE(pump({&wrong}, [&] { return wrong.count("chat disconnect") > 0; }));
    EXPECT_TRUE(wrong.heard("chat disconnect " + std::to_string(vantor::CHAT_REFUSED)));
    EXPECT_FALSE(wrong.heard("chat connected"));

    // A server whose certificate comes from a CA the client does not trust.
    configure(Server->OtherCACert);
    SPlayer stranger;
    ASSERT_TRUE(stranger.login("bob", "pw-bob"));
    ASSERT_TRUE(pump({&stranger}, [&] { return stranger.count("chat disconnect") > 0; }));
    // A server that fails the certificate check counts as a lost connection. CHAT_REFUSED is what
    // the wrong password above gives.
    EXPECT_TRUE(stranger.heard("chat disconnect " + std::to_string(vantor::CHAT_LOST)));
    EXPECT_FALSE(stranger.heard("chat connected"));

    // Nobody listening.
    configure(Server->CACert, "127.0.0.1:1");
    SPlayer refused;
    ASSERT_TRUE(refused.login("bob", "pw-bob"));
    ASSERT_TRUE(pump({&refused}, [&] { return refused.count("chat disconnect") > 0; }));
    EXPECT_TRUE(refused.heard("chat disconnect " + std::to_string(vantor::CHAT_LOST)));
}

// The picture chooser moves the working folder while it browses: a relative
// CA file still names the one of the folder the game started in.
TEST_F(ChatTest, ARelativeCAFileIsOneOfTheFolderTheGameStartedIn)
{
    const std::string started = Dir + "/started/";
    std::filesystem::create_directories(started + "certs");
    std::filesystem::create_directories(started + "elsewhere");
    std::filesystem::copy_file(Server->CACert, started + "certs/ca.pem");
    // The order matters: the start folder is recorded while the process stands in "started", and
    // the folder changes before login. Resolved against the current folder, the CA file would be
    // "elsewhere/certs/ca.pem", which does not exist, and the connection would fail.
    std::filesystem::current_path(started);
    resetStartFolder();
    ASSERT_EQ(startFolder(), started);
    configure("certs/ca.pem");
    std::filesystem::current_path(started + "elsewhere");
    SPlayer bob;
    ASSERT_TRUE(bob.login("bob", "pw-bob"));
    // Waits for either outcome, so a failed connection ends the test at once instead of after the
    // 15 seconds of pump.
    ASSERT_TRUE(pump(
        {&bob}, [&] { return bob.heard("chat connected") || bob.count("chat disconnect") > 0; }));
    EXPECT_TRUE(bob.heard("chat connected"));
}

TEST_F(ChatTest, SecondLoginElsewhereClosesTheFirstWithConflict)
{
    SPlayer first, second;
    ASSERT_TRUE(online(first, "erin"));
    ASSERT_TRUE(online(second, "erin"));
    ASSERT_TRUE(pump({&first, &second}, [&] { return first.count("chat disconnect") > 0; }));
    EXPECT_TRUE(first.heard("chat disconnect " + std::to_string(vantor::CHAT_ELSEWHERE)));
    // The client outlives the lost connection until Logout, which is why the stream's error can
    // still be read here.
    EXPECT_EQ(first.Chat.m_client->StreamErrorCondition(), gloox::StreamErrorConflict);
    EXPECT_FALSE(first.Chat.m_connected);

    // Lost: no more polling and no keep-alive until the next login.
    const size_t written = first.Wire.Out.size();
    // Adds 400 seconds, well over the 180 after which a connected player sends a keep-alive, so
    // silence here comes from the lost connection and not from the clock.
    s_micros += 400000ull * 1000;
    first.Chat.Update();
    EXPECT_EQ(first.Wire.Out.size(), written);
    first.Chat.Logout();
}

namespace
{

//! Waits until the socket shows one of the events (or an error); a bound on
//! the server's doing, not a measure of anything.
bool socketShows(int socket, short events)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < limit) {
        // Polling reads nothing from the socket, so the player's unread bytes stay where they are.
        // POLLERR is reported by poll whether asked for or not, so it is accepted beside the
        // requested events.
        pollfd p{socket, events, 0};
        if (poll(&p, 1, 100) == 1 && (p.revents & (events | POLLERR)))
            return true;
    }
    return false;
}

int streamSocket(SPlayer& player)
{
    auto* connection =
        dynamic_cast<gloox::ConnectionTCPBase*>(player.Chat.m_client->connectionImpl());
    // Gives -1 when there is no connection or it is not a TCP one; the test checks for that before
    // polling.
    return connection ? connection->socket() : -1;
}

} // namespace

// Another sign-in of the account closes the stream, during the player's
// sign-in or after it, and the server has reset the connection by the time
// the player reads why: the player's own close of the stream meets a closed
// socket.
TEST_F(ChatTest, AStreamClosedUnderTheClosingWriteEndsAsAnyDisconnect)
{
    const struct
    {
        const char* Name;
        bool SignedIn;
    } cases[] = {{"bound, signing in", false}, {"signed in", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SPlayer first, second;
        ASSERT_TRUE(first.login("frank", "pw-frank"));
        // The first case stops when the server's answer with the bound address has come in. By
        // then the account's address is taken, so another sign-in conflicts, but the player has
        // not yet been told it is connected.
        ASSERT_TRUE(pump({&first}, [&] {
            return c.SignedIn ? first.heard("chat connected")
                              : std::any_of(first.Wire.In.begin(), first.Wire.In.end(),
                                            [](const std::string& line) {
                                                return line.find("</jid>") != std::string::npos;
                                            });
        }));
        // Makes sure the case really stands where its name says, and that signing in did not
        // complete within the same Update.
        EXPECT_EQ(first.heard("chat connected"), c.SignedIn);
        const int socket = streamSocket(first);
        ASSERT_GE(socket, 0);
        // Updates the second player alone. Updating the first here would let it read the stream's
        // end early, and the closed socket would no longer be met by its own write.
        ASSERT_TRUE(online(second, "frank"));
        // The server closed first's stream; first has read nothing of it yet.
        ASSERT_TRUE(socketShows(socket, POLLRDHUP));
        // A write after the close, which the server's side answers with a
        // reset.
        first.Chat.SendKeepAliveMessage();
        // Waits for the reset to arrive; without this the player might read and close the stream
        // before its socket is in error.
        ASSERT_TRUE(socketShows(socket, POLLERR));

        ASSERT_TRUE(pump({&first}, [&] { return first.count("chat disconnect") > 0; }));
        settle({&first});
        // One event, one report: neither the failed write nor the updates during settle may add a
        // second disconnection, and the reason stays the conflict the server gave.
        EXPECT_EQ(first.count("chat disconnect"), 1);
        EXPECT_TRUE(first.heard("chat disconnect " + std::to_string(vantor::CHAT_ELSEWHERE)));
        EXPECT_FALSE(first.Chat.m_connected);

        // Signing in again works.
        first.Chat.Logout();
        // The second player must go too, since it holds the same address. The reports are cleared
        // because online() would otherwise find the old "chat connected" line and return before
        // the new sign-in is done.
        second.Chat.Logout();
        first.Observer.Reports.clear();
        ASSERT_TRUE(online(first, "frank"));
        first.Chat.Logout();
    }
}

// Another player can have a server with a larger stanza limit relay a
// message nested far deeper than any client writes (the test server writes
// it raw): the player's chat ends as a lost one, and the game goes on.
TEST_F(ChatTest, AMessageNestedTooDeepEndsTheChatAsALostOne)
{
    SPlayer alice, bob;
    ASSERT_TRUE(online(alice, "alice"));
    ASSERT_TRUE(online(bob, "bob"));
    // Bob sends a small message carrying the wanted depth as an attribute, and the test server
    // turns it into the nested one. So Bob's own stream never carries the deep elements. The
    // client takes over the tag, which owns its children, so nothing is deleted here.
    const auto nested = [&](int depth) {
        gloox::Tag* message = new gloox::Tag("message");
        message->addAttribute("to", "alice@localhost/CorvixChat");
        message->addAttribute("type", "chat");
        gloox::Tag* nest =
            new gloox::Tag(message, "nest", "xmlns", test::ChatServer::NestNamespace);
        nest->addAttribute("depth", depth);
        bob.Chat.m_client->send(message);
    };
    // Nesting a real client never reaches passes.
    nested(20);
    ASSERT_TRUE(pump({&alice, &bob}, [&] { return alice.count("chat message") > 0; }));
    // The line ends in a space because the nested message has no body and its text is reported
    // empty.
    EXPECT_TRUE(alice.heard("chat message bob@localhost "));

    nested(60000);
    ASSERT_TRUE(pump({&alice, &bob}, [&] { return alice.count("chat disconnect") > 0; }));
    settle({&alice, &bob});
    EXPECT_EQ(alice.count("chat disconnect"), 1);
    EXPECT_TRUE(alice.heard("chat disconnect " + std::to_string(vantor::CHAT_LOST)));
    EXPECT_FALSE(alice.Chat.m_connected);
    // Still the one message from before: the deep one ended the chat without being reported.
    EXPECT_EQ(alice.count("chat message"), 1);
    EXPECT_EQ(bob.count("chat disconnect"), 0);

    // Signing in again works, and messages arrive again.
    alice.Chat.Logout();
    alice.Observer.Reports.clear();
    ASSERT_TRUE(online(alice, "alice"));
    bob.Chat.m_client->send(
        gloox::Message(gloox::Message::Chat, gloox::JID("alice@localhost/CorvixChat"), "back"));
    ASSERT_TRUE(
        pump({&alice, &bob}, [&] { return alice.heard("chat message bob@localhost back"); }));
}

TEST_F(ChatTest, KeepAliveAfterMoreThan180Seconds)
{
    SPlayer alice;
    ASSERT_TRUE(online(alice, "alice"));
    settle({&alice});
    const auto spaces = [&] {
        // A keep-alive is a single space written to the stream, so entries equal to " " are
        // counted, not entries that contain one.
        return int(std::count(alice.Wire.Out.begin(), alice.Wire.Out.end(), std::string(" ")));
    };
    const int start = spaces();
    // Exactly 180 seconds is not enough. The extra 1000 microseconds below make it 180.001, and
    // one space goes out.
    s_micros += 180000ull * 1000;
    alice.Chat.Update();
    EXPECT_EQ(spaces(), start);
    s_micros += 1000;
    alice.Chat.Update();
    EXPECT_EQ(spaces(), start + 1);
    // The wait starts again at the last keep-alive: another full 180 seconds passes without a
    // space, and one millisecond more brings the second.
    s_micros += 180000ull * 1000;
    alice.Chat.Update();
    EXPECT_EQ(spaces(), start + 1);
    s_micros += 1000;
    alice.Chat.Update();
    EXPECT_EQ(spaces(), start + 2);
}

TEST_F(ChatTest, BuddyRequestsRosterPresenceAndGroups)
{
    SPlayer carol, dave;
    ASSERT_TRUE(online(carol, "carol"));
    ASSERT_TRUE(online(dave, "dave"));
    // Goes to gloox's roster directly with two groups, which later makes each presence of Dave
    // arrive at Carol as two reports.
    carol.Chat.m_client->rosterManager()->subscribe(
        gloox::JID("dave@localhost"), "Dave", gloox::StringList{"Cooks", "Friends"}, "let me in");
    ASSERT_TRUE(pump({&carol, &dave}, [&] { return dave.count("chat request") > 0; }));
    EXPECT_TRUE(dave.heard("chat request carol@localhost let me in"));

    // Nothing is approved until the player accepts.
    settle({&carol, &dave});
    EXPECT_EQ(carol.count("chat add"), 0);

    ASSERT_EQ(dave.Chat.AcceptBuddyRequest("carol@localhost", "Carol", "Chefs"), 1);
    // Accepting also asks for Carol's presence in return. That is why Carol sees both the added
    // buddy and a request, the latter with an empty message.
    ASSERT_TRUE(pump({&carol, &dave}, [&] {
        return carol.heard("chat add dave@localhost") && carol.count("chat request") > 0;
    }));
    EXPECT_TRUE(carol.heard("chat request dave@localhost "));
    carol.Chat.AcceptBuddyRequest("dave@localhost", "Dave", "Cooks");
    // Dave's roster holds Carol in one group: one report per presence.
    ASSERT_TRUE(pump({&carol, &dave}, [&] {
        // The fields are address, roster name, group and presence number. Name and group are those
        // Dave gave when accepting, not what Carol calls herself.
        return dave.count("chat presence carol@localhost Carol Chefs 1") > 0;
    }));
    // Carol's holds Dave in two groups: two reports per presence.
    ASSERT_TRUE(pump({&carol, &dave}, [&] {
        return carol.heard("chat presence dave@localhost Dave Cooks 1") &&
               carol.heard("chat presence dave@localhost Dave Friends 1");
    }));
    dave.Chat.Logout();
    ASSERT_TRUE(
        pump({&carol}, [&] { return carol.count("chat presence dave@localhost Dave Cooks 6"); }));
    // Both reports come from one presence, one per group, so when the "Cooks" line is there the
    // "Friends" line needs no wait of its own.
    EXPECT_EQ(carol.count("chat presence dave@localhost Dave Friends 6"), 1);
}

TEST_F(ChatTest, OneToOneConversations)
{
    SPlayer alice, bob;
    ASSERT_TRUE(online(alice, "alice"));
    ASSERT_TRUE(online(bob, "bob"));
    const gloox::JID to("alice@localhost/CorvixChat");
    bob.Chat.m_client->send(gloox::Message(gloox::Message::Chat, to, "hello"));
    bob.Chat.m_client->send(gloox::Message(gloox::Message::Chat, to, "again"));
    // Both messages belong to one conversation: it is announced by a single session line, and each
    // message is reported separately.
    ASSERT_TRUE(pump({&alice, &bob}, [&] { return alice.count("chat message") == 2; }));
    EXPECT_EQ(alice.count("chat session bob@localhost"), 1);
    EXPECT_TRUE(alice.heard("chat message bob@localhost hello"));
    EXPECT_TRUE(alice.heard("chat message bob@localhost again"));

    // Another thread: the conversation is replaced, not announced again; a
    // message without a body gives an empty text; chat states reach nobody.
    bob.Chat.m_client->send(gloox::Message(gloox::Message::Chat, to, "thread", "", "t-2"));
    // Built by hand to have a chat state and a thread but no body. It counts as the fourth
    // message, with empty text, and its "composing" adds no report.
    gloox::Tag* bare = new gloox::Tag("message");
    bare->addAttribute("to", to.full());
    bare->addAttribute("type", "chat");
    bare->addAttribute("id", "nobody");
    gloox::Tag* thread = new gloox::Tag(bare, "thread", "t-2");
    (void)thread;
    new gloox::Tag(bare, "composing", "xmlns", "http://jabber.org/protocol/chatstates");
    bob.Chat.m_client->send(bare);
    ASSERT_TRUE(pump({&alice, &bob}, [&] { return alice.count("chat message") == 4; }));
    EXPECT_TRUE(alice.heard("chat message bob@localhost thread"));
    EXPECT_TRUE(alice.heard("chat message bob@localhost "));
    EXPECT_EQ(alice.count("chat session"), 1);
}

TEST_F(ChatTest, RoomsInvitationsMessagesAndLeaving)
{
    SPlayer alice, bob, frank;
    ASSERT_TRUE(online(alice, "alice"));
    ASSERT_TRUE(online(bob, "bob"));
    const std::string kitchen = "kitchen@conference.localhost";

    // The room belongs to the caller, here through a unique_ptr. Its name is lowered first, and
    // the address is made of that name and the configured conference domain.
    std::unique_ptr<CorvixChatRoom> room(alice.Chat.CreateChatRoom("KitChen", "ann"));
    ASSERT_TRUE(room);
    EXPECT_STREQ(room->m_name, "kitchen");
    EXPECT_STREQ(room->m_roomJid, kitchen.c_str());
    // Both lines are needed before inviting: the configuration has been accepted and the player is
    // seen in the room under the nick given, "ann".
    ASSERT_TRUE(pump({&alice}, [&] {
        return alice.heard("chat room config " + kitchen + " ok") &&
               alice.heard("chat room presence " + kitchen + " ann 1");
    }));

    // The invitation names the inviter on the wire of both players; the room
    // service gives the inviter's address in the room.
    room->Invite("bob", "come in", "Ann");
    room->Invite("bob", "", "");
    ASSERT_TRUE(pump({&alice, &bob}, [&] { return bob.count("chat invitation") == 2; }));
    // The inviter's name is an element of its own beside the invitation, and it is left out when
    // empty, as is the reason. So the second invitation ends in a bare "<invite
    // to='bob@localhost'/>".
    EXPECT_EQ(alice.Wire.outCount("<invitorName>Ann</invitorName>"), 1);
    EXPECT_EQ(alice.Wire.outCount("<invite to='bob@localhost'><reason>come in</reason></invite></x>"
                                  "<invitorName>"),
              1);
    EXPECT_EQ(alice.Wire.outCount("<invite to='bob@localhost'/></x></message>"), 1);
    // The fields are room, inviter, reason, password and name, joined by blanks. With no password
    // "come in" is followed by two blanks and then "Ann"; with reason, password and name all empty
    // the line ends in three.
    EXPECT_TRUE(bob.heard("chat invitation " + kitchen + " " + kitchen + "/ann come in  Ann"));
    EXPECT_TRUE(bob.heard("chat invitation " + kitchen + " " + kitchen + "/ann   "));

    // A direct invitation keeps its name, reason and password on the wire.
    gloox::Tag* direct = new gloox::Tag("message");
    direct->addAttribute("to", "alice@localhost/CorvixChat");
    gloox::Tag* x = new gloox::Tag(direct, "x", "xmlns", gloox::XMLNS_MUC_USER);
    gloox::Tag* invite = new gloox::Tag(x, "invite", "from", "bob@localhost/CorvixChat");
    new gloox::Tag(invite, "reason", "soup");
    new gloox::Tag(x, "password", "secret-room");
    new gloox::Tag(direct, "invitorName", "Bobby");
    bob.Chat.m_client->send(direct);
    ASSERT_TRUE(pump({&alice, &bob}, [&] { return alice.count("chat invitation") == 1; }));
    EXPECT_TRUE(alice.heard("chat invitation bob@localhost/CorvixChat bob@localhost/CorvixChat "
                            "soup secret-room Bobby"));
    // An invitation takes its own route and must not turn up as a chat message as well.
    EXPECT_EQ(alice.count("chat message"), 0);

    // The address is lowered as a whole, and the room's name is the part before the "@".
    std::unique_ptr<CorvixChatRoom> joined(
        bob.Chat.AcceptRoomInvitation("KITCHEN@conference.localhost", "bo"));
    ASSERT_TRUE(joined);
    EXPECT_STREQ(joined->m_roomJid, kitchen.c_str());
    EXPECT_STREQ(joined->m_name, "kitchen");
    ASSERT_TRUE(pump({&alice, &bob},
                     [&] { return alice.heard("chat room presence " + kitchen + " bo 1"); }));
    // The configuration report is for the player who created the room; one who joins an existing
    // room gets none.
    EXPECT_FALSE(bob.heard("chat room config " + kitchen + " ok"));

    joined->SendChatMessage("hello all");
    ASSERT_TRUE(pump({&alice, &bob}, [&] {
        return alice.heard("chat room message " + kitchen + " bo hello all");
    }));

    // History replayed to a newcomer reaches the screen like a new message.
    ASSERT_TRUE(online(frank, "frank"));
    std::unique_ptr<CorvixChatRoom> late(frank.Chat.AcceptRoomInvitation(kitchen.c_str(), "fr"));
    ASSERT_TRUE(pump({&alice, &bob, &frank}, [&] {
        return frank.heard("chat room message " + kitchen + " bo hello all");
    }));

    // Extended away is reported as away.
    joined->m_room->setPresence(gloox::Presence::XA);
    ASSERT_TRUE(pump({&alice, &bob},
                     [&] { return alice.heard("chat room presence " + kitchen + " bo 3"); }));

    // A rejection sends exactly one message, the decline, and reaches no
    // screen of the inviter.
    const int messages = bob.Wire.outCount("<message");
    EXPECT_EQ(bob.Chat.RejectRoomInvitation("Pantry@conference.localhost", "Alice@localhost", "bo"),
              1);
    EXPECT_EQ(bob.Wire.outCount("<message"), messages + 1);
    // Both addresses were given with a capital and appear lowered here. The nick "bo" is not part
    // of the decline.
    EXPECT_EQ(bob.Wire.outCount("<message to='pantry@conference.localhost'><x "
                                "xmlns='http://jabber.org/protocol/muc#user'><decline "
                                "to='alice@localhost'/></x></message>"),
              1);
    settle({&alice, &bob});
    EXPECT_EQ(alice.count("chat decline"), 0);

    // Leaving while connected: an unavailable presence the others see.
    joined->Leave();
    ASSERT_TRUE(pump({&alice, &bob},
                     [&] { return alice.heard("chat room presence " + kitchen + " bo 5"); }));
    joined.reset();

    // After a lost connection, Leave sends nothing; the client goes first,
    // the room afterwards.
    SPlayer frankElsewhere;
    // A second sign-in of the same account is the way to make Frank lose the connection while the
    // room object still believes in its client.
    ASSERT_TRUE(online(frankElsewhere, "frank"));
    ASSERT_TRUE(
        pump({&frank, &frankElsewhere}, [&] { return frank.count("chat disconnect") > 0; }));
    const size_t written = frank.Wire.Out.size();
    late->Leave();
    late->SendChatMessage("lost");
    late->Invite("alice", "", "Fr");
    // Leave, the message and the invitation have all been tried by now, and none of them may have
    // written to the stream.
    EXPECT_EQ(frank.Wire.Out.size(), written);
    frank.Chat.Logout();
    late.reset();

    // The service lists its rooms for a discovery request.
    alice.Chat.m_client->disco()->getDiscoItems(gloox::JID("conference.localhost"), "",
                                                alice.Chat.GetDiscoverHandler(), 0);
    const bool found =
        pump({&alice}, [&] { return alice.count("chat room found " + kitchen) > 0; });
    ASSERT_TRUE(found);

    // A room still joined when its component logs out is left locally.
    alice.Chat.Logout();
    room.reset();
}

namespace
{

//! Hands each parsed stanza to the client's public entry.
class CFeeder : public gloox::TagHandler
{
public:
    explicit CFeeder(gloox::ClientBase* client) : m_client(client) {}
    // The tag goes straight to the client's stanza handling, past the entries that take raw bytes.
    void handleTag(gloox::Tag* tag) override { m_client->handleTag(tag); }

private:
    gloox::ClientBase* m_client;
};

} // namespace

TEST(CorvixChat, InvitationsAreTakenApartBeforeAnyOtherRoute)
{
    SPlayer player;
    // There is no fixture here and so no configuration file; the domain is set by hand before the
    // client is prepared.
    player.Chat.SetDomain("localhost");
    ASSERT_EQ(player.Chat.PrepareClient("Me", "x"), 1);
    CFeeder feeder(player.Chat.m_client);
    gloox::Parser parser(&feeder);
    // Four messages: a full invitation that also has a chat type and a body; one with an empty
    // invite; one with the room namespace but no invite; and one whose invite sits in another
    // namespace. The first two are invitations, the last two ordinary chat messages.
    std::string stream =
        "<message from='r@conference.localhost' type='chat'><x "
        "xmlns='http://jabber.org/protocol/muc#user'><invite "
        "from='r@conference.localhost/ann'><reason>come</reason><continue/></invite><password>pw"
        "</password></x><body>b</body><invitorName>Ann</invitorName></message>"
        "<message from='s@conference.localhost'><x xmlns='http://jabber.org/protocol/muc#user'>"
        "<invite/></x></message>"
        "<message from='bob@localhost/r' type='chat'><x "
        "xmlns='http://jabber.org/protocol/muc#user'/><body>hi</body></message>"
        "<message from='bob@localhost/r' type='chat'><x xmlns='other'><invite/></x></message>";
    parser.feed(stream);
    // Compares the whole list, so an extra report or another order fails too. The body "b" of the
    // first message appears nowhere. The second line ends in four blanks, one before each of the
    // empty inviter, reason, password and name. Both chat messages share one session.
    EXPECT_EQ(player.Observer.Reports,
              (std::vector<std::string>{
                  "chat invitation r@conference.localhost r@conference.localhost/ann come pw Ann",
                  "chat invitation s@conference.localhost    ", "chat session bob@localhost",
                  "chat message bob@localhost hi", "chat message bob@localhost "}));
    player.Chat.Logout();
}

namespace
{

std::string nestedMessage(const std::string& text, int depth)
{
    // The message element adds a level of its own, so nestedMessage("near", 60) is 61 deep. The
    // body is closed before the nesting starts and carries the text to look for.
    std::string message = "<message from='bob@localhost/r' type='chat'><body>" + text + "</body>";
    for (int i = 0; i < depth; ++i)
        message += "<a>";
    for (int i = 0; i < depth; ++i)
        message += "</a>";
    return message + "</message>";
}

} // namespace

// The plain stream before TLS, its decrypted bytes and its decompressed ones
// each reach gloox's parser only through the nesting counter.
TEST(CorvixChat, EveryRoadIntoTheParserRefusesDeepNesting)
{
    using Road = void (*)(vantor::CorvixChatClient*, const std::string&);
    const struct
    {
        const char* Name;
        Road Feed;
    } roads[] = {
        {"received", [](vantor::CorvixChatClient* c,
                        const std::string& d) { c->handleReceivedData(nullptr, d); }},
        {"decrypted", [](vantor::CorvixChatClient* c,
                         const std::string& d) { c->handleDecryptedData(nullptr, d); }},
        {"decompressed",
         [](vantor::CorvixChatClient* c, const std::string& d) { c->handleDecompressedData(d); }},
    };
    // Each road gets a fresh player, because a refusal lasts and would otherwise make the next
    // road fail for the wrong reason.
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Name);
        SPlayer player;
        player.Chat.SetDomain("localhost");
        ASSERT_EQ(player.Chat.PrepareClient("Me", "x"), 1);
        // No stream header comes first: the message is parsed and reported on a client that has
        // never connected.
        road.Feed(player.Chat.m_client, nestedMessage("near", 60));
        EXPECT_TRUE(player.heard("chat message bob@localhost near"));
        road.Feed(player.Chat.m_client, nestedMessage("deep", 60000));
        // A shallow message after the refusal must be dropped as well. The counts below prove it:
        // one disconnection although two feeds were refused, and "near" as the single message.
        road.Feed(player.Chat.m_client, nestedMessage("after", 1));
        EXPECT_EQ(player.count("chat disconnect"), 1);
        EXPECT_TRUE(player.heard("chat disconnect " + std::to_string(vantor::CHAT_LOST)));
        EXPECT_EQ(player.count("chat message"), 1);
        player.Chat.Logout();
    }
}
