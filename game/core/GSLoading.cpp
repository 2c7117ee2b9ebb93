#include "game/core/GSLoading.h"

#include "game/core/Loader.h"
#include "game/core/LoadingFX.h"

int loadingTime = 3000;
int curTime = 0;
LoadingFX loadingFX;

void GSLoading::ctor(const StateMachine*)
{
    curTime = 0;
}

void GSLoading::dtor(const StateMachine*)
{}

void GSLoading::update(StateMachine* machine, int frameTime)
{
    curTime += frameTime;
    if (m_Loader && m_Loader->hasNext()) {
        m_Loader->advance();
        return;
    }
    if (curTime < loadingTime)
        return;
    if (m_Loader && m_Loader->hasEndStep())
        m_Loader->advance();
    machine->popState();
}

void GSLoading::draw(const StateMachine*) const
{}
