#pragma once

#include <set>

#include <gloox/connectionlistener.h>
#include <gloox/rosterlistener.h>
// gloox's util.h defines these as macros, which would rename any member of
// that name in the files that include this one.
#undef lookup
#undef lookup2

#include "game/core/InFlight.h"

class CorvixObserver;

namespace vantor
{

class CorvixChatClient;
class CorvixChatConnector;
class CorvixChatDiscoverHandler;
class CorvixChatRoom;
class CorvixChatRoomHandler;
class CorvixChatSessionHandler;

//! The online section's chat client over XMPP: reads the chat settings of
//! "oconf.bar", logs the player in, polls the stream once a frame without
//! waiting, keeps an idle stream alive and reports what arrives to the
//! current screen through CorvixObserver. Main thread only.
//!
//! Settings: "ChatServer" (host, or host:port; the XMPP port 5222 by
//! default; none connects to the chat domain), "ChatDomian", "ChatRoomDomian"
//! and "CACertFile" (the CAs trusted for the server's certificate, a
//! relative path in the folder the game started in; the system's bundle
//! without it). TLS is required and verified. A sign-in under way, from
//! Login to the connect or disconnect it ends in, counts as the game's work
//! in flight, which a scripted headless run may wait for.
class CorvixChat : public gloox::ConnectionListener, public gloox::RosterListener, private IInFlight
{
public:
    CorvixChat();
    ~CorvixChat() override;

    //! Copies the source with 'A' to 'Z' made small, the terminator
    //! included; nothing when either is null. Answers the source.
    static const char* ToLower(const char* source, char* destination);

    //! 1 when "oconf.bar" was read, 0 when it is missing.
    int LoadConfig();
    //! A null or empty server leaves none.
    int SetServer(const char* server);
    int SetDomain(const char* domain);
    int SetConferenceDomain(const char* domain);

    //! Starts the connection as user@domain/CorvixChat; nonzero when it
    //! started. The connect itself completes in later Update calls.
    int Login(const char* user, const char* password);
    //! Makes the client for user@domain/CorvixChat with every handler and
    //! setting of a login, without connecting; nonzero when made.
    int PrepareClient(const char* user, const char* password);
    //! Deletes the client and the handlers without sending anything; rooms
    //! still held are left locally.
    void Logout();
    //! Once a frame: polls the stream (never waits) and sends the keep-alive
    //! after 180 s of silence on our side.
    void Update();
    void SendKeepAliveMessage();
    //! Approves the address's subscription and subscribes back with the
    //! roster name and the one group.
    int AcceptBuddyRequest(const char* address, const char* name, const char* group);

    //! Joins name@conference under the nick; the caller owns the room. Null
    //! when logged out or the name is too long.
    CorvixChatRoom* CreateChatRoom(const char* name, const char* nick);
    //! Joins the invited room under the nick; the caller owns the room.
    CorvixChatRoom* AcceptRoomInvitation(const char* room, const char* nick);
    //! Sends the decline of the invitation; 1, or 0 when it cannot.
    int RejectRoomInvitation(const char* room, const char* inviter, const char* nick);

    // Forwarding of one-to-one events.
    void OnChatSessionCreated(const char* key);
    void OnChatMessageArrived(const char* sender, const char* text);

    // Forwarding of room events.
    void OnChatMUCInvitation(const char* room, const char* inviter, const char* reason,
                             const char* password, const char* inviterName);
    //! The presence in the roster's numbering (1 available to 6 unavailable,
    //! 0 unknown).
    void OnChatMUCParticipantPresence(const char* room, const char* nick, int presence);
    void OnChatMUCMessage(const char* roomName, const char* service, const char* nick,
                          const char* text);
    void OnChatMUCConfigResult(const char* room, bool success);
    void OnChatMUCInviteDecline(const char* room, const char* invitee, const char* reason);
    void OnChatMUCDiscover(const char* jid, const char* name);

    // ConnectionListener
    void onConnect() override;
    //! Tells the screen what ended the connection (EndOf).
    void onDisconnect(gloox::ConnectionError e) override;
    bool onTLSConnect(const gloox::CertInfo& info) override;

    // RosterListener
    void handleItemAdded(const gloox::JID& jid) override;
    void handleItemSubscribed(const gloox::JID& jid) override;
    void handleItemRemoved(const gloox::JID& jid) override;
    void handleItemUpdated(const gloox::JID& jid) override;
    void handleItemUnsubscribed(const gloox::JID& jid) override;
    void handleRoster(const gloox::Roster& roster) override;
    void handleRosterPresence(const gloox::RosterItem& item, const std::string& resource,
                              gloox::Presence::PresenceType presence,
                              const std::string& msg) override;
    void handleSelfPresence(const gloox::RosterItem& item, const std::string& resource,
                            gloox::Presence::PresenceType presence,
                            const std::string& msg) override;
    bool handleSubscriptionRequest(const gloox::JID& jid, const std::string& msg) override;
    bool handleUnsubscriptionRequest(const gloox::JID& jid, const std::string& msg) override;
    void handleNonrosterPresence(const gloox::Presence& presence) override;
    void handleRosterError(const gloox::IQ& iq) override;

    //! What the screens are told of a connection's end: the server refused
    //! the name or password, another sign-in of the account took its place
    //! (the stream closed with a conflict), or it was lost or never made.
    static int EndOf(gloox::ConnectionError error, gloox::StreamError stream);

    //! A presence in the numbering the screens use: 1 available, 2 free for
    //! chat, 3 away, 4 do not disturb, 5 extended away, 6 unavailable, 0 any
    //! other.
    static int PresenceNumber(gloox::Presence::PresenceType presence);

    const char* GetDomain() const { return m_domain; }
    const char* GetConferenceDomain() const { return m_conferenceDomain; }
    const char* GetServer() const { return m_server; }
    CorvixChatRoomHandler* GetRoomHandler() const { return m_roomHandler; }
    CorvixChatDiscoverHandler* GetDiscoverHandler() const { return m_discoverHandler; }
    //! Rooms made on the current client; they are left locally at Logout.
    void AttachRoom(CorvixChatRoom* room);
    void DetachRoom(CorvixChatRoom* room);

    CorvixObserver* m_observer = nullptr;
    CorvixObserver* m_roomObserver = nullptr;
    //! Public: the screen base reads the stream error after a disconnect.
    CorvixChatClient* m_client = nullptr;
    bool m_connected = false;

private:
    //! Hands the finished TCP connect to the client, or reports its failure.
    void StepConnect();
    bool inFlight() const override { return m_signingIn && m_connected; }
    void progress(int) override { Update(); }

    char* m_domain = nullptr;
    char* m_conferenceDomain = nullptr;
    char* m_server = nullptr;
    char* m_CACertFile = nullptr;
    //! Reads a value of "oconf.bar" into a new copy; null without it.
    static char* ConfigValue(const char* key);
    CorvixChatSessionHandler* m_chatSessionHandler = nullptr;
    CorvixChatRoomHandler* m_roomHandler = nullptr;
    CorvixChatDiscoverHandler* m_discoverHandler = nullptr;
    CorvixChatConnector* m_connector = nullptr;
    int m_lastKeepAliveTime = 0;
    std::set<CorvixChatRoom*> m_rooms;
    //! A Logout asked for from inside the client's recv waits until it
    //! returns.
    bool m_inRecv = false;
    bool m_logoutPending = false;
    bool m_signingIn = false;
};

} // namespace vantor
