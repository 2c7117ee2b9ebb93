/*
 * Runs an XMPP chat session on gloox and passes its events to two observers, one for the session
 * and buddies and one for rooms. Login builds the client and starts a connector; from then on
 * Update must be called regularly, as it first steps the connector and, once the socket is handed
 * over, receives from the client. gloox calls the handlers here from within that receiving, so a
 * Logout asked for by an observer is postponed until it returns. m_connected is set from the
 * preparation of a login until a loss or logout and decides whether Update does anything.
 */
#include "online/chat/CorvixChat.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <gloox/disco.h>
#include <gloox/message.h>
#include <gloox/rostermanager.h>

#include "online/chat/CorvixChatClient.h"
#include "online/chat/CorvixChatConnector.h"
#include "online/chat/CorvixChatDiscoverHandler.h"
#include "online/chat/CorvixChatRoom.h"
#include "online/chat/CorvixChatRoomHandler.h"
#include "online/chat/CorvixChatSessionHandler.h"
#include "online/platform/VantorPlatform.h"
#include "online/portable/VantorPortable.h"
#include "online/service/CorvixObserver.h"

namespace vantor
{

namespace
{

// The standard XMPP client port; Login sets it before the server's address is split.
constexpr int XmppPort = 5222;
// Three minutes, in milliseconds.
constexpr int KeepAliveMs = 180000;
// Names up to this length fit, with their terminator, the 64-byte buffers they are lowered into.
constexpr size_t MaxName = 63;
// Used for checking the server's certificate when the configuration names no CACertFile.
const char* const SystemCABundle = "/etc/ssl/certs/ca-certificates.crt";

// Tests by opening for reading; a handle of 0 means failure, and an empty path is not tried.
bool fileExists(const char* path)
{
    const int handle = path[0] ? QV_API_FILE_OPEN(path, "r") : 0;
    if (handle)
        QV_API_FILE_CLOSE(handle);
    return handle != 0;
}

//! "oconf.bar" in the save folder or the shipped one.
bool configFileExists()
{
    char path[1024] = "";
    // The save folder is asked first, and only when one is set; the same buffer then takes the
    // shipped path.
    if (g_vtrSavePath[0]) {
        VTRGetSaveFilePath(path, sizeof(path), "oconf.bar");
        if (fileExists(path))
            return true;
    }
    VTRGetConfigFilePath(path, sizeof(path), "oconf.bar");
    return fileExists(path);
}

// Frees the old string before copying, so the value must not point into the member itself. Null
// just clears the member.
void replace(char*& member, const char* value)
{
    delete[] member;
    member = value ? QV_API_STRNEW(value) : nullptr;
}

//! The room's name: its address up to the '@', or all of it.
std::string roomName(const char* address)
{
    const char* at = std::strchr(address, '@');
    return at ? std::string(address, size_t(at - address)) : std::string(address);
}

} // namespace

CorvixChat::CorvixChat()
{
    LoadConfig();
    registerInFlight(this);
}

CorvixChat::~CorvixChat()
{
    // Logout comes before the strings are freed and while this object is whole, since the client
    // and its handlers hold pointers to it.
    unregisterInFlight(this);
    Logout();
    delete[] m_domain;
    delete[] m_conferenceDomain;
    delete[] m_server;
    delete[] m_CACertFile;
}

// Lowers ASCII letters only and leaves other bytes as they are. The loop tests after copying, so
// the terminator is written too and the destination needs the source's length plus one. The return
// value is the source, not the lowered copy.
const char* CorvixChat::ToLower(const char* source, char* destination)
{
    if (!source || !destination)
        return source;
    const char* from = source;
    do {
        const char c = *from;
        *destination++ = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    } while (*from++);
    return source;
}

// Gives a new string that the caller frees with delete[], or null when the key has no value.
char* CorvixChat::ConfigValue(const char* key)
{
    char value[256];
    return VTRGetConfigValue(key, value, sizeof(value)) ? QV_API_STRNEW(value) : nullptr;
}

int CorvixChat::LoadConfig()
{
    if (!configFileExists())
        return 0;
    char* value = ConfigValue("ChatServer");
    // Unlike the two domains below, which keep their value when their key is absent, the server is
    // cleared by a missing one.
    SetServer(value);
    delete[] value;
    if ((value = ConfigValue("ChatDomian"))) {
        SetDomain(value);
        delete[] value;
    }
    if ((value = ConfigValue("ChatRoomDomian"))) {
        SetConferenceDomain(value);
        delete[] value;
    }
    char ca[1024];
    const bool named = VTRGetConfigFileValue("CACertFile", ca, sizeof(ca)) && ca[0];
    replace(m_CACertFile, named ? ca : nullptr);
    return 1;
}

int CorvixChat::SetServer(const char* server)
{
    // An empty name is stored as null, so that Login falls back to the domain as the host.
    replace(m_server, server && server[0] ? server : nullptr);
    return 1;
}

int CorvixChat::SetDomain(const char* domain)
{
    replace(m_domain, domain);
    return 1;
}

int CorvixChat::SetConferenceDomain(const char* domain)
{
    replace(m_conferenceDomain, domain);
    return 1;
}

// Builds the client with its handlers and settings but opens no connection. A session that still
// exists is logged out first, even if the new login is then refused.
int CorvixChat::PrepareClient(const char* user, const char* password)
{
    if (m_client)
        Logout();
    if (!user || !password || !m_domain || std::strlen(user) > MaxName) {
        QV_DEBUG_OUT("[CorvixChat] Login refused: no user, password or domain, or a long name\n");
        return 0;
    }
    // The length test above makes this buffer sufficient.
    char lower[MaxName + 1];
    ToLower(user, lower);
    char address[128];
    // The resource after the slash is the same for each login. With the longest name of 63
    // characters, 52 are left for the domain in the 128 bytes; a longer address is refused rather
    // than cut, as a cut one would name another account or resource.
    const int length = std::snprintf(address, sizeof(address), "%s@%s/CorvixChat", lower, m_domain);
    if (length < 0 || size_t(length) >= sizeof(address)) {
        QV_DEBUG_OUT("[CorvixChat] Login refused: the address is too long\n");
        return 0;
    }
    // Set before there is a connection, because Update returns at once without it and the
    // connector would not be stepped.
    m_connected = true;
    m_lastKeepAliveTime = QV_API_GET_TIME();

    m_client = new CorvixChatClient(gloox::JID(address), password);
    m_chatSessionHandler = new CorvixChatSessionHandler(this, m_client);
    m_roomHandler = new CorvixChatRoomHandler(this, m_client);
    m_discoverHandler = new CorvixChatDiscoverHandler(this);

    m_client->setPresence(gloox::Presence::Available, 5, gloox::EmptyString);
    m_client->registerConnectionListener(this);
    // The message types are bits, so this one handler gets both private and room messages.
    m_client->registerMessageSessionHandler(m_chatSessionHandler,
                                            gloox::Message::Chat | gloox::Message::Groupchat);
    // With false, gloox ignores what handleSubscriptionRequest returns and waits for
    // ackSubscriptionRequest, which AcceptBuddyRequest sends.
    m_client->rosterManager()->registerRosterListener(this, false);
    m_client->SetInvitationHandler(m_roomHandler);
    m_client->disco()->setVersion("Chat", gloox::GLOOX_VERSION, "Win32");
    m_client->disco()->setIdentity("client", "qorvel");
    m_client->disco()->registerDiscoHandler(m_discoverHandler);
    // The session fails instead of going on unencrypted when the server offers no TLS.
    m_client->setTls(gloox::TLSRequired);
    m_client->SetCAFiles(gloox::StringList{m_CACertFile ? m_CACertFile : SystemCABundle});
    return 1;
}

int CorvixChat::Login(const char* user, const char* password)
{
    if (!PrepareClient(user, password))
        return 0;
    std::string host;
    int port = XmppPort;
    CorvixChatConnector::SplitServer(m_server ? m_server : m_domain, host, port);
    m_connector = new CorvixChatConnector(host, port);
    // The first step shows at once whether the attempt can start; a pending or finished one is
    // carried on by Update. A return of 1 therefore means started, not signed in, which onConnect
    // reports later.
    if (m_connector->Step() == CorvixChatConnector::Failed) {
        QV_DEBUG_OUT("[CorvixChat] Cannot connect to %s\n", host.c_str());
        delete m_connector;
        m_connector = nullptr;
        return 0;
    }
    m_signingIn = true;
    return 1;
}

// Ends the session and frees what PrepareClient and Login made. It may be called repeatedly, as
// each pointer is set to null after its delete.
void CorvixChat::Logout()
{
    if (m_inRecv) {
        // The client is on the stack: it goes when its recv returns.
        m_logoutPending = true;
        // Cleared at once, so that StepConnect does not report a loss for a logout made during the
        // connection attempt.
        m_connected = false;
        return;
    }
    // Rooms are detached while the client still exists. They are not deleted here, since
    // CreateChatRoom and AcceptRoomInvitation have handed them out to their callers.
    for (CorvixChatRoom* room : m_rooms)
        room->Detach();
    m_rooms.clear();
    delete m_connector;
    m_connector = nullptr;
    if (m_client) {
        // Without the listener, nothing the client does from here on reaches onDisconnect, so a
        // wanted logout is not announced as a lost connection.
        m_client->removeConnectionListener(this);
        m_client->rosterManager()->removeRosterListener();
        m_client->SetInvitationHandler(nullptr);
        m_client->disco()->removeDiscoHandler(m_discoverHandler);
    }
    delete m_chatSessionHandler;
    m_chatSessionHandler = nullptr;
    delete m_roomHandler;
    m_roomHandler = nullptr;
    delete m_discoverHandler;
    m_discoverHandler = nullptr;
    delete m_client;
    m_client = nullptr;
    m_connected = false;
}

void CorvixChat::StepConnect()
{
    switch (m_connector->Step()) {
    case CorvixChatConnector::Pending:
        return;
    case CorvixChatConnector::Connected: {
        // The socket is taken out before the connector is deleted, then passed to the client.
        const int socket = m_connector->TakeSocket();
        delete m_connector;
        m_connector = nullptr;
        // onDisconnect clears m_connected, so the second test keeps a failure the client has
        // already reported from being announced twice.
        if (!m_client->ConnectOnSocket(socket) && m_connected)
            onDisconnect(gloox::ConnNotConnected);
        return;
    }
    case CorvixChatConnector::Failed: {
        // Read before the connector that holds it is deleted.
        const gloox::ConnectionError error = m_connector->Error();
        delete m_connector;
        m_connector = nullptr;
        onDisconnect(error);
        return;
    }
    }
}

void CorvixChat::Update()
{
    if (!m_connected || !m_client)
        return;
    // Covers StepConnect as well as recv, because both can call observers that ask for a logout
    // while the client is on the stack.
    m_inRecv = true;
    if (m_connector)
        StepConnect();
    else
        m_client->recv(10);
    m_inRecv = false;
    // Carries out the logout postponed above. The flag is cleared first, and the return keeps the
    // keep-alive from running on a session that is gone.
    if (m_logoutPending) {
        m_logoutPending = false;
        Logout();
        return;
    }
    // Tested again because onDisconnect may have run during the receiving.
    if (m_connected && VTRElapsedMS(m_lastKeepAliveTime, QV_API_GET_TIME()) > KeepAliveMs)
        SendKeepAliveMessage();
}

// Sends whitespace, which XMPP servers ignore as content but which keeps an idle connection in
// use. The time is renewed even without a client.
void CorvixChat::SendKeepAliveMessage()
{
    if (m_client)
        m_client->whitespacePing();
    m_lastKeepAliveTime = QV_API_GET_TIME();
}

int CorvixChat::AcceptBuddyRequest(const char* address, const char* name, const char* group)
{
    if (!m_client || !address)
        return 0;
    const gloox::JID jid(address);
    // Two directions are involved: this lets the other user see our presence, and the subscription
    // that follows asks to see theirs and adds them to the roster.
    m_client->rosterManager()->ackSubscriptionRequest(jid, true);
    m_client->rosterManager()->subscribe(jid, name ? name : "",
                                         gloox::StringList{group ? group : ""}, gloox::EmptyString);
    return 1;
}

CorvixChatRoom* CorvixChat::CreateChatRoom(const char* name, const char* nick)
{
    if (!m_client || !name || !nick || !m_conferenceDomain || std::strlen(name) > MaxName) {
        QV_DEBUG_OUT("[CorvixChat] Create room refused\n");
        return nullptr;
    }
    char lower[MaxName + 1];
    ToLower(name, lower);
    char address[128];
    const int length = std::snprintf(address, sizeof(address), "%s@%s", lower, m_conferenceDomain);
    if (length < 0 || size_t(length) >= sizeof(address))
        return nullptr;
    CorvixChatRoom* room = new CorvixChatRoom(this, address, lower, nick);
    room->Join();
    return room;
}

// The room is expected as a full address, so unlike in CreateChatRoom no domain is added, and the
// 63 characters allowed cover the whole of it.
CorvixChatRoom* CorvixChat::AcceptRoomInvitation(const char* room, const char* nick)
{
    if (!m_client || !room || !nick || std::strlen(room) > MaxName) {
        QV_DEBUG_OUT("[CorvixChat] Accept invitation refused\n");
        return nullptr;
    }
    char lower[MaxName + 1];
    ToLower(room, lower);
    CorvixChatRoom* joined = new CorvixChatRoom(this, lower, roomName(lower).c_str(), nick);
    joined->Join();
    return joined;
}

int CorvixChat::RejectRoomInvitation(const char* room, const char* inviter, const char* nick)
{
    if (!m_client || !room || !inviter || !nick || std::strlen(room) > MaxName ||
        std::strlen(inviter) > MaxName) {
        QV_DEBUG_OUT("[CorvixChat] Reject invitation refused\n");
        return 0;
    }
    char lowerRoom[MaxName + 1];
    char lowerInviter[MaxName + 1];
    ToLower(room, lowerRoom);
    ToLower(inviter, lowerInviter);
    // Declining goes through a room object that is not joined and lives only until this method
    // returns.
    CorvixChatRoom temporary(this, lowerRoom, roomName(lowerRoom).c_str(), nick);
    temporary.Decline(lowerRoom, lowerInviter, nick);
    return 1;
}

// The set holds the rooms that Logout has to detach; a room added twice is held once.
void CorvixChat::AttachRoom(CorvixChatRoom* room)
{
    m_rooms.insert(room);
}

void CorvixChat::DetachRoom(CorvixChatRoom* room)
{
    m_rooms.erase(room);
}

void CorvixChat::OnChatSessionCreated(const char* key)
{
    if (m_observer)
        m_observer->OnChatSession(key);
}

void CorvixChat::OnChatMessageArrived(const char* sender, const char* text)
{
    if (m_observer)
        m_observer->OnChatMessage(sender, text);
}

void CorvixChat::OnChatMUCInvitation(const char* room, const char* inviter, const char* reason,
                                     const char* password, const char* inviterName)
{
    if (m_roomObserver)
        m_roomObserver->OnChatRoomInvitation(room, inviter, reason, password, inviterName);
}

void CorvixChat::OnChatMUCParticipantPresence(const char* room, const char* nick, int presence)
{
    // A state of 0 stands for a presence that is not passed on.
    const int state = CorvixChatRoomHandler::RoomState(presence);
    if (state && m_roomObserver)
        m_roomObserver->OnChatRoomPresence(room, nick, state);
}

void CorvixChat::OnChatMUCMessage(const char* roomName, const char* service, const char* nick,
                                  const char* text)
{
    // The observer gets the room as one address again, cut to 255 characters if longer.
    char room[256];
    std::snprintf(room, sizeof(room), "%s@%s", roomName, service);
    if (m_roomObserver)
        m_roomObserver->OnChatRoomMessage(room, nick, text);
}

void CorvixChat::OnChatMUCConfigResult(const char* room, bool success)
{
    if (m_roomObserver)
        m_roomObserver->OnChatRoomConfigResult(room, success);
}

// Declined invitations are not passed to the observer.
void CorvixChat::OnChatMUCInviteDecline(const char*, const char*, const char*)
{}

void CorvixChat::OnChatMUCDiscover(const char* jid, const char* name)
{
    if (m_roomObserver)
        m_roomObserver->OnChatRoomFound(jid, name);
}

// Ends the signing-in phase that Login began, before the observer hears of it.
void CorvixChat::onConnect()
{
    QV_DEBUG_OUT("[CorvixChat] Connected!!!\n");
    m_signingIn = false;
    if (m_observer)
        m_observer->OnChatConnected();
}

void CorvixChat::onDisconnect(gloox::ConnectionError e)
{
    QV_DEBUG_OUT("[CorvixChat] Disconnected: %d\n", int(e));
    // Both flags change before the observer is told, so it already finds the session ended. The
    // client itself stays until Logout or the next PrepareClient, which lets the stream error
    // still be read below.
    m_connected = false;
    m_signingIn = false;
    if (m_observer)
        m_observer->OnChatDisconnect(
            EndOf(e, m_client ? m_client->StreamErrorCondition() : gloox::StreamErrorUndefined));
}

// Turns gloox's errors into the three ends an observer knows. The stream error counts only when
// the connection ended by one. A conflict means that the same full address signed in again, which
// the fixed resource makes happen when one user logs in twice.
int CorvixChat::EndOf(gloox::ConnectionError error, gloox::StreamError stream)
{
    if (error == gloox::ConnAuthenticationFailed)
        return CHAT_REFUSED;
    if (error == gloox::ConnStreamError && stream == gloox::StreamErrorConflict)
        return CHAT_ELSEWHERE;
    return CHAT_LOST;
}

bool CorvixChat::onTLSConnect(const gloox::CertInfo& info)
{
    QV_DEBUG_OUT("[CorvixChat] Certificate status: %d\n", info.status);
    // The status is a set of problem bits with CertOk as none of them, so a single problem, such
    // as an expired certificate, makes gloox drop the connection.
    return info.status == gloox::CertOk;
}

// The numbers are what observers receive in OnChatRosterPresence, so they must stay as they are.
// Types that are no state of a user, such as a probe or an error, give 0.
int CorvixChat::PresenceNumber(gloox::Presence::PresenceType presence)
{
    switch (presence) {
    case gloox::Presence::Available:
        return 1;
    case gloox::Presence::Chat:
        return 2;
    case gloox::Presence::Away:
        return 3;
    case gloox::Presence::DND:
        return 4;
    case gloox::Presence::XA:
        return 5;
    case gloox::Presence::Unavailable:
        return 6;
    default:
        return 0;
    }
}

void CorvixChat::handleItemAdded(const gloox::JID&)
{
    QV_DEBUG_OUT("[CorvixChat] Item added\n");
}

void CorvixChat::handleItemSubscribed(const gloox::JID& jid)
{
    QV_DEBUG_OUT("[CorvixChat] Item subscribed\n");
    if (m_observer)
        m_observer->OnChatAddBuddy(jid.full().c_str());
}

void CorvixChat::handleItemRemoved(const gloox::JID& jid)
{
    QV_DEBUG_OUT("[CorvixChat] Item removed\n");
    if (m_observer)
        m_observer->OnChatRemoveBuddy(jid.full().c_str());
}

void CorvixChat::handleItemUpdated(const gloox::JID&)
{
    QV_DEBUG_OUT("[CorvixChat] Item updated\n");
}

void CorvixChat::handleItemUnsubscribed(const gloox::JID&)
{
    QV_DEBUG_OUT("[CorvixChat] Item unsubscribed\n");
}

void CorvixChat::handleRoster(const gloox::Roster&)
{
    QV_DEBUG_OUT("[CorvixChat] Roster\n");
}

void CorvixChat::handleRosterPresence(const gloox::RosterItem& item, const std::string&,
                                      gloox::Presence::PresenceType presence, const std::string&)
{
    QV_DEBUG_OUT("[CorvixChat] Roster presence\n");
    const std::string address = item.jidJID().full();
    // Reported once per group: a buddy in two groups gives two calls, one in no group gives none.
    for (const std::string& group : item.groups())
        if (m_observer)
            m_observer->OnChatRosterPresence(address.c_str(), item.name().c_str(), group.c_str(),
                                             PresenceNumber(presence));
}

void CorvixChat::handleSelfPresence(const gloox::RosterItem&, const std::string&,
                                    gloox::Presence::PresenceType, const std::string&)
{
    QV_DEBUG_OUT("[CorvixChat] Self presence\n");
}

// Passes the request on with the address stripped of its resource. The answer is given later
// through AcceptBuddyRequest; the returned true accepts nothing, as the listener was registered
// for asynchronous requests.
bool CorvixChat::handleSubscriptionRequest(const gloox::JID& jid, const std::string& msg)
{
    QV_DEBUG_OUT("[CorvixChat] Subscription request\n");
    if (m_observer)
        m_observer->OnChatBuddyRequest(jid.bare().c_str(), msg.c_str());
    return true;
}

// The returned value has no effect either, for the same reason: the roster entry stays.
bool CorvixChat::handleUnsubscriptionRequest(const gloox::JID&, const std::string&)
{
    QV_DEBUG_OUT("[CorvixChat] Unsubscription request\n");
    return true;
}

void CorvixChat::handleNonrosterPresence(const gloox::Presence&)
{
    QV_DEBUG_OUT("[CorvixChat] Non-roster presence\n");
}

void CorvixChat::handleRosterError(const gloox::IQ&)
{
    QV_DEBUG_OUT("[CorvixChat] Roster error\n");
}

} // namespace vantor
