#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

//! The decoded audio of one effect file: interleaved PCM as OpenAL takes it
//! (8-bit unsigned or 16-bit signed host order).
struct SSoundData
{
    int SampleRate = 0;
    int Channels = 0;
    int BitsPerChannel = 0;
    std::vector<uint8_t> Bytes;
};

//! Reads effect files through libsndfile. Playable are little-endian
//! linear PCM files of 8 or 16 bits and 1 or 2 channels; the audio may hold
//! at most MaxBytes. Answers 0, or the sound engine's status: 3 no path,
//! 4 not playable, SoundFile::OpenError or SoundFile::ReadError.
class SoundFile
{
public:
    static constexpr int OpenError = -43;
    static constexpr int ReadError = -39;
    static constexpr size_t MaxBytes = 32u << 20;

    static int decode(const char* path, SSoundData& out);
    static int decodeMemory(const uint8_t* bytes, size_t size, SSoundData& out);
};
