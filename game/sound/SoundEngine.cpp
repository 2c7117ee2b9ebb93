/*
 * Plays sound effects and background music through OpenAL. One object owns the device, the context
 * and the loaded effects; a second, the track manager, owns the music files and the stream they
 * feed. Effects are decoded whole and then started by id, while music is read in pieces: the frame
 * update drives the stream, whose callback refills each played buffer from the current track and
 * moves on to the next at its end. Everything that holds OpenAL names needs the context, so the
 * music is destroyed first, then the effects, then context and device. Most calls answer 0 for
 * success and another code for failure.
 */
#include "game/sound/SoundEngine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/sound/MusicStream.h"
#include "game/sound/SoundFile.h"

namespace
{

const float gMasterVolumeGain = 1.0f;

SoundDeviceOpener DeviceOpener = nullptr;
// Name and value pairs without the closing 0, which createOpenAL appends.
std::vector<ALCint> DeviceAttributes;

// One loaded effect; its id is its source's name. Attack and decay parts
// are never loaded, so a looping effect is its main buffer alone.
struct SoundEngineEffect
{
    ALuint Source = 0;
    // Holds the samples of one-shot effects as well as of looping ones.
    ALuint LoopBuffer = 0;
    SSoundData Data;
    std::string Path;
    std::string AttackPath;
    std::string DecayPath;
    bool Looping = false;

    // The source goes before the buffer, because OpenAL refuses to delete a buffer still attached
    // to a source. The context must still be current.
    ~SoundEngineEffect()
    {
        if (Source) {
            alSourceStop(Source);
            alSourcei(Source, AL_BUFFER, 0);
            alDeleteSources(1, &Source);
        }
        if (LoopBuffer)
            alDeleteBuffers(1, &LoopBuffer);
    }

