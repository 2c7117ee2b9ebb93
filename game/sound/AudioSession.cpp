/*
 * Keeps the session's state in file-wide variables and answers callers from them; no system
 * service is asked. A failure code, once set, makes the four calls that return a status hand it
 * back and change nothing, until it is set to 0 or everything is reset. Interruptions go the other
 * way, straight to the registered listener.
 */
#include "game/sound/AudioSession.h"

namespace
{

AudioSession::InterruptionListener Listener = nullptr;
void* Client = nullptr;
bool Active = false;
AudioSession::ECategory Category = AudioSession::AmbientSound;
bool OtherAudio = false;
int Failure = 0;

} // namespace

int AudioSession::initialize(InterruptionListener listener, void* client)
{
    if (Failure)
        return Failure;
    Listener = listener;
    Client = client;
    return 0;
}

int AudioSession::setCategory(ECategory value)
{
    if (Failure)
        return Failure;
    Category = value;
    return 0;
}

int AudioSession::setActive(bool active)
{
    if (Failure)
        return Failure;
    Active = active;
    return 0;
}

int AudioSession::getOtherAudioPlaying(int& playing)
{
    if (Failure)
        return Failure;
    playing = OtherAudio ? 1 : 0;
    return 0;
}

bool AudioSession::isActive()
{
    return Active;
}

AudioSession::ECategory AudioSession::category()
{
    return Category;
}

void AudioSession::interrupt(unsigned long state)
{
    // Without a listener the interruption is dropped.
    if (Listener)
        Listener(Client, state);
}

void AudioSession::setOtherAudioPlaying(bool playing)
{
    OtherAudio = playing;
}

void AudioSession::setFailure(int code)
{
    Failure = code;
}

void AudioSession::reset()
{
    Listener = nullptr;
    Client = nullptr;
    Active = false;
    Category = AmbientSound;
    OtherAudio = false;
    Failure = 0;
}
