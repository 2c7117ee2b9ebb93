#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

//! An indexed pack: a 16-bit count N, N 32-bit positions counted from the end
//! of that header, and the N - 1 entries between them, read in increasing
//! order only.
class KivResLib
{
public:
    //! The pack of the file (bundle, then documents); null when it does not
    //! open or its table is malformed.
    static KivResLib* Open(const char* name);
    //! The pack over bytes already read.
    static KivResLib* OpenBytes(std::vector<uint8_t> bytes);
    //! Deletes the pack and clears the reference.
    static void Close(KivResLib*& pack);

    //! Entry index into out; false when it is out of range or before the last
    //! one read.
    bool ReadFile(std::vector<uint8_t>& out, int index);
    int entryCount() const { return int(m_positions.size()) - 1; }

private:
    std::vector<uint8_t> m_bytes;
    std::vector<uint32_t> m_positions;
    int m_next = 0;
};