    // Decodes the file and uploads it. The source must exist already, because a one-shot gets its
    // buffer attached here, once for all its starts.
    int load()
    {
        const int status = SoundFile::decode(Path.c_str(), Data);
        if (status == 4) {
            gameLog("%s-%s: %d\n", "Error loading looping file info", Path.c_str(), status);
            return status;
        }
        if (status == SoundFile::ReadError) {
            gameLog("%s-%s: %d\n", "Error reading file data", Path.c_str(), status);
            return status;
        }
        if (status != 0) {
            gameLog("%s-%s: %d\n", "Error opening file", Path.c_str(), status);
            return status;
        }
        const ALenum format =
            Data.Channels == 1
                ? (Data.BitsPerChannel == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                : (Data.BitsPerChannel == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
        alGetError();
        alGenBuffers(1, &LoopBuffer);
        ALenum error = alGetError();
        if (error != AL_NO_ERROR) {
            LoopBuffer = 0;
            return error;
        }
        alBufferData(LoopBuffer, format, Data.Bytes.data(), static_cast<ALsizei>(Data.Bytes.size()),
                     Data.SampleRate);
        error = alGetError();
        if (error == AL_NO_ERROR && !Looping)
            alSourcei(Source, AL_BUFFER, static_cast<ALint>(LoopBuffer));
        return error == AL_NO_ERROR ? alGetError() : error;
    }

    // Stops the source first, so an effect that is still sounding starts again from its beginning.
    // OpenAL also accepts a change of the attached buffer only on a source that is not playing or
    // paused.
    int start()
    {
        alGetError();
        alSourceStop(Source);
        ALenum error = alGetError();
        if (error != AL_NO_ERROR) {
            gameLog("Error stopping source\n");
            return error;
        }
        if (!Looping) {
            alSourcePlay(Source);
            return alGetError();
        }
        // The main buffer is queued anew at each start and loops until stopped.
        alSourcei(Source, AL_BUFFER, 0);
        // The queue was just emptied by detaching; without that, every start would add another
        // copy of the buffer to it.
        alSourcei(Source, AL_LOOPING, AL_FALSE);
        alSourceQueueBuffers(Source, 1, &LoopBuffer);
        error = alGetError();
        if (error != AL_NO_ERROR) {
            gameLog("Error queueing looping buffer\n");
            return error;
        }
        alSourcePlay(Source);
        alSourcei(Source, AL_LOOPING, AL_TRUE);
        error = alGetError();
        if (error != AL_NO_ERROR)
            gameLog("Error starting effect playback\n");
        return error;
    }
};

struct SOpenALObject
{
    float MixerOutputRate = 0;
    float Gain = 1.0f;
    ALCcontext* Context = nullptr;
    ALCdevice* Device = nullptr;
    std::multimap<ALuint, std::unique_ptr<SoundEngineEffect>> Effects;

    ~SOpenALObject()
    {
        // Effects delete their sources and buffers in their destructors, which must happen while
        // the context is current; the device can be closed only after its context is gone.
        Effects.clear();
        if (Context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(Context);
        }
        if (Device)
            alcCloseDevice(Device);
    }
};

// One music track.
struct BG_FileInfo
{
    std::string Path;
    SNDFILE* File = nullptr;
    SF_INFO Format;
    // Size in bytes once decoded to 16-bit samples, whatever the file's own format: 60000 stereo
    // frames make 60000 * 2 * 2 = 240000.
    unsigned long long DataSize = 0;
    // The whole track goes into a single buffer instead of being streamed through three.
    bool LoadAtOnce = false;
    // For such a track, that its data has been queued; the next refill then means the track has
    // ended.
    bool DataInQueue = false;

    ~BG_FileInfo() { close(); }
    // Format and DataSize stay readable after closing.
    void close()
    {
        if (File)
            sf_close(File);
        File = nullptr;
    }
    bool open()
    {
        if (File)
            return true;
        // libsndfile expects a cleared format structure when it opens a file for reading.
        std::memset(&Format, 0, sizeof(Format));
        File = sf_open(Path.c_str(), SFM_READ, &Format);
        if (!File)
            return false;
        DataSize = static_cast<unsigned long long>(Format.frames) * Format.channels * 2;
        return true;
    }
};

struct BackgroundTrackMgr
{
    std::unique_ptr<MusicStream> Queue;
    std::vector<int> RetiredBuffers;
    // Position in the current track, in frames; the next read starts there.
    long long CurrentPacket = 0;
    size_t BufferSize = 0;
    // Frames read for each refill of a streamed track.
    size_t PacketsPerRead = 0;
    std::vector<std::unique_ptr<BG_FileInfo>> Tracks;
    size_t CurrentTrack = 0;
    // Kept here as well as on the stream, so that a replacement stream gets the same volume.
    float Volume = 1.0f;
    bool StopAtEnd = false;
    // The next track has another sample rate or channel count, so the stream must be replaced once
    // it has played out.
    bool MakeNewQueue = false;
    bool Loop = false;

    static void QueueCallback(void* user, int buffer);
    void fill(int buffer, bool mayWrap);
    void endOfData(int buffer, bool mayWrap);
    int setUpQueue();
    void QueueStoppedProc();
};

std::unique_ptr<SOpenALObject> sOpenALObject;
std::unique_ptr<BackgroundTrackMgr> sBackgroundTrackMgr;
int g_iIsOtherAudioPlaying = 0;

//! A handler that drops ALSA's error lines.
void dropAlsaError(const char*, int, const char*, int, const char*, ...)
{}

//! The failure's line logged, or kept in why when one is given.
void failed(const char* line, const char** why)
{
    if (why)
        *why = line;
    else
        gameLog("%s\n", line);
}

// Opens the device, then the context, and makes it current. Each failure drops the half-built
// object, so a non-null sOpenALObject means a working engine.
int createOpenAL(float mixerOutputRate, const char** why = nullptr)
{
    sOpenALObject.reset(new SOpenALObject);
    sOpenALObject->MixerOutputRate = mixerOutputRate;
    ALCdevice* device = DeviceOpener ? DeviceOpener() : alcOpenDevice(nullptr);
    if (!device) {
        failed("Error opening output device", why);
        sOpenALObject.reset();
        return 5;
    }
    sOpenALObject->Device = device;
    std::vector<ALCint> attributes;
    // A rate of 0 leaves the choice to OpenAL. With 44100 the list begins with ALC_FREQUENCY,
    // 44100, then come the extra pairs and the closing 0.
    if (mixerOutputRate != 0) {
        attributes.push_back(ALC_FREQUENCY);
        attributes.push_back(static_cast<ALCint>(mixerOutputRate));
    }
    attributes.insert(attributes.end(), DeviceAttributes.begin(), DeviceAttributes.end());
    attributes.push_back(0);
    ALCcontext* context = alcCreateContext(device, attributes.data());
    if (!context) {
        failed("Error creating OpenAL context", why);
        // Read before the reset, which closes the device. When the device reports no error the
        // answer is -1, so a failure never looks like success.
        const int error = alcGetError(device);
        sOpenALObject.reset();
        return error ? error : -1;
    }
    sOpenALObject->Context = context;
    if (!alcMakeContextCurrent(context)) {
        failed("Error setting current OpenAL context", why);
        const int error = alcGetError(device);
        sOpenALObject.reset();
        return error ? error : -1;
    }
    return 0;
}

//! The effect of the id, or null with the status: 1 no engine, 2 no such effect.
SoundEngineEffect* lookUp(unsigned int id, int& status)
{
    SoundEngineEffect* effect = nullptr;
    if (!sOpenALObject) {
        status = 1;
    } else {
        auto found = sOpenALObject->Effects.find(id);
        effect = found == sOpenALObject->Effects.end() ? nullptr : found->second.get();
        status = effect ? 0 : 2;
    }
    return effect;
}

SoundEngineEffect* findEffect(unsigned int id)
{
    int status = 0;
    return lookUp(id, status);
}

int loadEffect(const char* path, bool looping, const char* attack, const char* decay,
               unsigned int* effectId)
{
    // The first load brings the engine up by itself when nobody has initialized it.
    if (!sOpenALObject) {
        const int status = createOpenAL(0);
        if (status != 0)
            return status;
    }
    if (!path || !path[0])
        return 3;
    // Until it is stored at the end, the local pointer owns the effect, so each early return frees
    // its source and buffer.
    std::unique_ptr<SoundEngineEffect> effect(new SoundEngineEffect);
    effect->Path = path;
    effect->AttackPath = attack ? attack : "";
    effect->DecayPath = decay ? decay : "";
    effect->Looping = looping;
    alGetError();
    alGenSources(1, &effect->Source);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        effect->Source = 0;
        return error;
    }
    const int status = effect->load();
    if (status != 0)
        return status;
    // Taken before the effect is moved into the map. The caller's id is written only on success.
    const ALuint id = effect->Source;
    if (effectId)
        *effectId = id;
    sOpenALObject->Effects.emplace(id, std::move(effect));
    return 0;
}

void destroyMusic()
{
    sBackgroundTrackMgr.reset();
}

// Music

void BackgroundTrackMgr::QueueCallback(void* user, int buffer)
{
    static_cast<BackgroundTrackMgr*>(user)->fill(buffer, true);
}

// Refills one buffer with the next piece of the current track and queues it. With nothing left to
// read it goes to endOfData, which may call back here once for the next track.
void BackgroundTrackMgr::fill(int buffer, bool mayWrap)
{
    for (size_t i = 0; i < RetiredBuffers.size(); ++i) {
        if (RetiredBuffers[i] == buffer) {
            Queue->freeBuffer(buffer);
            RetiredBuffers.erase(RetiredBuffers.begin() + static_cast<long>(i));
            return;
        }
    }
    if (CurrentTrack >= Tracks.size())
        return;
    BG_FileInfo& track = *Tracks[CurrentTrack];
    if (track.LoadAtOnce && track.DataInQueue) {
        // A single looping track that fits one buffer is queued again without decoding or
        // uploading it anew.
        if (Tracks.size() == 1 && !StopAtEnd && Loop) {
            Queue->enqueueAgain(buffer);
            return;
        }
        endOfData(buffer, mayWrap);
        return;
    }
    const size_t frameBytes = Queue->frameBytes();
    const size_t frames =
        track.LoadAtOnce ? Queue->bufferCapacity(buffer) / frameBytes : PacketsPerRead;
    sf_count_t got = 0;
    if (track.File) {
        // Seeking each time makes CurrentPacket alone decide what is read, so setting it to 0
        // rewinds the track.
        sf_seek(track.File, CurrentPacket, SEEK_SET);
        got = sf_readf_short(track.File, reinterpret_cast<short*>(Queue->bufferData(buffer)),
                             static_cast<sf_count_t>(frames));
    }
    // A short last read is queued as it is, and the end shows only at the following refill. With
    // 16384 frames a read, a track of 60000 frames gives 16384 three times, then 10848, then 0.
    if (got > 0) {
        if (Queue->enqueue(buffer, static_cast<size_t>(got) * frameBytes) != 0)
            gameLog("Error enqueuing new buffer\n");
        if (track.LoadAtOnce)
            track.DataInQueue = true;
        CurrentPacket += got;
        return;
    }
    endOfData(buffer, mayWrap);
}

// Chooses what follows the end of a track: the next one, the first again when looping, or a stop
// after the queued audio. mayWrap is false on the second round for the same buffer, so tracks
// without any audio end in a stop instead of an endless recursion.
void BackgroundTrackMgr::endOfData(int buffer, bool mayWrap)
{
    CurrentPacket = 0;
    // Lets a track held in one buffer be read again when its turn comes round.
    Tracks[CurrentTrack]->DataInQueue = false;
    size_t next = CurrentTrack + 1;
    if (next >= Tracks.size()) {
        if (StopAtEnd || !Loop) {
            Queue->stop(false);
            return;
        }
        next = 0;
    }
    BG_FileInfo& track = *Tracks[next];
    // A single looping track comes back to itself and keeps its file open; otherwise only the
    // current track's file is needed.
    if (next != CurrentTrack) {
        Tracks[CurrentTrack]->close();
        if (!track.open()) {
            gameLog("Error opening file\n");
            Queue->stop(false);
            return;
        }
    }
    CurrentTrack = next;
    // A stream's rate and channel count are fixed when it is made. Going from 44100 Hz stereo to
    // 22050 Hz mono, the old stream plays out what it holds, and the frame update then builds a
    // new one for CurrentTrack, which already names the next track.
    if (track.Format.samplerate != Queue->sampleRate() ||
        track.Format.channels != Queue->channels()) {
        MakeNewQueue = true;
        Queue->stop(false);
        return;
    }
    // The buffer that came back carries on with the next track's first packets.
    if (mayWrap)
        fill(buffer, false);
    else
        Queue->stop(false);
}

// Builds the stream for the current track, sizes its buffers and fills them, but does not start
// it. The track's file must be open, since its format decides the sizes.
int BackgroundTrackMgr::setUpQueue()
{
    BG_FileInfo& track = *Tracks[CurrentTrack];
    Queue.reset(
        new MusicStream(track.Format.samplerate, track.Format.channels, QueueCallback, this));
    if (!Queue->isValid()) {
        gameLog("Error setting up queue\n");
        Queue.reset();
        return -1;
    }
    MakeNewQueue = false;
    Queue->setVolume(Volume * gMasterVolumeGain);
    RetiredBuffers.clear();
    CurrentPacket = 0;

    const size_t frameBytes = Queue->frameBytes();
    // Half a second of audio, held between 16384 and 65536 bytes. Stereo at 44100 Hz gives 88200,
    // cut to 65536; mono at 22050 Hz gives 22050 and stays; mono at 8000 Hz gives 8000, raised to
    // 16384.
    size_t size = static_cast<size_t>(frameBytes * track.Format.samplerate * 0.5);
    if (size > 0x10000 && size > frameBytes)
        size = 0x10000;
    if (size < 0x4000)
        size = 0x4000;
    BufferSize = size;
    PacketsPerRead = size / frameBytes;

    int count = 3;
    // A track too short to fill three buffers goes whole into one. With 65536-byte buffers that
    // means under 196608 bytes. So the three first fills of a streamed track do not reach its end,
    // where a track not yet set to loop would ask the stream to stop.
    if (track.LoadAtOnce || track.DataSize < 3 * size) {
        track.LoadAtOnce = true;
        count = 1;
        size = static_cast<size_t>(track.DataSize);
        // An empty track still gets a buffer of one frame; the fill then finds nothing to read and
        // goes to the end of the data.
        if (size == 0)
            size = frameBytes;
    }
    for (int i = 0; i < count; ++i) {
        const int buffer = Queue->allocateBuffer(size);
        if (buffer < 0) {
            gameLog("Error allocating buffer for queue\n");
            return -1;
        }
        // Filled before the start, so that the stream has audio queued when it begins.
        fill(buffer, true);
    }
    return 0;
}

void BackgroundTrackMgr::QueueStoppedProc()
{
    // Acts only when the old stream has finished and a change of format asked for a new one; a
    // plain end of the music leaves the stream stopped.
    if (Queue && !Queue->isRunning() && MakeNewQueue) {
        Queue.reset();
        if (setUpQueue() != 0) {
            gameLog("Error setting up new queue\n");
            return;
        }
        if (Queue->start() != 0)
            gameLog("Error starting queue\n");
    }
}

} // namespace

// Takes effect when the engine is next created. The pairs are copied up to the first name that is
// 0, so the caller's array need not live on; a null array means no extra attributes.
void SoundEngine_SetDeviceOpener(SoundDeviceOpener opener, const int* contextAttributes)
{
    DeviceOpener = opener;
    DeviceAttributes.clear();
    for (const int* a = contextAttributes; a && a[0]; a += 2) {
        DeviceAttributes.push_back(a[0]);
        DeviceAttributes.push_back(a[1]);
    }
}

bool SoundEngine_IsInitialized()
{
    return sOpenALObject != nullptr;
}

namespace
{

// Starts afresh: music and engine are dropped first, and every effect id handed out before becomes
// invalid. The track manager is made only on success, and can then hold a volume before any track
// is loaded.
int initialize(float mixerOutputRate, const char** why)
{
    destroyMusic();
    sOpenALObject.reset();
    const int status = createOpenAL(mixerOutputRate, why);
    if (status == 0)
        sBackgroundTrackMgr.reset(new BackgroundTrackMgr);
    return status;
}

} // namespace

int SoundEngine_Initialize(float mixerOutputRate)
{
    return initialize(mixerOutputRate, nullptr);
}

void SoundEngine_QuietAudioLibraries()
{
    // The last argument keeps a value the environment already has.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    static bool alsaQuiet = false;
    if (alsaQuiet)
        return;
    alsaQuiet = true;
    // Kept loaded: the handler is ALSA's for the rest of the process.
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(dropAlsaError);
    }
}

