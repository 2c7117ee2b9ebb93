#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/service/CorvixObserver.h"
#include "online/service/CorvixWebComponent.h"
#include "tests/support/OnlineTest.h"
#include "tests/support/ServiceDouble.h"

namespace test
{

//! Writes every report it receives as one line: "network", "timeout 81",
//! "success 81 <payload>", "failure 15 32", "chat …".
class RecordingObserver : public CorvixObserver
{
public:
    void OnMenuItemClicked(int id) override { add("menu " + std::to_string(id)); }
    void OnNetworkError() override { add("network"); }
    void OnRequestTimeout(int id) override { add("timeout " + std::to_string(id)); }
    void OnRequestSuccess(int id, const char* data, int length) override
    {
        add("success " + std::to_string(id) + " " + std::string(data, size_t(length)));
    }
    void OnRequestFailure(int id, int code) override
    {
        add("failure " + std::to_string(id) + " " + std::to_string(code));
    }
    void OnChatConnected() override { add("chat connected"); }
    void OnChatDisconnect(int error) override { add("chat disconnect " + std::to_string(error)); }
    void OnChatRoster(const char*, const char*, const char*, int) override { add("chat roster"); }
    void OnChatRosterPresence(const char* a, const char* name, const char* group, int p) override
    {
        add(std::string("chat presence ") + a + " " + name + " " + group + " " + std::to_string(p));
    }
    void OnChatSession(const char* key) override { add(std::string("chat session ") + key); }
    void OnChatMessage(const char* from, const char* text) override
    {
        add(std::string("chat message ") + from + " " + text);
    }
    void OnChatAddBuddy(const char* a) override { add(std::string("chat add ") + a); }
    void OnChatRemoveBuddy(const char* a) override { add(std::string("chat remove ") + a); }
    void OnChatBuddyRequest(const char* a, const char* m) override
    {
        add(std::string("chat request ") + a + " " + m);
    }
    void OnChatRoomInvitation(const char* room, const char* from, const char* reason,
                              const char* password, const char* name) override
    {
        add(std::string("chat invitation ") + room + " " + from + " " + reason + " " +
            (password ? password : "") + " " + (name ? name : ""));
    }
    void OnChatRoomMessage(const char* room, const char* nick, const char* text) override
    {
        add(std::string("chat room message ") + room + " " + nick + " " + text);
    }
    void OnChatRoomFound(const char* room, const char* name) override
    {
        add(std::string("chat room found ") + room + " " + name);
    }
    void OnChatRoomPresence(const char* room, const char* nick, int state) override
    {
        add(std::string("chat room presence ") + room + " " + nick + " " + std::to_string(state));
    }
    void OnChatRoomInvitationDecline(const char*, const char*, const char*) override
    {
        add("chat decline");
    }
    void OnChatRoomConfigResult(const char* room, bool ok) override
    {
        add(std::string("chat room config ") + room + (ok ? " ok" : " failed"));
    }

    std::vector<std::string> Reports;

private:
    void add(const std::string& line) { Reports.push_back(line); }
};

//! The online fixture with a service double (plain, unless a test makes a
//! TLS one) named by "oconf.bar", a clock the test moves, and an observer.
class ServiceTest : public OnlineTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! Points "oconf.bar" at the URL, with more lines.
    void configure(const std::string& url, const std::string& more = "AllowPlainHttp:1\n");
    //! Registers the observer and the user id "77".
    template <typename T> std::unique_ptr<T> make()
    {
        std::unique_ptr<T> component(new T);
        component->RegisterObserver(&Observer);
        component->SetUID("77");
        return component;
    }
    //! Updates until the request ends, waiting on the double within a bound;
    //! false when it did not end.
    bool finish(CorvixWebComponent& component);
    //! Updates until the double holds `count` requests in all, waiting on
    //! it within a bound; false when they did not come.
    bool untilHeld(CorvixWebComponent& component, int count = 1);
    //! The same for a bare exchange.
    bool untilHeld(CorvixHttp& http, int count = 1);
    //! Moves the injected clock.
    static void advance(int ms);
    //! Moves the injected clock on until the section's clock (which starts
    //! again every 65 536 s) reads ms.
    static void advanceTo(int ms);
    //! The decoded requests without the version suffix.
    std::vector<std::string> sent() const;

    std::unique_ptr<ServiceDouble> Double;
    RecordingObserver Observer;
};

} // namespace test
