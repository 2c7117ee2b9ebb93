/*
 * Drives the online section from a test as a player would, filling in the login, tapping, stroking
 * and running frames, while the service double gives scripted answers and a shared chat server
 * takes the chat sign-in. start has to come first, since it makes the Main that the frame-running
 * methods use; signIn then opens the login screen and runs on to the main menu. Waiting goes
 * through runUntil, which calls waitOnService between frames to give answers over sockets time to
 * come. Afterwards functions and request tell from the double's log what the section asked for.
 */
#include "tests/support/OnlineScreenTest.h"
#include "tests/support/Base64.h"

#include <poll.h>

#include <gloox/connectiontcpbase.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "online/chat/CorvixChat.h"
#include "online/chat/CorvixChatClient.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateLogin.h"
#include "online/net/CorvixSocket.h"
#include "online/service/CorvixLogin.h"
#include "online/service/CorvixMessage.h"
#include "online/service/CorvixUser.h"
#include "online/service/CorvixUserFriend.h"
#include "tests/support/ChatServer.h"
#include "tests/support/ImageBuilder.h"

namespace test
{

std::vector<uint8_t> smallPng()
{
    SPngSpec spec;
    spec.Width = spec.Height = 4;
    // Each row takes 13 bytes: a PNG filter type and four RGB pixels. The fill sets them all to
    // 90, which is no filter type, so the loop below puts 0 (no filter) at the head of each row.
    spec.Rows.assign(4 * (1 + 4 * 3), 90);
    for (size_t row = 0; row < 4; ++row)
        spec.Rows[row * 13] = 0;
    return makePng(spec);
}

std::string smallPngBase64()
{
    const std::vector<uint8_t> bytes = smallPng();
    return base64(bytes.data(), bytes.size());
}

ChatServer& OnlineScreenTest::chatServer()
{
    return sharedChatServer();
}

void OnlineScreenTest::start(const std::string& content)
{
    ServiceTest::SetUp();
    copyContent(content);
    ChatServer& chat = chatServer();
    EXPECT_TRUE(chat.running());
    // The configuration names the double's address and the chat server, so both have to be up
    // before it is written, and the main object is made only after it.
    configure(Double->url(), "AllowPlainHttp:1\n" + chat.configLines());
    Main = std::make_unique<CVantor>(nullptr, nullptr, nullptr, 0, nullptr, false);
}

void OnlineScreenTest::TearDown()
{
    // OnlineTest::TearDown reports a main object that is still there, so this one goes before the
    // base teardown.
    Main.reset();
    ServiceTest::TearDown();
}

VantorStateLogin* OnlineScreenTest::open()
{
    // With a state already on top, the section has started and its first frame will not make a
    // login screen again, so one is pushed.
    if (Main->GetCurState()) {
        auto* login = new VantorStateLogin(Main.get());
        EXPECT_TRUE(Main->PushVantorState(login));
        return login;
    }
    EXPECT_FALSE(Main->Update());
    // The cast below is unchecked and rests on this state being the login screen.
    EXPECT_EQ(Main->GetCurState()->State(), 4);
    return static_cast<VantorStateLogin*>(Main->GetCurState());
}

bool OnlineScreenTest::signIn(const std::string& record, const std::string& friends,
                              const std::vector<std::pair<std::string, std::string>>& more)
{
    VantorState::SaveFileToLocal("gcTime_bob", "s1", 2);
    std::vector<std::pair<std::string, std::string>> script = {
        {"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s1|un|5|"})"},
        {"81", "{\"body\": \"f|81|r|s|" + record + "\"}"}};
    // Without friends no answer 73 is scripted here; a test can still give its own through more.
    if (!friends.empty())
        script.push_back({"73", "{\"body\": \"f|73|r|s|" + friends + "\"}"});
    script.insert(script.end(), more.begin(), more.end());
    // The answers must be in place before the click on item 256 below, which sets the requests
    // going.
    Double->script(script);
    VantorStateLogin* login = open();
    std::strcpy(login->FieldBuffer(259), "bob");
    std::strcpy(login->FieldBuffer(260), "pw1");
    login->OnMenuItemClicked(256);
    return runUntil([&] { return Main->GetCurState()->State() == 3; });
}

