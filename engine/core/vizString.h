#pragma once

#include <cstdio>
#include <type_traits>

#include "engine/VizMemory.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace core
{

//! The engine's string. Texts of up to 14 characters live inside the object;
//! longer ones take a heap block of exactly the capacity asked for. Each
//! string owns its text; copies never share it.
template <typename T> class string
{
public:
    string() : Text(InlineBuffer), Allocated(1), Used(1) { InlineBuffer[0] = 0; }

    string(const string<T>& other) : string() { assignText(other.Text, other.Used - 1); }

    //! Converts from the other width (narrow characters widen as signed bytes).
    template <typename B> string(const string<B>& other) : string()
    {
        assignText(other.c_str(), other.size());
    }

    template <typename B> string(const B* text) : string() { *this = text; }

    //! At most length characters of text (fewer when it ends sooner).
    template <typename B> string(const B* text, u32 length) : string()
    {
        if (text)
            assignText(text, boundedLength(text, length));
    }

    //! Decimal digits ("0" for zero).
    explicit string(u32 number) : string() { appendFormatted("%u", number); }
    explicit string(s32 number) : string() { appendFormatted("%d", number); }
    //! Six decimals, as operator+= writes floats.
    explicit string(f64 number) : string() { appendFormatted("%0.6f", number); }

    ~string() { release(Text); }

    string<T>& operator=(const string<T>& other)
    {
        if (this != &other)
            assignText(other.Text, other.Used - 1);
        return *this;
    }

    template <typename B> string<T>& operator=(const string<B>& other)
    {
        assignText(other.c_str(), other.size());
        return *this;
    }

    //! A null text empties the string and keeps its storage; the string's own
    //! text changes nothing.
    template <typename B> string<T>& operator=(const B* text)
    {
        if (!text) {
            Used = 1;
            Text[0] = 0;
            return *this;
        }
        if constexpr (std::is_same<B, T>::value) {
            if (text == Text)
                return *this;
            if (isInside(text)) {
                const string<T> copy(text);
                return *this = copy;
            }
        }
        assignText(text, boundedLength(text, ~0u));
        return *this;
    }

    u32 size() const { return Used - 1; }

    //! Capacity in elements, terminator included.
    u32 allocated_size() const { return Allocated; }

    const T* c_str() const { return Text; }

    T& operator[](u32 index) { return Text[index]; }
    const T& operator[](u32 index) const { return Text[index]; }

    bool operator==(const string<T>& other) const
    {
        if (Used != other.Used)
            return false;
        for (u32 i = 0; i < Used; ++i)
            if (Text[i] != other.Text[i])
                return false;
        return true;
    }

    bool operator==(const T* text) const
    {
        if (!text)
            return false;
        u32 i = 0;
        for (; Text[i] && text[i]; ++i)
            if (Text[i] != text[i])
                return false;
        return Text[i] == text[i];
    }

    bool operator!=(const string<T>& other) const { return !(*this == other); }
    bool operator!=(const T* text) const { return !(*this == text); }

    //! Element-wise order; a prefix sorts before the longer string.
    bool operator<(const string<T>& other) const
    {
        for (u32 i = 0; i < Used && i < other.Used; ++i) {
            if (Text[i] != other.Text[i])
                return Text[i] < other.Text[i];
        }
        return Used < other.Used;
    }

    string<T> operator+(const string<T>& other) const
    {
        string<T> result(*this);
        result.append(other);
        return result;
    }

    string<T> operator+(const T* text) const
    {
        string<T> result(*this);
        result.append(text);
        return result;
    }

    string<T>& operator+=(T c) { return append(c); }
    string<T>& operator+=(const T* text) { return append(text); }
    string<T>& operator+=(const string<T>& other) { return append(other); }
    string<T>& operator+=(u32 number) { return appendFormatted("%u", number); }
    string<T>& operator+=(s32 number) { return appendFormatted("%d", number); }
    string<T>& operator+=(f32 number) { return appendFormatted("%0.6f", static_cast<f64>(number)); }
    string<T>& operator+=(f64 number) { return appendFormatted("%0.6f", number); }

    //! Single characters are often appended in loops, so the capacity grows
    //! by half again instead of by one.
    string<T>& append(T c)
    {
        if (Used + 1 > Allocated && !setCapacity(Used + 1 + Used / 2))
            return *this;
        Text[Used - 1] = c;
        Text[Used] = 0;
        ++Used;
        return *this;
    }

    string<T>& append(const T* text)
    {
        if (text)
            appendText(text, boundedLength(text, ~0u));
        return *this;
    }

    //! At most length characters of text (fewer when it ends sooner).
    string<T>& append(const T* text, u32 length)
    {
        if (text)
            appendText(text, boundedLength(text, length));
        return *this;
    }

    //! Grows the capacity to exactly the new use when it is too small.
    string<T>& append(const string<T>& other)
    {
        appendText(other.Text, other.Used - 1);
        return *this;
    }

    //! Makes the capacity at least count elements, terminator included.
    void reserve(u32 count)
    {
        if (count > Allocated)
            setCapacity(count);
    }

    //! Up to length characters from begin; empty when length is not positive
    //! or begin lies outside the text.
    string<T> subString(s32 begin, s32 length) const
    {
        string<T> result;
        const s64 len = static_cast<s64>(size());
        if (length <= 0 || begin < 0 || begin >= len)
            return result;
        if (static_cast<s64>(begin) + length > len)
            length = static_cast<s32>(len - begin);
        result.assignText(Text + begin, static_cast<u32>(length));
        return result;
    }

    //! Index of the first c, or -1.
    s32 findFirst(T c) const { return findNext(c, 0); }

    //! Index of the first c at or after startPos, or -1.
    s32 findNext(T c, u32 startPos) const
    {
        for (u32 i = startPos; i + 1 < Used; ++i)
            if (Text[i] == c)
                return static_cast<s32>(i);
        return -1;
    }

    //! Index of the last c at or before start (the whole text when start is
    //! negative or past the end), or -1.
    s32 findLast(T c, s32 start = -1) const
    {
        const s32 last = static_cast<s32>(size()) - 1;
        if (start < 0 || start > last)
            start = last;
        for (s32 i = start; i >= 0; --i)
            if (Text[i] == c)
                return i;
        return -1;
    }

    //! Index of the first occurrence of text at or after start, or -1 (also for
    //! a null or empty text).
    s32 find(const T* text, u32 start = 0) const
    {
        if (!text || !*text)
            return -1;
        const u32 len = boundedLength(text, ~0u);
        if (len > size())
            return -1;
        for (u32 i = start; i + len <= size(); ++i) {
            u32 j = 0;
            while (j < len && Text[i + j] == text[j])
                ++j;
            if (j == len)
                return static_cast<s32>(i);
        }
        return -1;
    }

    //! Replaces every toReplace by replaceWith.
    void replace(T toReplace, T replaceWith)
    {
        for (u32 i = 0; i + 1 < Used; ++i)
            if (Text[i] == toReplace)
                Text[i] = replaceWith;
    }

    //! ASCII letters only.
    void make_lower()
    {
        for (u32 i = 0; i + 1 < Used; ++i)
            Text[i] = toLower(Text[i]);
    }

    //! ASCII letters only.
    void make_upper()
    {
        for (u32 i = 0; i + 1 < Used; ++i)
            if (Text[i] >= 'a' && Text[i] <= 'z')
                Text[i] = static_cast<T>(Text[i] - 'a' + 'A');
    }

    //! Equality with ASCII letters compared without case.
    bool equals_ignore_case(const string<T>& other) const
    {
        if (Used != other.Used)
            return false;
        for (u32 i = 0; i < Used; ++i)
            if (toLower(Text[i]) != toLower(other.Text[i]))
                return false;
        return true;
    }

    //! True when the first n characters are equal (or both texts end together
    //! before n).
    bool equalsn(const T* text, u32 n) const
    {
        if (!text)
            return false;
        u32 i = 0;
        for (; i < n && Text[i] && text[i]; ++i)
            if (Text[i] != text[i])
                return false;
        return i == n || Text[i] == text[i];
    }

    bool equalsn(const string<T>& other, u32 n) const { return equalsn(other.Text, n); }

    //! Removes leading and trailing characters found in whitespace.
    string<T>& trim(const string<T>& whitespace = string<T>(" \t\n\r"))
    {
        u32 begin = 0;
        while (begin < size() && whitespace.findFirst(Text[begin]) >= 0)
            ++begin;
        u32 end = size();
        while (end > begin && whitespace.findFirst(Text[end - 1]) >= 0)
            --end;
        if (begin == 0 && end == size())
            return *this;
        return *this = subString(static_cast<s32>(begin), static_cast<s32>(end - begin));
    }

    //! Removes the character at index; nothing happens past the end.
    void erase(u32 index)
    {
        if (index >= size())
            return;
        for (u32 i = index + 1; i < Used; ++i)
            Text[i - 1] = Text[i];
        --Used;
    }

private:
    static const u32 InlineCapacity = 15;

    template <typename B> static T convert(B c)
    {
        // Narrow characters are signed bytes: 0xE9 widens to -23.
        if constexpr (sizeof(B) == 1)
            return static_cast<T>(static_cast<s8>(c));
        else
            return static_cast<T>(c);
    }

    static T toLower(T c) { return (c >= 'A' && c <= 'Z') ? static_cast<T>(c - 'A' + 'a') : c; }

    template <typename B> static u32 boundedLength(const B* text, u32 limit)
    {
        u32 len = 0;
        while (len < limit && text[len])
            ++len;
        return len;
    }

    template <typename B> bool isInside(const B* p) const
    {
        if constexpr (std::is_same<B, T>::value)
            return p >= Text && p < Text + Allocated;
        else
            return false;
    }

    void release(T* block)
    {
        if (block != InlineBuffer)
            delete[] block;
    }

    //! Moves the text to storage of exactly count elements, keeping what
    //! fits. False, with the string unchanged, when no memory is left.
    bool setCapacity(u32 count)
    {
        if (count == 0)
            count = 1;
        T* target = InlineBuffer;
        if (count > InlineCapacity) {
            target = new (EMH_DEFAULT) T[count];
            if (!target)
                return false;
        }
        const u32 keep = Used < count ? Used : count;
        if (target != Text)
            for (u32 i = 0; i < keep; ++i)
                target[i] = Text[i];
        target[keep - 1] = 0;
        release(Text);
        Text = target;
        Allocated = count;
        Used = keep;
        return true;
    }

    //! Replaces the text by len characters of source, which never lies in
    //! this string's storage, with a capacity of exactly len + 1.
    template <typename B> void assignText(const B* source, u32 len)
    {
        const u32 count = len + 1;
        T* target = InlineBuffer;
        if (count > InlineCapacity) {
            target = new (EMH_DEFAULT) T[count];
            if (!target)
                return;
        }
        for (u32 i = 0; i < len; ++i)
            target[i] = convert(source[i]);
        target[len] = 0;
        if (target != Text)
            release(Text);
        Text = target;
        Allocated = count;
        Used = count;
    }

    void appendText(const T* source, u32 len)
    {
        if (len == 0)
            return;
        const u32 newUsed = Used + len;
        if (newUsed > Allocated) {
            // The source may be this string's own text, which is moving.
            const bool own = isInside(source);
            const u32 offset = own ? static_cast<u32>(source - Text) : 0;
            if (!setCapacity(newUsed))
                return;
            if (own)
                source = Text + offset;
        }
        for (u32 i = 0; i < len; ++i)
            Text[Used - 1 + i] = source[i];
        Used = newUsed;
        Text[Used - 1] = 0;
    }

    template <typename N> string<T>& appendFormatted(const char* format, N number)
    {
        // Wide enough for any double printed with six decimals.
        char digits[330];
        const int n = std::snprintf(digits, sizeof(digits), format, number);
        if (n <= 0)
            return *this;
        const u32 len = static_cast<u32>(n) < sizeof(digits) ? static_cast<u32>(n)
                                                             : static_cast<u32>(sizeof(digits) - 1);
        if (Used + len > Allocated && !setCapacity(Used + len))
            return *this;
        for (u32 i = 0; i < len; ++i)
            Text[Used - 1 + i] = convert(digits[i]);
        Used += len;
        Text[Used - 1] = 0;
        return *this;
    }

    T* Text;
    u32 Allocated;
    u32 Used;
    T InlineBuffer[16];
};

typedef string<c8> stringc;
typedef string<wchar_t> stringw;

} // namespace core
} // namespace viz
