#pragma once

//! The audio session: the application's standing with the system's audio.
//! On this platform nothing outside interrupts the game by itself; the
//! platform layer (or a test) reports interruptions and other audio here.
class AudioSession
{
public:
    enum
    {
        EndInterruption = 0,
        BeginInterruption = 1
    };
    enum ECategory
    {
        AmbientSound,
        SoloAmbientSound
    };
    typedef void (*InterruptionListener)(void* client, unsigned long state);

    //! Remembers the listener; a failure to report, when one was injected.
    static int initialize(InterruptionListener listener, void* client);
    static int setCategory(ECategory category);
    static int setActive(bool active);
    //! Whether other audio plays: 1 or 0, through the answer; 0 or an error code.
    static int getOtherAudioPlaying(int& playing);

    static bool isActive();
    static ECategory category();

    //! Reports an interruption to the listener (begin or end).
    static void interrupt(unsigned long state);
    static void setOtherAudioPlaying(bool playing);
    //! Makes the next calls of initialize, setCategory and setActive fail with
    //! the code (0 for none), and the other-audio property unreadable.
    static void setFailure(int code);
    //! Back to the start: no listener, inactive, nothing failing.
    static void reset();
};
