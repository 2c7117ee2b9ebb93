/*
 * Builds the typed integer reads and writes on the Read and Write that a concrete stream supplies.
 * Values pass through a four-byte buffer and are put together by shifts, so the results do not
 * depend on the host's byte order. The count given to the private helpers must therefore stay
 * within 1 to 4.
 */
#include "online/res/CVantorStream.h"

namespace vantor
{

void CVantorStream::readBytes(unsigned char* out, int count)
{
    const int read = Read(out, count);
    // A negative result counts as nothing read. Zeroing the tail keeps uninitialised stack bytes
    // out of the value: if a two-byte read gets just 0x34, readLE gives 0x0034 and readBE gives
    // 0x3400.
    for (int i = read < 0 ? 0 : read; i < count; ++i)
        out[i] = 0;
}

unsigned CVantorStream::readLE(int count)
{
    unsigned char bytes[4];
    readBytes(bytes, count);
    unsigned value = 0;
    // Starts from the last byte, which is the highest: 34 12 gives 0x12, then 0x12 << 8 | 0x34 =
    // 0x1234.
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

unsigned CVantorStream::readBE(int count)
{
    unsigned char bytes[4];
    readBytes(bytes, count);
    unsigned value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

bool CVantorStream::writeLE(unsigned value, int count)
{
    unsigned char bytes[4];
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    // A partial write is reported as failure, but nothing here takes back the bytes already
    // written.
    return Write(bytes, count) == count;
}

bool CVantorStream::writeBE(unsigned value, int count)
{
    unsigned char bytes[4];
    // Fills the buffer from its end: for 0x1234 and count 2, 0x34 goes to bytes[1] and 0x12 to
    // bytes[0].
    for (int i = 0; i < count; ++i)
        bytes[count - 1 - i] = static_cast<unsigned char>(value >> (8 * i));
    return Write(bytes, count) == count;
}

signed char CVantorStream::ReadByte()
{
    return static_cast<signed char>(readLE(1));
}

unsigned char CVantorStream::ReadUByte()
{
    return static_cast<unsigned char>(readLE(1));
}

short CVantorStream::ReadShortLE()
{
    // Narrowing to short brings the sign back: 0xFFFE is read as 65534 and becomes -2.
    return static_cast<short>(readLE(2));
}

unsigned short CVantorStream::ReadUShortLE()
{
    return static_cast<unsigned short>(readLE(2));
}

int CVantorStream::ReadIntLE()
{
    return static_cast<int>(readLE(4));
}

unsigned CVantorStream::ReadUIntLE()
{
    return readLE(4);
}

short CVantorStream::ReadShortBE()
{
    return static_cast<short>(readBE(2));
}

unsigned short CVantorStream::ReadUShortBE()
{
    return static_cast<unsigned short>(readBE(2));
}

int CVantorStream::ReadIntBE()
{
    return static_cast<int>(readBE(4));
}

unsigned CVantorStream::ReadUIntBE()
{
    return readBE(4);
}

bool CVantorStream::WriteByte(signed char value)
{
    return writeLE(static_cast<unsigned char>(value), 1);
}

bool CVantorStream::WriteShortLE(short value)
{
    return writeLE(static_cast<unsigned short>(value), 2);
}

bool CVantorStream::WriteIntLE(int value)
{
    return writeLE(static_cast<unsigned>(value), 4);
}

bool CVantorStream::WriteShortBE(short value)
{
    return writeBE(static_cast<unsigned short>(value), 2);
}

bool CVantorStream::WriteIntBE(int value)
{
    return writeBE(static_cast<unsigned>(value), 4);
}

} // namespace vantor
