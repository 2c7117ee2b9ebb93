/*
 * Covers the layer under the concrete components: encoding a text, sending it by GET or POST, and
 * turning the answer's header into one report to the observer. A report is a success with its
 * payload, a failure with a code, a network error or a time-out, and the tests compare these as
 * strings. Time comes from the fixture's clock, moved by advance(), so the limits are tested
 * without waiting. Components read the configuration file when they are made, so a test that
 * changes it does so beforehand.
 */
#include "online/service/CorvixWebComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game/core/Paths.h"
#include "online/platform/VantorPlatform.h"
#include "online/service/SSEncDec.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ServiceTest.h"

using test::ServiceTest;

namespace
{

//! A component that sends raw texts, as the concrete ones do.
class CPlainComponent : public CorvixWebComponent
{
};

class CorvixWebComponentTest : public ServiceTest
{
};

// The encoder hands over an array made with new[], so the text is copied and the array is freed
// here with delete[].
std::string encoded(const std::string& text)
{
    char* blob = SSEncDec_String2Blob(text.c_str());
    std::string out = blob;
    delete[] blob;
    return out;
}

} // namespace

TEST(SSEncDec, EncodesSixBitGroupsLeastSignificantFirst)
{
    const auto at = [](int i) { return std::string(1, Vantor_SSEncDec_GetCharFromKeyByIndex(i)); };
    // The byte 0xff has eight set bits: the low six give index 63, the two left over give 3. For
    // "abc" below, the bits of neighbouring bytes share characters and the indexes are 33, 9, 54
    // and 24.
    EXPECT_EQ(encoded("\xff"), at(63) + at(3));
    EXPECT_EQ(encoded(""), "");
    // 'a' 'b' 'c' = 0x61 0x62 0x63.
    EXPECT_EQ(encoded("abc"), at(0x61 & 63) + at((0x61 >> 6) | ((0x62 & 15) << 2)) +
                                  at((0x62 >> 4) | ((0x63 & 3) << 4)) + at(0x63 >> 2));
    // Sixteen bits need three characters of six bits, and no padding is added.
    EXPECT_EQ(encoded("ab").size(), 3u);

    // Sorting leaves the order of the key open and checks that it has 64 different characters,
    // which can all stand in a URL unescaped.
    std::string alphabet;
    for (int i = 0; i < 64; ++i)
        alphabet += Vantor_SSEncDec_GetCharFromKeyByIndex(i);
    std::sort(alphabet.begin(), alphabet.end());
    EXPECT_EQ(alphabet, "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(Vantor_SSEncDec_GetCharFromKeyByIndex(64), 0);
}

TEST_F(CorvixWebComponentTest, AnswersAreReportedByTheirHeader)
{
    struct SCase
    {
        const char* Body;
        std::vector<std::string> Reports;
    };
    // The reported function comes from the answer, not from the request, which is 81 in every
    // case. The letter g adds 500, so g|12 is 512. An error without a code gives 0, and a known
    // header followed by neither s nor e gives -2; a text without such a header counts as a
    // network error.
    const SCase cases[] = {
        {"f|81|r|s|n|bob|x", {"success 81 n|bob|x"}},
        {"g|12|r|s", {"success 512 "}},
        {"f|15|r|e|32", {"failure 15 32"}},
        {"f|15|r|e", {"failure 15 0"}},
        {"f|81|r|x|1", {"failure 81 -2"}},
        {"f|76|r|", {"failure 76 -2"}},
        {"", {"network"}},
        {"<html><body>Not here</body></html>", {"network"}},
        {"f|81|q|s|1", {"network"}},
        {"h|81|r|s|1", {"network"}},
    };
    auto component = make<CPlainComponent>();
    for (const SCase& c : cases) {
        Double->script({{"default", std::string("{\"body\": \"") + c.Body + "\"}"}});
        Observer.Reports.clear();
        ASSERT_TRUE(component->SendByGet("f|81|i|7|u|77"));
        ASSERT_TRUE(finish(*component)) << c.Body;
        EXPECT_EQ(Observer.Reports, c.Reports) << c.Body;
        EXPECT_EQ(component->GetCurrentFunctionID(), -1);
    }
}

TEST_F(CorvixWebComponentTest, GetEndsTheTextWithABarAndPostSendsItUnchanged)
{
    // The first text gets its closing bar and the second, which has one already, gets no other.
    auto component = make<CPlainComponent>();
    component->SendByGet("f|81|i|7|u|77");
    ASSERT_TRUE(finish(*component));
    component->SendByGet("f|82|i|7|u|77|");
    ASSERT_TRUE(finish(*component));
    component->SendByPost("f|71|i|7|u|77|d|x");
    ASSERT_TRUE(finish(*component));
    EXPECT_EQ(Double->requests(),
              (std::vector<std::string>{"GET f|81|i|7|u|77| v=2.1", "GET f|82|i|7|u|77| v=2.1",
                                        "POST f|71|i|7|u|77|d|x v=2.1"}));
}

TEST_F(CorvixWebComponentTest, ARequestThatOutlastsTheLimitIsCancelledAsATimeOut)
{
    Double->script({{"81", R"({"hold": true})"}});
    auto component = make<CPlainComponent>();
    component->SendByGet("f|81|i|7|u|77");
    component->Update();
    // The limit itself still counts as in time: exactly RequestLimitMS gives no report, one
    // millisecond more does.
    advance(CorvixWebComponent::RequestLimitMS);
    component->Update();
    EXPECT_TRUE(Observer.Reports.empty());
    advance(1);
    component->Update();
    EXPECT_EQ(Observer.Reports, std::vector<std::string>{"timeout 81"});
    EXPECT_FALSE(component->IsBusy());
}

TEST_F(CorvixWebComponentTest, OnlyTheReplacingRequestIsReported)
{
    // Both answers are let go together, once both requests are out.
    Double->script({{"81", R"({"hold": true, "body": "f|81|r|s|old"})"},
                    {"82", R"({"hold": true, "body": "f|82|r|s|new"})"}});
    auto component = make<CPlainComponent>();
    component->SendByGet("f|81|i|7|u|77");
    // Without this wait the second request could replace the first before it reached the double,
    // and no old answer would be there to be ignored.
    ASSERT_TRUE(untilHeld(*component, 1));
    component->SendByGet("f|82|i|7|u|77");
    ASSERT_TRUE(untilHeld(*component, 2));
    ASSERT_TRUE(Double->release());
    ASSERT_TRUE(finish(*component));
    EXPECT_EQ(Observer.Reports, std::vector<std::string>{"success 82 new"});
}

TEST_F(CorvixWebComponentTest, PasswordRequestsNeedHttpsUnlessPlainHttpIsAllowed)
{
    // Leaves AllowPlainHttp out while the address is plain http. The four functions below are then
    // refused inside the call, so no finish() is needed before looking at the report.
    configure(Double->url(), "");
    auto component = make<CPlainComponent>();
    for (const char* text : {"f|15|i|7|u|bob|p|secret", "f|11|i|7|u|bob|p|secret",
                             "f|14|i|7|u|bob|p|secret", "f|50|i|7|u|bob|p|secret"}) {
        Observer.Reports.clear();
        EXPECT_FALSE(component->SendByGet(text));
        EXPECT_EQ(Observer.Reports.size(), 1u);
        EXPECT_NE(Observer.Reports[0].find(" -100"), std::string::npos);
    }
    // Requests without a password still go.
    EXPECT_TRUE(component->SendByGet("f|81|i|7|u|77"));
    ASSERT_TRUE(finish(*component));
    EXPECT_EQ(Double->requests().size(), 1u);
}

TEST_F(CorvixWebComponentTest, NoSecretReachesTheLog)
{
    // Has to exist before the request goes out, so that the lines logged on the way are caught.
    test::LogCapture log;
    // The error status and the early close force the failing path, which has the most reason to
    // log details of a request.
    Double->script({{"15", R"({"status": 500, "mode": "early_close"})"}});
    auto component = make<CPlainComponent>();
    component->SendByGet("f|15|i|7|u|bob|p|hunter2");
    ASSERT_TRUE(finish(*component));
    ASSERT_EQ(Observer.Reports, std::vector<std::string>{"network"});
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.Text.find("hunter2"), std::string::npos) << line.Text;
        // The password would not be readable in an encoded request, so the query's parameter name
        // is looked for as well.
        EXPECT_EQ(line.Text.find("b="), std::string::npos) << line.Text;
    }
}