// Does the same as SoundEngine_Initialize and leaves the engine running on success, but hands the
// failure's line to the caller instead of logging it. After a success the line is null.
int SoundEngine_Probe(float mixerOutputRate, const char** why)
{
    const char* line = nullptr;
    const int status = initialize(mixerOutputRate, &line);
    if (why)
        *why = line;
    return status;
}

int SoundEngine_Teardown()
{
    // The stream deletes its source and buffers through OpenAL, so it goes while the context is
    // still there.
    destroyMusic();
    sOpenALObject.reset();
    return 0;
}

int SoundEngine_InitAudioSession(AudioSession::InterruptionListener listener, void* client)
{
    int status = AudioSession::initialize(listener, client);
    // Without a listener a failed initialize is passed over, and the category and activation are
    // still tried.
    if (status != 0 && listener) {
        gameLog("Error initializing audio session! %d\n", status);
        return status;
    }
    status = AudioSession::setCategory(IsFW2() ? AudioSession::SoloAmbientSound
                                               : AudioSession::AmbientSound);
    if (status != 0) {
        gameLog("Error setting audio session category! %d\n", status);
        return status;
    }
    status = AudioSession::setActive(true);
    if (status != 0)
        gameLog("Error setting audio session active! %d\n", status);
    return status;
}

