#pragma once

#include <string>

#include "game/minigame/Memorize/Memorize.h"
#include "tests/support/StepsGameTest.h"

class MemorizeObject;

namespace test
{

//! An ordered-steps test with the memorising game's sample kitchen in
//! memory: a pot "mealpot" at the origin (its body 12 × 12 × 6, the bowl
//! nodes "Bowl_0" and "Bowl_1"), the soup as mixing object, the shaker
//! condiment "Salt" (left, tracing via (-10, 10, 8)), the tilted "Oil"
//! (right), the "Tomato" bowl whose contents stay (FlashImgIndex 19, two
//! pieces, rising soup) and the prop "Spoon" (bottom); the flow is Salt,
//! Oil, Tomato, Spoon and the limit 60 s. Every condiment performs its
//! action at (0, 0, 8).
class MemorizeTest : public StepsGameTest<Memorize>
{
protected:
    void SetUp() override;

    //! The main phase begins and play starts (the intro has ended and the
    //! player touches the kitchen).
    void toPlay();
    //! The condiment or prop of that name.
    MemorizeObject* object(const std::string& name) const;
    //! Where the object's picked part (a prop's body) shows on the screen.
    viz::core::position2d<viz::s32> screenOfObject(const MemorizeObject* object) const;

    //! Touches the condiment, holds it past 200 ms, drags it over the pot
    //! and lets go; it is then waiting at its action position.
    void carryToPot(MemorizeObject* condiment);
    //! Waits until the condiment is ready, then jolts the device upwards:
    //! its action then plays (state 7).
    void perform(MemorizeObject* condiment);
    //! Touches the prop, waits until it is put up and swipes across.
    void stir(MemorizeObject* prop, bool clockwise);
};

} // namespace test
