#pragma once

#include <cstdint>
#include <string>

#include "tests/support/CookgameRun.h"
#include "tests/support/ServiceDouble.h"

namespace test
{

//! A run of the real game whose online section talks to the tests' service
//! double and shared chat server: SetUp writes the section's configuration
//! into Online, its folder in the player's data.
class CookgameOnlineRun : public CookgameRun
{
protected:
    void SetUp() override;
    //! bob remembered by a profile of the section's earlier version (name
    //! and password kept), so that the section signs him in by itself, with
    //! the terms the service names accepted.
    void rememberBob(uint8_t value = 0);

    ServiceDouble Service;
    std::string Online;
};

} // namespace test