TEST_F(CorvixWebComponentTest, ALongGetIsANetworkErrorAndNothingIsSent)
{
    auto component = make<CPlainComponent>();
    component->SendByGet(("f|81|i|7|u|77|n|" + std::string(7000, 'x')).c_str());
    ASSERT_TRUE(finish(*component));
    EXPECT_EQ(Observer.Reports, std::vector<std::string>{"network"});
    // The same text travels by POST.
    Observer.Reports.clear();
    component->SendByPost(("f|81|i|7|u|77|n|" + std::string(7000, 'x')).c_str());
    ASSERT_TRUE(finish(*component));
    EXPECT_EQ(Observer.Reports, std::vector<std::string>{"success 81 "});
    // The one request is the POST, which shows that the long GET never reached the double.
    EXPECT_EQ(Double->requests().size(), 1u);
}

TEST_F(CorvixWebComponentTest, AComponentWithoutServiceOrObserverStaysQuiet)
{
    // The component is made after the file is gone and so has no service address; the observer
    // still gets its report.
    std::remove((ResourceDir + "oconf.bar").c_str());
    auto component = make<CPlainComponent>();
    component->SendByGet("f|81|i|7|u|77");
    ASSERT_TRUE(finish(*component));
    EXPECT_EQ(Observer.Reports, std::vector<std::string>{"network"});

    configure(Double->url());
    // Made directly instead of through make(), so no observer is attached; the exchange must end
    // all the same.
    CPlainComponent silent;
    silent.SendByGet("f|81|i|7|u|77");
    EXPECT_TRUE(finish(silent));
}