int SoundEngine_IsOtherAudioPlaying_3()
{
    int playing = 0;
    // An unreadable state becomes -1, apart from a plain 0 for no other audio.
    return AudioSession::getOtherAudioPlaying(playing) == 0 ? playing : -1;
}

// Smooths the reading over several calls. A reading of 1 sets the counter to 0 and any other
// raises it, so the answer turns false only at the 30th such call in a row. The counter begins at
// 0, so the first 29 calls of a run answer true even in silence. The cap of 40 keeps it from
// growing on.
bool SoundEngine_IsOtherAudioPlaying()
{
    const int playing = SoundEngine_IsOtherAudioPlaying_3();
    if (playing == 1)
        g_iIsOtherAudioPlaying = 0;
    else if (g_iIsOtherAudioPlaying < 40)
        ++g_iIsOtherAudioPlaying;
    return g_iIsOtherAudioPlaying < 30;
}

// Effects

int SoundEngine_LoadEffect(const char* path, unsigned int* effectId)
{
    return loadEffect(path, false, nullptr, nullptr, effectId);
}

int SoundEngine_LoadLoopingEffect(const char* path, const char* attackPath, const char* decayPath,
                                  unsigned int* effectId)
{
    return loadEffect(path, true, attackPath, decayPath, effectId);
}

