#include "tests/support/ServiceTest.h"

#include <chrono>

#include "online/platform/VantorPlatform.h"

namespace test
{

namespace
{

uint64_t s_micros = 0;

uint64_t fakeMicros()
{
    return s_micros;
}

} // namespace

void ServiceTest::SetUp()
{
    OnlineTest::SetUp();
    s_micros = 1000ull * 1000 * 1000;
    VTRSetClockSource(fakeMicros);
    Double.reset(new ServiceDouble);
    ASSERT_TRUE(Double->running());
    configure(Double->url());
}

void ServiceTest::TearDown()
{
    Double.reset();
    VTRSetClockSource(nullptr);
    OnlineTest::TearDown();
}

void ServiceTest::configure(const std::string& url, const std::string& more)
{
    writeServiceConfig(ResourceDir, url, more);
}

void ServiceTest::advance(int ms)
{
    s_micros += uint64_t(ms) * 1000;
}

void ServiceTest::advanceTo(int ms)
{
    advance(VTRElapsedMS(VTRGetMSTime(), ms));
}

bool ServiceTest::finish(CorvixWebComponent& component)
{
    // A bound on the real server's answer, not a measure of anything.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    component.Update();
    while (component.IsBusy() && std::chrono::steady_clock::now() < limit) {
        component.GetHttp().GetSocket().Wait(20);
        component.Update();
    }
    return !component.IsBusy();
}

namespace
{

//! Steps the exchange (update tells whether it is still out) until the
//! double holds `count` requests, waiting on its socket between steps.
bool heldWithin(const ServiceDouble& double_, int count, CorvixSocket& socket,
                const std::function<bool()>& update)
{
    // A bound on the real server's answer, not a measure of anything.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool out = update();
    while (double_.held() < count && out && std::chrono::steady_clock::now() < limit) {
        socket.Wait(20);
        out = update();
    }
    return double_.held() >= count;
}

} // namespace

bool ServiceTest::untilHeld(CorvixWebComponent& component, int count)
{
    return heldWithin(*Double, count, component.GetHttp().GetSocket(), [&] {
        component.Update();
        return component.IsBusy();
    });
}

bool ServiceTest::untilHeld(CorvixHttp& http, int count)
{
    return heldWithin(*Double, count, http.GetSocket(), [&] {
        http.UpdateRequest();
        return http.IsInProgress();
    });
}

std::vector<std::string> ServiceTest::sent() const
{
    std::vector<std::string> lines = Double->requests();
    for (std::string& line : lines)
        line = line.substr(0, line.rfind(" v="));
    return lines;
}

} // namespace test
