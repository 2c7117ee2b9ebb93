#pragma once

#include <vector>

namespace vantor
{

class CVantorFileStream;

//! Lower-cases an ASCII text in place.
char* strlwr(char* text);

//! One entry of an archive's record table: the hash of the resource's name
//! and the record's offset from the start of the file.
struct SVantorResRecord
{
    unsigned hash;
    int offset;
};

//! A ".pak" archive of the section: a count, a storage mode (0 stored, 1 zlib)
//! and a table of count + 1 entries sorted by name hash, the last one giving
//! the end of the last record. A record is its unpacked size (4 bytes) and
//! its data. Records whose offsets do not increase inside the file, whose
//! unpacked size is over kMaxRecordSize, or of an archive in another mode,
//! are missing.
class CVantorResFile
{
public:
    static constexpr unsigned kMaxRecordSize = 16u << 20;

    CVantorResFile() = default;
    virtual ~CVantorResFile();
    CVantorResFile(const CVantorResFile&) = delete;
    CVantorResFile& operator=(const CVantorResFile&) = delete;

    //! Opens an archive of the resource folder; false when it cannot be
    //! opened, its count is negative or it is shorter than its table.
    bool Open(const char* name);
    void Close();
    //! The entry of a name, or null.
    const SVantorResRecord* FindRecord(const char* name);
    //! The unpacked size of a record FindRecord gave.
    unsigned GetRecordSize(const SVantorResRecord* entry);
    //! Fills the destination with the record (zeros where the data fall
    //! short); always 0.
    int ReadRecord(const SVantorResRecord* entry, void* destination, int size);
    //! The same, telling how many bytes from the destination's start it
    //! wrote (the record and those zeros); the rest is left as it was.
    int ReadRecord(const SVantorResRecord* entry, void* destination, int size, unsigned& written);
    //! The packed bytes of a record of a zlib archive, for inflating as they
    //! are read; false for a stored archive or where they cannot be read.
    bool ReadPacked(const SVantorResRecord* entry, std::vector<unsigned char>& packed);

    //! The name's hash: lower-cased, '/' counted as '\\', hash × 31 + c over
    //! the characters as signed bytes. False for a name over 127 characters.
    static bool HashName(const char* name, unsigned& hash);

    int m_iCount = 0;
    SVantorResRecord* m_pTable = nullptr;
    CVantorFileStream* m_pStream = nullptr;
    int m_iMode = 0;

private:
    //! Where the record's data begin and end, when the entry is a sound one.
    bool recordSpan(const SVantorResRecord* entry, long& begin, long& end) const;

    long m_lLength = 0;
};

} // namespace vantor