int SoundEngine_UnloadEffect(unsigned int effectId)
{
    // Unloading without an engine, or with an id that is not loaded, counts as done.
    if (!sOpenALObject)
        return 0;
    auto found = sOpenALObject->Effects.find(effectId);
    if (found != sOpenALObject->Effects.end())
        sOpenALObject->Effects.erase(found);
    return 0;
}

int SoundEngine_StartEffect(unsigned int effectId)
{
    int status = 0;
    SoundEngineEffect* effect = lookUp(effectId, status);
    return effect ? effect->start() : status;
}

int SoundEngine_StopEffect(unsigned int effectId, bool)
{
    int status = 0;
    SoundEngineEffect* effect = lookUp(effectId, status);
    if (!effect)
        return status;
    // No decay part is ever loaded: effects stop at once.
    alGetError();
    alSourceStop(effect->Source);
    return alGetError();
}

int SoundEngine_SetEffectLevel(unsigned int effectId, float level)
{
    int status = 0;
    SoundEngineEffect* effect = lookUp(effectId, status);
    if (!effect)
        return status;
    alGetError();
    alSourcef(effect->Source, AL_GAIN, level * gMasterVolumeGain);
    return alGetError();
}

// Reaches only the effects loaded now and replaces the levels set one by one. An effect loaded
// later begins at OpenAL's full gain until its own level is set. The first error ends the loop,
// leaving the remaining effects as they were.
int SoundEngine_SetEffectsVolume(float volume)
{
    if (!sOpenALObject)
        return 1;
    alGetError();
    for (auto& entry : sOpenALObject->Effects) {
        alSourcef(entry.second->Source, AL_GAIN, volume * gMasterVolumeGain);
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR)
            return error;
    }
    return 0;
}

