#pragma once

#include <cstring>

#include "engine/vizTypes.h"

namespace viz
{
namespace res
{

//! Little-endian words of an image.
inline u32 readU32(const u8* p)
{
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
           static_cast<u32>(p[3]) << 24;
}

inline void writeU32(u8* p, u32 v)
{
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
    p[2] = static_cast<u8>(v >> 16);
    p[3] = static_cast<u8>(v >> 24);
}

//! A view of one record inside a loaded image. Every read is checked
//! against the image's end: a field outside it reads as 0, a pointer slot
//! whose target lies outside, or holds 0, gives a null view, a string
//! without its terminator is null. Views are small values; the image must
//! outlive them.
class Record
{
public:
    Record() : Image(nullptr), ImageSize(0), Offset(0) {}
    //! A null view unless size bytes from offset lie in the image; offset 0
    //! is the header, never a record, and stands for none.
    Record(u8* image, u32 imageSize, u32 offset, u32 size)
        : Image(image), ImageSize(imageSize), Offset(offset)
    {
        if (!image || offset == 0 || offset > imageSize || size > imageSize - offset) {
            Image = nullptr;
            ImageSize = 0;
            Offset = 0;
        }
    }

    bool isNull() const { return Image == nullptr; }
    explicit operator bool() const { return Image != nullptr; }
    u32 offset() const { return Offset; }
    u8* image() const { return Image; }
    u32 imageSize() const { return ImageSize; }
    bool operator==(const Record& other) const
    {
        return Image == other.Image && Offset == other.Offset;
    }
    bool operator!=(const Record& other) const { return !(*this == other); }

    u8 u8At(u32 field) const
    {
        const u8* p = at(field, 1);
        return p ? *p : 0;
    }
    s8 s8At(u32 field) const { return static_cast<s8>(u8At(field)); }
    u16 u16At(u32 field) const
    {
        const u8* p = at(field, 2);
        return p ? static_cast<u16>(p[0] | p[1] << 8) : 0;
    }
    s16 s16At(u32 field) const { return static_cast<s16>(u16At(field)); }
    u32 u32At(u32 field) const
    {
        const u8* p = at(field, 4);
        if (!p)
            return 0;
        return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
               static_cast<u32>(p[3]) << 24;
    }
    s32 s32At(u32 field) const { return static_cast<s32>(u32At(field)); }
    f32 f32At(u32 field) const
    {
        const u32 bits = u32At(field);
        f32 value;
        std::memcpy(&value, &bits, 4);
        return value;
    }

    void setU32(u32 field, u32 value)
    {
        if (u8* p = at(field, 4))
            writeU32(p, value);
    }

    //! The NUL-terminated text the slot at field points to, or null.
    const c8* stringAt(u32 field) const
    {
        const u32 target = u32At(field);
        if (!Image || target == 0 || target >= ImageSize)
            return nullptr;
        const u8* text = Image + target;
        return std::memchr(text, 0, ImageSize - target) ? reinterpret_cast<const c8*>(text)
                                                        : nullptr;
    }

    //! The bytes the slot at field points to when size of them lie in the
    //! image, else null.
    u8* bytesAt(u32 field, u64 size) const
    {
        const u32 target = u32At(field);
        if (!Image || target == 0 || target > ImageSize || size > ImageSize - target)
            return nullptr;
        return Image + target;
    }

    //! The record of type T the slot at field points to.
    template <class T> T recordAt(u32 field) const { return T(Image, ImageSize, u32At(field)); }

    //! The record of type T that starts at field inside this one.
    template <class T> T embeddedAt(u32 field) const
    {
        return Image ? T(Image, ImageSize, Offset + field) : T();
    }

    //! The field's address when width bytes of it lie in the image.
    u8* at(u32 field, u32 width) const
    {
        if (!Image || static_cast<u64>(Offset) + field + width > ImageSize)
            return nullptr;
        return Image + Offset + field;
    }

protected:
    u8* Image;
    u32 ImageSize;
    u32 Offset;
};

//! A record of a fixed size in bytes.
template <u32 N> class TRecord : public Record
{
public:
    static constexpr u32 Size = N;
    TRecord() {}
    TRecord(u8* image, u32 imageSize, u32 offset) : Record(image, imageSize, offset, N) {}
};

//! A 32-bit word of an array of words.
class Word : public TRecord<4>
{
public:
    using TRecord::TRecord;
    u32 get() const { return u32At(0); }
    s32 getSigned() const { return s32At(0); }
    void set(u32 value) { setU32(0, value); }
};

//! A slot pointing at a NUL-terminated text.
class String : public TRecord<4>
{
public:
    using TRecord::TRecord;
    //! The text, or null.
    const c8* c_str() const { return stringAt(0); }
};

//! A list in the image: a signed count followed by a slot pointing at
//! that many records of type T laid one after the other. A count of 0 or
//! less, or an array that does not fit in the image, is empty.
template <class T> class vector
{
public:
    vector() : Image(nullptr), ImageSize(0), Offset(0), Count(0) {}
    //! The list whose count is at field of the record and whose slot follows.
    vector(const Record& owner, u32 field) : vector()
    {
        const s32 count = owner.s32At(field);
        if (count <= 0 || !owner.bytesAt(field + 4, static_cast<u64>(count) * T::Size))
            return;
        Image = owner.image();
        ImageSize = owner.imageSize();
        Offset = owner.u32At(field + 4);
        Count = count;
    }
    //! count records at the slot at field, the count held elsewhere.
    vector(const Record& owner, u32 field, s32 count) : vector()
    {
        if (count <= 0 || !owner.bytesAt(field, static_cast<u64>(count) * T::Size))
            return;
        Image = owner.image();
        ImageSize = owner.imageSize();
        Offset = owner.u32At(field);
        Count = count;
    }

    s32 size() const { return Count; }
    bool empty() const { return Count == 0; }
    //! Element i, or a null view outside the list.
    T operator[](s32 i) const
    {
        if (i < 0 || i >= Count)
            return T();
        return T(Image, ImageSize, Offset + static_cast<u32>(i) * T::Size);
    }
    //! The position of a record in the list, or -1 when it is not an element.
    s32 indexOf(const Record& element) const
    {
        if (element.image() != Image || !Image || element.offset() < Offset)
            return -1;
        const u32 delta = element.offset() - Offset;
        if (delta % T::Size != 0 || delta / T::Size >= static_cast<u32>(Count))
            return -1;
        return static_cast<s32>(delta / T::Size);
    }
    //! Image offset of the first element, 0 when empty.
    u32 offset() const { return Offset; }

private:
    u8* Image;
    u32 ImageSize;
    u32 Offset;
    s32 Count;
};

} // namespace res
} // namespace viz