namespace
{

//! The section's service components, each null until made.
std::array<CorvixWebComponent*, 4> serviceComponents()
{
    // Read afresh at each call, since the pointers change as the section makes its components.
    return {VantorState::m_gl_login, VantorState::m_gl_user, VantorState::m_gl_message,
            VantorState::m_gl_userFriend};
}

} // namespace

bool OnlineScreenTest::waitOnService()
{
    // A bound on the real server's answers, not a measure of anything.
    if (++m_waits > 4000)
        return false;
    for (CorvixWebComponent* c : serviceComponents())
        if (c && c->IsBusy()) {
            c->GetHttp().GetSocket().Wait(5);
            return true;
        }
    // The chat sign-in's answers come over a socket of their own: a frame
    // once the server has written, or after a while, rather than frame after
    // frame drawn while it works.
    VantorState* top = Main ? Main->GetCurState() : nullptr;
    if (top && top->State() == 4 && VantorState::m_gl_chat && VantorState::m_gl_chat->m_client) {
        const auto* stream = dynamic_cast<const gloox::ConnectionTCPBase*>(
            VantorState::m_gl_chat->m_client->connectionImpl());
        // poll passes over a negative descriptor, so without a socket this is a plain wait of 2
        // ms; with one it ends as soon as there is something to read, or after 20 ms. The data
        // stays unread for the next frame.
        pollfd answer = {stream ? stream->socket() : -1, POLLIN, 0};
        poll(&answer, 1, answer.fd >= 0 ? 20 : 2);
    }
    return true;
}

bool OnlineScreenTest::allAnswered()
{
    // Function 16 is the keep-alive, which functions() leaves out too.
    for (CorvixWebComponent* c : serviceComponents())
        if (c && c->IsBusy() && c->GetCurrentFunctionID() != 16)
            return false;
    return true;
}

void OnlineScreenTest::tap(int x, int y)
{
    // Touches come in portrait coordinates: landscape (100, 50) is portrait (270, 100).
    const float px = float(320 - y), py = float(x);
    Main->handleTouch(px, py, true);
    Main->Update();
    Main->Update();
    Main->handleTouch(px, py, false);
    for (int i = 0; i < 8; ++i)
        Main->Update();
}

void OnlineScreenTest::stroke(const std::vector<vantor::_TouchPoint>& points, End end)
{
    if (points.empty())
        return;
    // A frame's event tells where the finger was the frame before: the last
    // point takes a frame more to be moved to.
    for (const vantor::_TouchPoint& point : points) {
        // A stroke of n points takes n + 2 frames: one for each point, one more at the last and
        // one for the release.
        Main->handleTouch(float(320 - point.y), float(point.x), true);
        Main->Update();
    }
    const vantor::_TouchPoint& last = points.back();
    Main->handleTouch(float(320 - last.y), float(last.x), true);
    Main->Update();
    Main->handleTouch(float(320 - last.y), float(last.x), false, end == End::Cancelled);
    Main->Update();
}

void OnlineScreenTest::frames(int count)
{
    for (int i = 0; i < count; ++i)
        Main->Update();
}

std::string OnlineScreenTest::avatarAnswer(int channel, uint8_t value, int textChunks)
{
    SPngSpec png;
    png.Width = png.Height = 64;
    png.TextChunks = textChunks;
    png.TextBytes = 4 << 20;
    png.Rows.assign(64 * 64 * 3, 0);
    // Colours lie three bytes to a pixel, so channel must be 0 to 2: green of the second pixel is
    // byte 4.
    for (size_t pixel = 0; pixel < 64 * 64; ++pixel)
        png.Rows[pixel * 3 + size_t(channel)] = value;
    const Bytes bytes = makePng(png);
    return "X" + base64(bytes.data(), bytes.size());
}

std::vector<int> OnlineScreenTest::functions() const
{
    std::vector<int> ids;
    for (const std::string& line : sent()) {
        const size_t f = line.find("f|");
        // The closing bar belongs to the comparison, so that a function such as 160 is not taken
        // for 16. atoi stops at that bar: "f|15|r" gives 15.
        if (f != std::string::npos && line.compare(f, 5, "f|16|") != 0)
            ids.push_back(std::atoi(line.c_str() + f + 2));
    }
    return ids;
}

std::string OnlineScreenTest::request(int id) const
{
    // The bar after the number keeps a search for 1 from finding "f|15|".
    for (const std::string& line : sent())
        if (line.find("f|" + std::to_string(id) + "|") != std::string::npos)
            return line;
    return std::string();
}

} // namespace test
