#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "online/game/CVantor.h"
#include "online/menu/VantorTouch.h"
#include "tests/support/ServiceTest.h"

class VantorStateLogin;

namespace test
{

class ChatServer;

//! A 4 × 4 grey PNG, and the same in base64: a picture as the service sends
//! it.
std::vector<uint8_t> smallPng();
std::string smallPngBase64();

//! A main object over the sample content and the service double; its first
//! frame makes the login screen.
class OnlineScreenTest : public ServiceTest
{
protected:
    //! Call from SetUp with the content builder's "online/" folder.
    void start(const std::string& content);
    void TearDown() override;

    //! The first screen, made by the first frame; a new login screen pushed
    //! once the section has started.
    VantorStateLogin* open();
    //! Signs "bob" in through the chain and chat, with answers 81 and 73 as given
    //! and more answers by function id, and runs until the main menu is on top;
    //! false when it did not come.
    bool signIn(const std::string& record = "un|5|name|bob|mail|a@b.co|ef|0|co|US|av||sx||rp|3",
                const std::string& friends = "",
                const std::vector<std::pair<std::string, std::string>>& more = {});
    //! Runs frames until the test holds, waiting on the double within a bound.
    template <typename Test> bool runUntil(Test done)
    {
        m_waits = 0;
        for (int step = 0; step < 4000; ++step) {
            Main->Update();
            if (done())
                return true;
            if (!waitOnService())
                return false;
        }
        return false;
    }
    //! A tap at a point of the landscape screen: pressed for two frames, then
    //! released, and frames until the menu's deferred click has run.
    void tap(int x, int y);
    //! How a stroke's finger ends: lifted, or cancelled as when the
    //! application resigns.
    enum class End
    {
        Lifted,
        Cancelled
    };
    //! A finger on the landscape screen, a frame for each point: down at the
    //! first, moved to each of the others in turn, then ended at the last.
    void stroke(const std::vector<vantor::_TouchPoint>& points, End end = End::Lifted);
    //! Frames of the section.
    void frames(int count);
    //! Answer 101 text: "X" and a 64 x 64 PNG in base64, one channel (0 red,
    //! 1 green, 2 blue) at the value, the others 0, carrying that many
    //! compressed text chunks of 4 MiB each once inflated.
    static std::string avatarAnswer(int channel = 1, uint8_t value = 200, int textChunks = 0);
    //! Whether no request of the section's is out, keep-alives aside: each
    //! one sent so far has been answered and stands in the double's log.
    static bool allAnswered();
    //! Runs frames until allAnswered(), so that a request sent, even one
    //! that should not have been, shows in the double's log; false past the
    //! bound.
    bool runUntilAnswered()
    {
        return runUntil([] { return allAnswered(); });
    }
    //! Function ids of the requests so far, without keep-alives.
    std::vector<int> functions() const;
    //! The first request of a function, or "".
    std::string request(int id) const;

    std::unique_ptr<CVantor> Main;

    //! prosody for the chat sign-in, with "bob" (password "pw1") and "carol"
    //! ("pw2"); started by the first test that needs it.
    static ChatServer& chatServer();

private:
    //! Waits a little on the busy components; false past the time bound.
    bool waitOnService();
    int m_waits = 0;
};

} // namespace test