int SoundEngine_GetEffectState(unsigned int effectId)
{
    SoundEngineEffect* effect = findEffect(effectId);
    // 0 is none of OpenAL's source states, so it cannot be mistaken for stopped or playing.
    if (!effect)
        return 0;
    ALint state = 0;
    alGetSourcei(effect->Source, AL_SOURCE_STATE, &state);
    return state;
}

bool SoundEngine_IsEffectPlaying(unsigned int effectId)
{
    SoundEngineEffect* effect = findEffect(effectId);
    if (!effect)
        return true;
    return SoundEngine_GetEffectState(effectId) == AL_PLAYING;
}

// Music

int SoundEngine_LoadBackgroundMusicTrack(const char* path, bool addToQueue, bool loadAtOnce)
{
    if (!path || !path[0])
        return 3;
    if (!sOpenALObject) {
        const int status = createOpenAL(0);
        if (status != 0)
            return status;
    }
    if (!sBackgroundTrackMgr)
        sBackgroundTrackMgr.reset(new BackgroundTrackMgr);
    BackgroundTrackMgr& mgr = *sBackgroundTrackMgr;

    std::unique_ptr<BG_FileInfo> track(new BG_FileInfo);
    track->Path = path;
    // The file is opened and checked before the old music is touched, so a bad file leaves what is
    // loaded in place.
    if (!track->open()) {
        gameLog("%s: %d\n", "Error getting file data info", SoundFile::OpenError);
        return SoundFile::OpenError;
    }
    // The stream knows only mono and stereo formats, so other channel counts are refused here.
    if (track->Format.channels < 1 || track->Format.channels > 2 || track->Format.samplerate <= 0 ||
        track->Format.frames < 0) {
        gameLog("%s: %d\n", "Error getting file data info", 4);
        return 4;
    }
    track->LoadAtOnce = loadAtOnce;
    if (!addToQueue) {
        mgr.Queue.reset();
        mgr.Tracks.clear();
        mgr.CurrentTrack = 0;
    }
    mgr.Tracks.push_back(std::move(track));
    // The first track gets its stream at once, filled but silent until
    // SoundEngine_StartBackgroundMusic. If that fails the list is emptied again, so no track stays
    // without a stream.
    if (mgr.Tracks.size() == 1) {
        mgr.CurrentTrack = 0;
        if (mgr.setUpQueue() != 0) {
            mgr.Queue.reset();
            mgr.Tracks.clear();
            return -1;
        }
    } else {
        // A track waiting in the list needs no open file; endOfData opens it when its turn comes.
        mgr.Tracks.back()->close();
    }
    gameDebug("play music: %s\n", path);
    return 0;
}

