#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

//! The music queue: an OpenAL streaming source fed with 16-bit PCM buffers.
//! The frame update hands every buffer that has played back to the owner's
//! callback, which refills and enqueues it, or asks the queue to stop once
//! what is queued has played. Needs a current OpenAL context.
class MusicStream
{
public:
    typedef void (*BufferDone)(void* user, int buffer);

    MusicStream(int sampleRate, int channels, BufferDone callback, void* user);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    //! False when OpenAL gave no source.
    bool isValid() const { return m_Source != 0; }
    int sampleRate() const { return m_SampleRate; }
    int channels() const { return m_Channels; }
    size_t frameBytes() const { return static_cast<size_t>(m_Channels) * 2; }

    //! A new buffer of the capacity; its index, or -1.
    int allocateBuffer(size_t capacity);
    //! Frees a buffer that is not queued.
    void freeBuffer(int buffer);
    uint8_t* bufferData(int buffer) { return m_Buffers[buffer].Data.data(); }
    size_t bufferCapacity(int buffer) const { return m_Buffers[buffer].Data.size(); }
    bool isQueued(int buffer) const { return m_Buffers[buffer].Queued; }

    //! Queues the first bytes of the buffer; 0 or the OpenAL error.
    int enqueue(int buffer, size_t bytes);
    //! Queues the buffer again with the audio it already holds.
    int enqueueAgain(int buffer);

    int start();
    //! Immediately: silent at once, every buffer back unplayed. Otherwise the
    //! queue runs until its queued buffers have played.
    int stop(bool immediate);
    bool isRunning() const { return m_Running; }
    void setVolume(float volume);

    //! The frame's work; see the class comment.
    void update();

private:
    struct SBuffer
    {
        unsigned Name = 0;
        std::vector<uint8_t> Data;
        bool Queued = false;
        bool Live = false;
    };

    int indexOf(unsigned name) const;

    int m_SampleRate;
    int m_Channels;
    BufferDone m_Callback;
    void* m_User;
    unsigned m_Source = 0;
    std::vector<SBuffer> m_Buffers;
    bool m_Running = false;
    bool m_Stopping = false;
};