TEST_F(CorvixWebComponentTest, ConfigurationValuesLoseLeadingBlanksOnly)
{
    {
        // The inner block closes the stream, so the text is in the file before a component reads
        // it. The first GGI line wins over the later 5, and the two blanks behind the address
        // stay.
        std::ofstream out(ResourceDir + "oconf.bar");
        out << "GGI:  9\r\nQorvelURL:   http://host.invalid/a/b.php  \nQVPHPVerNo:1\n\nGGI:5\n";
    }
    CPlainComponent component;
    EXPECT_EQ(component.GetGameID(), 9);
    EXPECT_EQ(component.GetServiceURL(), "http://host.invalid/a/b.php  ");

    // A copy in the save folder wins.
    {
        std::ofstream out(SaveDir + "oconf.bar");
        out << "GGI:4\n";
    }
    CPlainComponent saved;
    EXPECT_EQ(saved.GetGameID(), 4);
    // Left in place, this copy would go on winning over the one in the resource folder.
    std::remove((SaveDir + "oconf.bar").c_str());
}

// The picture chooser moves the working folder while it browses: a relative
// CA file still names the one of the folder the game started in.
TEST_F(CorvixWebComponentTest, ARelativeCAFileIsOneOfTheFolderTheGameStartedIn)
{
    const std::string started = Dir + "/started/";
    std::filesystem::create_directories(started + "certs");
    std::filesystem::create_directories(started + "elsewhere");
    const test::SCertificate own = test::makeCertificate(started + "certs", "127.0.0.1");
    ASSERT_FALSE(own.Cert.empty());
    test::ServiceDouble secure(&own);
    ASSERT_TRUE(secure.running());
    secure.script({{"default", R"({"body": "f|81|r|s|ok"})"}});
    std::filesystem::current_path(started);
    // The start folder is taken anew after the move, so it has to come after current_path().
    resetStartFolder();
    ASSERT_EQ(startFolder(), started);
    configure(secure.url(), "CACertFile: certs/127.0.0.1.pem\n");
    // Moves away before the component is made. Resolved against the working folder, the CA file
    // would be looked for under elsewhere/certs, which does not exist, and the secure connection
    // would fail.
    std::filesystem::current_path(started + "elsewhere");
    auto component = make<CPlainComponent>();
    ASSERT_TRUE(component->SendByGet("f|81|i|7|u|77"));
    ASSERT_TRUE(finish(*component));
    EXPECT_EQ(Observer.Reports, std::vector<std::string>{"success 81 ok"});
}

TEST_F(CorvixWebComponentTest, ResponseTokensAreReadWithTheirSizes)
{
    Double->script({{"default", R"({"body": "f|81|r|s|abcdefgh|12|"})"}});
    // A component that reads the payload with small buffers.
    struct CReader : CorvixWebComponent
    {
        bool OnUpdateSuccess(int) override
        {
            // Holds three characters and the terminator, so "abcdefgh" is read as "abc". The rest
            // of the token is skipped, not left for the next read, which gets 12. The results are
            // kept as std::string because the buffer is filled twice.
            char small[4];
            First = GetNextResponseToken(small, sizeof(small));
            Number = GetNextResponseIntToken();
            Last = GetNextResponseToken(small, sizeof(small));
            return true;
        }
        std::string First, Last;
        int Number = 0;
    } reader;
    reader.SendByGet("f|81|i|7|u|77");
    ASSERT_TRUE(finish(reader));
    EXPECT_EQ(reader.First, "abc");
    EXPECT_EQ(reader.Number, 12);
    EXPECT_EQ(reader.Last, "");
    // With g, 500 is added to the number; for INT_MAX that would overflow, so it gives -1 like an
    // unknown letter.
    EXPECT_EQ(CorvixWebComponent::GetFunctionID('g', 12), 512);
    EXPECT_EQ(CorvixWebComponent::GetFunctionID('x', 12), -1);
    EXPECT_EQ(CorvixWebComponent::GetFunctionID('g', INT_MAX), -1);
}

TEST_F(CorvixWebComponentTest, TheTimeOutIsMeasuredAcrossTheClockRestart)
{
    // Close to the end of the clock's period.
    advance(kVTRClockPeriod - int((1000ull * 1000) % uint64_t(kVTRClockPeriod)) - 100);
    Double->script({{"81", R"({"hold": true})"}});
    auto component = make<CPlainComponent>();
    component->SendByGet("f|81|i|7|u|77");
    // The request went out about 100 ms before the clock starts again, so the clock now reads
    // about 900, less than at the start. A plain difference of the two readings would be wrong;
    // the time passed is 1000 ms, still within the limit.
    advance(1000);
    component->Update();
    EXPECT_TRUE(Observer.Reports.empty());
    advance(CorvixWebComponent::RequestLimitMS);
    component->Update();
    EXPECT_EQ(Observer.Reports, std::vector<std::string>{"timeout 81"});
}
