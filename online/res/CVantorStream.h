#pragma once

namespace vantor
{

//! A byte stream every loader of the section reads through. The typed reads
//! and writes move 1, 2 or 4 bytes in the named byte order through Read and
//! Write; the signed reads extend the sign, and bytes missing at the end read
//! as 0.
class CVantorStream
{
public:
    virtual ~CVantorStream() {}

    virtual int GetLength() = 0;
    virtual int GetPosition() = 0;
    virtual bool SetPosition(int position) = 0;
    virtual bool Skip(int count) = 0;
    virtual bool IsReadOnly() = 0;
    //! Reads up to count bytes; answers how many.
    virtual int Read(void* buffer, int count) = 0;
    //! The next count bytes where the stream holds them in memory, the
    //! position moved past them; null, without moving, where it does not.
    virtual const unsigned char* ReadInPlace(int) { return nullptr; }
    virtual signed char ReadByte();
    virtual unsigned char ReadUByte();
    virtual short ReadShortLE();
    virtual unsigned short ReadUShortLE();
    virtual int ReadIntLE();
    virtual unsigned ReadUIntLE();
    virtual short ReadShortBE();
    virtual unsigned short ReadUShortBE();
    virtual int ReadIntBE();
    virtual unsigned ReadUIntBE();
    //! Writes up to count bytes; answers how many.
    virtual int Write(const void* data, int count) = 0;
    virtual bool WriteByte(signed char value);
    virtual bool WriteShortLE(short value);
    virtual bool WriteIntLE(int value);
    virtual bool WriteShortBE(short value);
    virtual bool WriteIntBE(int value);
    virtual void Close() = 0;

private:
    //! The next count (1 to 4) bytes, zero-filled past the end.
    void readBytes(unsigned char* out, int count);
    unsigned readLE(int count);
    unsigned readBE(int count);
    bool writeLE(unsigned value, int count);
    bool writeBE(unsigned value, int count);
};

} // namespace vantor
