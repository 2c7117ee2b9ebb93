#include "online/chat/CorvixChatTls.h"

#include <gtest/gtest.h>

#include <gloox/tlshandler.h>

using vantor::CorvixChatTls;

namespace
{

//! The client's side of the TLS: counts what the session hands out and, when
//! told to, tears the session down from inside its write, as the client does
//! when the connection's write fails.
struct SWire : gloox::TLSHandler
{
    void handleEncryptedData(const gloox::TLSBase*, const std::string& data) override
    {
        Written += data.size();
        if (TearDownOnWrite)
            Tls->cleanup();
    }
    void handleDecryptedData(const gloox::TLSBase*, const std::string&) override {}
    void handleHandshakeResult(const gloox::TLSBase*, bool, gloox::CertInfo&) override
    {
        ++Results;
    }

    CorvixChatTls* Tls = nullptr;
    bool TearDownOnWrite = false;
    size_t Written = 0;
    int Results = 0;
};

} // namespace

TEST(CorvixChatTls, ATeardownFromInsideItsOwnWriteWaitsForTheCallToEnd)
{
    SWire wire;
    CorvixChatTls tls(&wire, "localhost");
    wire.Tls = &tls;
    ASSERT_TRUE(tls.init(gloox::EmptyString, gloox::EmptyString, gloox::StringList()));
    wire.TearDownOnWrite = true;
    // The hello's write fails: the handshake ends there, and the session
    // goes once it has returned.
    EXPECT_FALSE(tls.handshake());
    EXPECT_GT(wire.Written, 0u);
    EXPECT_EQ(wire.Results, 0) << "a torn-down stream has no handshake result";
    EXPECT_FALSE(tls.isSecure());
    EXPECT_FALSE(tls.encrypt("<presence/>"));

    // A new session on the same object starts afresh.
    wire.TearDownOnWrite = false;
    wire.Written = 0;
    ASSERT_TRUE(tls.init(gloox::EmptyString, gloox::EmptyString, gloox::StringList()));
    EXPECT_TRUE(tls.handshake()) << "waiting for the server's answer";
    EXPECT_GT(wire.Written, 0u);
}
