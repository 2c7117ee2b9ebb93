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

bool ServiceTest::untilHeld(CorvixWebComponent& component, int count)
{
    // A bound on the real server's answer, not a measure of anything.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    component.Update();
    while (Double->held() < count && component.IsBusy() &&
           std::chrono::steady_clock::now() < limit) {
        component.GetHttp().GetSocket().Wait(20);
        component.Update();
    }
    return Double->held() >= count;
}

std::vector<std::string> ServiceTest::sent() const
{
    std::vector<std::string> lines = Double->requests();
    for (std::string& line : lines)
        line = line.substr(0, line.rfind(" v="));
    return lines;
}

} // namespace test
