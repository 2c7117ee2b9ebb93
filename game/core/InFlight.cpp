#include "game/core/InFlight.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace
{

// Never destroyed: a work that is itself a static may leave at exit.
std::vector<IInFlight*>& registered()
{
    static std::vector<IInFlight*>* works = new std::vector<IInFlight*>;
    return *works;
}

bool isRegistered(IInFlight* work)
{
    const std::vector<IInFlight*>& works = registered();
    return std::find(works.begin(), works.end(), work) != works.end();
}

} // namespace

void registerInFlight(IInFlight* work)
{
    if (work && !isRegistered(work))
        registered().push_back(work);
}

void unregisterInFlight(IInFlight* work)
{
    std::vector<IInFlight*>& works = registered();
    works.erase(std::remove(works.begin(), works.end(), work), works.end());
}

bool anyInFlight()
{
    for (const IInFlight* work : registered())
        if (work->inFlight())
            return true;
    return false;
}

bool allInFlightSent()
{
    for (const IInFlight* work : registered())
        if (work->inFlight() && !work->sent())
            return false;
    return true;
}

void progressInFlight(int ms)
{
    // A step may end, start or destroy other works: each is moved on only
    // while it is still registered.
    const std::vector<IInFlight*> works = registered();
    bool moved = false;
    for (IInFlight* work : works) {
        if (isRegistered(work) && work->inFlight()) {
            work->progress(ms);
            moved = true;
        }
    }
    if (!moved)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
