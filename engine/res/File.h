#pragma once

#include "engine/vizTypes.h"

namespace viz
{
namespace res
{

class FileReader;

//! The loaded image of a resource file ("BRES"): a header, a table naming
//! every pointer slot, and records that refer to each other through those
//! slots. Slots keep 32-bit offsets: loading turns each listed slot's file
//! offset into an offset into the image, so records are read in place
//! through bounds-checked views (Record) and nothing is copied out.
class File
{
public:
    //! Results of Init with a reader.
    enum E_INIT_RESULT
    {
        EIR_OK = 0,
        EIR_BAD_MAGIC = 1,
        EIR_MALFORMED = 2
    };

    static constexpr u32 HeaderSize = 32;
    static constexpr u32 RootSlot = 28;
    static constexpr u16 RelocatedFlag = 0x8000;

    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    //! Points the object at an image in memory that it does not own. With
    //! a table, the image lacks it (it was read apart) and table holds the
    //! header's count of entries; without, the table lies in the image.
    void setImage(u8* image, u32 size, const u32* table = nullptr);

    //! Relocates the image given to setImage: 0 on success (also when it
    //! was relocated before), -1 for a wrong magic, -2 for a container
    //! that does not hold together.
    s32 Init();
    //! Reads a whole file into a new image without its table and
    //! relocates it: an E_INIT_RESULT. The loaded flag tells success.
    s32 Init(FileReader* reader);

    u8* getImage() const { return Image; }
    u32 getSize() const { return Size; }
    bool isLoaded() const { return Loaded; }
    //! Image offset of the root record, 0 when the image has none.
    u32 getRootOffset() const;

private:
    void release();
    s32 relocate();

    u8* Image;
    u32 Size;
    const u32* Table;
    bool OwnsImage;
    bool Loaded;
};

} // namespace res
} // namespace viz
