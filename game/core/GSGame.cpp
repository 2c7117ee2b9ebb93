#include "game/core/GSGame.h"

void GSGame::update(StateMachine*, int)
{}

void GSGame::draw(const StateMachine*) const
{}
