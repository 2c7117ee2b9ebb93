/*
 * Turns an effect file, read from a path or from a block of memory, into raw interleaved PCM
 * through libsndfile. Both entry points open a handle, pass it to one shared check-and-read
 * routine and close it whatever that answers. For memory, libsndfile works through callbacks that
 * move a cursor over the caller's bytes, which are not copied first.
 */
#include "game/sound/SoundFile.h"

#include <sndfile.h>

#include <cstring>

namespace
{

struct SMemory
{
    const uint8_t* Bytes;
    sf_count_t Size;
    sf_count_t At;
};

sf_count_t memoryLength(void* user)
{
    return static_cast<SMemory*>(user)->Size;
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user)
{
    SMemory* m = static_cast<SMemory*>(user);
    sf_count_t at = whence == SEEK_SET   ? offset
                    : whence == SEEK_CUR ? m->At + offset
                                         : m->Size + offset;
    // Clamping keeps At within 0 and Size, so the subtraction in memoryRead never goes negative.
    if (at < 0)
        at = 0;
    if (at > m->Size)
        at = m->Size;
    m->At = at;
    return at;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* user)
{
    SMemory* m = static_cast<SMemory*>(user);
    // A read past the end is cut short: with Size 100 and At 90, asking for 20 gives 10.
    if (count > m->Size - m->At)
        count = m->Size - m->At;
    if (count > 0)
        std::memcpy(out, m->Bytes + m->At, static_cast<size_t>(count));
    m->At += count;
    return count;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t memoryTell(void* user)
{
    return static_cast<SMemory*>(user)->At;
}

int readOpened(SNDFILE* file, const SF_INFO& info, SSoundData& out)
{
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    int bits = 0;
    if (subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_S8)
        bits = 8;
    else if (subtype == SF_FORMAT_PCM_16)
        bits = 16;
    // sf_read_raw does no byte swapping, so 16-bit samples not in host order are refused below;
    // 8-bit ones have no order.
    const bool bigEndian = sf_command(file, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE;
    if (bits == 0 || (bits == 16 && bigEndian) || info.channels < 1 || info.channels > 2 ||
        info.samplerate <= 0 || info.frames < 0)
        return 4;
    const size_t frameBytes = static_cast<size_t>(info.channels) * (bits / 8);
    // Dividing the limit avoids overflow in the product: 16-bit stereo has 4-byte frames, so at
    // most 8388608 frames pass.
    if (static_cast<unsigned long long>(info.frames) > SoundFile::MaxBytes / frameBytes)
        return 4;
    out.SampleRate = info.samplerate;
    out.Channels = info.channels;
    out.BitsPerChannel = bits;
    out.Bytes.resize(static_cast<size_t>(info.frames) * frameBytes);
    const sf_count_t got =
        sf_read_raw(file, out.Bytes.data(), static_cast<sf_count_t>(out.Bytes.size()));
    if (got < 0 || static_cast<size_t>(got) != out.Bytes.size())
        return SoundFile::ReadError;
    // OpenAL takes 8-bit samples unsigned.
    if (subtype == SF_FORMAT_PCM_S8) {
        // Flipping the top bit moves signed to unsigned: -128 becomes 0, and silence at 0 becomes
        // 128.
        for (uint8_t& b : out.Bytes)
            b ^= 0x80;
    }
    return 0;
}

} // namespace

int SoundFile::decode(const char* path, SSoundData& out)
{
    if (!path || !path[0])
        return 3;
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file)
        return OpenError;
    const int status = readOpened(file, info, out);
    sf_close(file);
    return status;
}

int SoundFile::decodeMemory(const uint8_t* bytes, size_t size, SSoundData& out)
{
    // The cursor and callback table live on this stack frame, so the handle must be closed before
    // returning.
    SMemory memory{bytes, static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file)
        return OpenError;
    const int status = readOpened(file, info, out);
    sf_close(file);
    return status;
}
