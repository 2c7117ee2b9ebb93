/*
 * Feeds one OpenAL source from a set of buffers addressed by index. A buffer is allocated, filled
 * through its data pointer and enqueued; update takes it off the source once played and hands its
 * index to the callback, which may enqueue it again. The running and stopping flags are the
 * stream's own state, apart from the source's, because a source also stops by itself when its
 * queue runs dry.
 */
#include "game/sound/MusicStream.h"

#include <AL/al.h>

MusicStream::MusicStream(int sampleRate, int channels, BufferDone callback, void* user)
    : m_SampleRate(sampleRate), m_Channels(channels), m_Callback(callback), m_User(user)
{
    // Clears an older error, so that the check below reports this call alone; the other methods do
    // the same.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() == AL_NO_ERROR)
        m_Source = source;
}

MusicStream::~MusicStream()
{
    if (m_Source) {
        alSourceStop(m_Source);
        // OpenAL does not delete a buffer that is still attached to a source, so the source lets
        // go first.
        alSourcei(m_Source, AL_BUFFER, 0);
        alDeleteSources(1, &m_Source);
    }
    for (SBuffer& buffer : m_Buffers) {
        if (buffer.Live)
            alDeleteBuffers(1, &buffer.Name);
    }
}

int MusicStream::allocateBuffer(size_t capacity)
{
    alGetError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR)
        return -1;
    SBuffer buffer;
    buffer.Name = name;
    buffer.Data.resize(capacity);
    buffer.Live = true;
    // A freed slot is reused and no slot is ever removed, so the indices callers hold stay valid.
    for (size_t i = 0; i < m_Buffers.size(); ++i) {
        if (!m_Buffers[i].Live) {
            m_Buffers[i] = std::move(buffer);
            return static_cast<int>(i);
        }
    }
    m_Buffers.push_back(std::move(buffer));
    return static_cast<int>(m_Buffers.size() - 1);
}

void MusicStream::freeBuffer(int buffer)
{
    SBuffer& b = m_Buffers[buffer];
    if (!b.Live || b.Queued)
        return;
    alDeleteBuffers(1, &b.Name);
    b = SBuffer();
}

int MusicStream::enqueue(int buffer, size_t bytes)
{
    SBuffer& b = m_Buffers[buffer];
    alGetError();
    // OpenAL copies the bytes, so the buffer's own data may be overwritten afterwards.
    alBufferData(b.Name, m_Channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, b.Data.data(),
                 static_cast<ALsizei>(bytes), m_SampleRate);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        return error;
    return enqueueAgain(buffer);
}

int MusicStream::enqueueAgain(int buffer)
{
    SBuffer& b = m_Buffers[buffer];
    alGetError();
    alSourceQueueBuffers(m_Source, 1, &b.Name);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        return error;
    b.Queued = true;
    return 0;
}

int MusicStream::start()
{
    // Set even when nothing is queued; update starts the source once a buffer arrives.
    m_Running = true;
    ALint queued = 0;
    alGetSourcei(m_Source, AL_BUFFERS_QUEUED, &queued);
    alGetError();
    if (queued > 0)
        alSourcePlay(m_Source);
    return alGetError();
}

int MusicStream::stop(bool immediate)
{
    // Only marks the stream; update ends it when the queue is empty.
    if (!immediate) {
        m_Stopping = true;
        return 0;
    }
    alGetError();
    alSourceStop(m_Source);
    alSourcei(m_Source, AL_BUFFER, 0);
    for (SBuffer& b : m_Buffers)
        b.Queued = false;
    m_Running = false;
    m_Stopping = false;
    return alGetError();
}

void MusicStream::setVolume(float volume)
{
    alSourcef(m_Source, AL_GAIN, volume);
}

int MusicStream::indexOf(unsigned name) const
{
    for (size_t i = 0; i < m_Buffers.size(); ++i) {
        if (m_Buffers[i].Live && m_Buffers[i].Name == name)
            return static_cast<int>(i);
    }
    return -1;
}

void MusicStream::update()
{
    if (!m_Running)
        return;
    ALint processed = 0;
    alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint name = 0;
        alSourceUnqueueBuffers(m_Source, 1, &name);
        const int index = indexOf(name);
        if (index < 0)
            continue;
        // Cleared before the callback, which may free the buffer; freeBuffer ignores a queued one.
        m_Buffers[index].Queued = false;
        // A queue asked to stop plays out what it holds and takes nothing new.
        if (m_Callback && m_Running && !m_Stopping)
            m_Callback(m_User, index);
    }
    // The callback may have stopped the stream at once.
    if (!m_Running)
        return;
    ALint queued = 0;
    alGetSourcei(m_Source, AL_BUFFERS_QUEUED, &queued);
    if (queued == 0) {
        if (m_Stopping) {
            alSourceStop(m_Source);
            m_Running = false;
            m_Stopping = false;
        }
        return;
    }
    // A source that ran dry before the refill plays on.
    ALint state = 0;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        alSourcePlay(m_Source);
}