int SoundEngine_UnloadBackgroundMusicTrack()
{
    destroyMusic();
    return 0;
}

int SoundEngine_StartBackgroundMusic(bool loop)
{
    if (!sBackgroundTrackMgr || !sBackgroundTrackMgr->Queue)
        return 1;
    // Set before the start, because the end of the data is judged by it.
    sBackgroundTrackMgr->Loop = loop;
    return sBackgroundTrackMgr->Queue->start();
}

int SoundEngine_StopBackgroundMusic(bool stopAtEnd)
{
    if (!sBackgroundTrackMgr)
        return 1;
    // Only sets a flag, which is looked at when the last track runs out of data; a looping list
    // then ends instead of going round.
    if (stopAtEnd) {
        sBackgroundTrackMgr->StopAtEnd = true;
        return 0;
    }
    return sBackgroundTrackMgr->Queue ? sBackgroundTrackMgr->Queue->stop(true) : 0;
}

int SoundEngine_SetBackgroundMusicVolume(float volume)
{
    if (!sBackgroundTrackMgr)
        return 1;
    // Stored even without a stream, and given to the next one when it is set up.
    sBackgroundTrackMgr->Volume = volume;
    if (sBackgroundTrackMgr->Queue)
        sBackgroundTrackMgr->Queue->setVolume(volume * gMasterVolumeGain);
    return 0;
}

// Stays true while a stream asked to stop still plays out its queued buffers.
bool SoundEngine_IsBackgroundMusicPlaying()
{
    return sBackgroundTrackMgr && sBackgroundTrackMgr->Queue &&
           sBackgroundTrackMgr->Queue->isRunning();
}

void SoundEngine_UpdateBackgroundMusic()
{
    if (!sBackgroundTrackMgr || !sBackgroundTrackMgr->Queue)
        return;
    BackgroundTrackMgr& mgr = *sBackgroundTrackMgr;
    const bool wasRunning = mgr.Queue->isRunning();
    mgr.Queue->update();
    // The stream is replaced here and not in the callback, because the callback runs inside the
    // old stream's update and would destroy the object under it.
    if (wasRunning && !mgr.Queue->isRunning() && mgr.MakeNewQueue)
        mgr.QueueStoppedProc();
}
