#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

namespace swfplayer
{

//! The player's zero-terminated UTF-8 byte string. Up to 14 characters live
//! inside the object; longer texts live in a buffer from SwfAlloc whose
//! capacity is the smallest multiple of 16 above the length. The string
//! caches its case-insensitive hash (-1 while unknown); every change of the
//! characters forgets it and copies carry it along.
class bq_string
{
public:
    bq_string() : m_storage(), m_hash(-1) { m_storage.first = 1; }
    //! A null text gives the empty string.
    bq_string(const char* text);
    bq_string(const bq_string& other) : m_hash(-1)
    {
        if (other.is_heap()) {
            m_storage.first = 1;
            m_storage.local[1] = 0;
            assign(other.c_str(), other.length());
        } else {
            m_storage = other.m_storage;
        }
        m_hash = static_cast<int32_t>(other.get_hash());
        other.m_hash = m_hash;
    }
    ~bq_string()
    {
        if (is_heap())
            free_heap();
    }

    bq_string& operator=(const char* text);
    bq_string& operator=(const bq_string& other)
    {
        if (this == &other)
            return *this;
        if (!is_heap() && !other.is_heap())
            m_storage = other.m_storage;
        else
            assign(other.c_str(), other.length());
        m_hash = static_cast<int32_t>(other.get_hash());
        other.m_hash = m_hash;
        return *this;
    }

    bq_string& operator+=(const char* text);
    bq_string& operator+=(const bq_string& other);

    bool operator==(const bq_string& other) const;
    bool operator!=(const bq_string& other) const { return !(*this == other); }
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }

    //! Bytes before the terminator.
    int length() const { return is_heap() ? m_storage.heap.size - 1 : m_storage.first - 1; }
    //! The length plus the terminator.
    int size() const { return length() + 1; }
    //! Bytes the characters may use, terminator included: 15 inside the
    //! object, the buffer's size otherwise.
    int capacity() const;
    const char* c_str() const { return is_heap() ? m_storage.heap.buffer : m_storage.local + 1; }
    char* data() { return is_heap() ? m_storage.heap.buffer : m_storage.local + 1; }
    char operator[](int i) const { return c_str()[i]; }

    //! Makes the length n, keeping the first characters and writing a
    //! terminator at n; new characters are left for the caller to write. The
    //! cached hash is left alone.
    void resize(int n);

    //! The case-insensitive hash, computed into the cache when unknown.
    uint32_t get_hash() const
    {
        if (m_hash == -1)
            m_hash = static_cast<int32_t>(compute_hash(c_str(), length(), true));
        return static_cast<uint32_t>(m_hash);
    }
    //! The cached hash as it stands: -1 while unknown.
    int32_t get_cached_hash() const { return m_hash; }
    //! True when both texts live inside their objects with equal bytes
    //! there, a copy's usual state; false says nothing.
    bool same_inline_bytes(const bq_string& other) const
    {
        if (is_heap() || other.is_heap())
            return false;
        uint64_t a[2];
        uint64_t b[2];
        std::memcpy(a, &m_storage, sizeof(a));
        std::memcpy(b, &other.m_storage, sizeof(b));
        return a[0] == b[0] && a[1] == b[1];
    }
    //! True when the characters live inside the object, so that the string
    //! may be copied as bytes.
    bool is_inline() const { return !is_heap(); }
    //! Forgets the cached hash; callers that write characters call it.
    void invalidate_hash() { m_hash = -1; }
    //! Exchanges the texts and cached hashes, without copying characters.
    void swap(bq_string& other)
    {
        std::swap(m_storage, other.m_storage);
        std::swap(m_hash, other.m_hash);
    }

    //! Hash of the characters, from the last to the first; case_fold folds
    //! ASCII capitals to small letters.
    static uint32_t compute_hash(const char* text, int length, bool case_fold);

    //! ASCII case-insensitive comparison: negative, 0 or positive.
    static int stricmp(const char* a, const char* b);

    //! UTF-8 characters in the first len bytes of text; a character that
    //! starts before len counts whole, each malformed sequence as one.
    static int utf8_char_count(const char* text, int len);
    //! The code of character n (the first for any n below 0), 0 past the end.
    uint32_t utf8_char_at(int n) const;
    //! Characters from index start up to, not including, index end.
    bq_string utf8_substring(int start, int end) const;
    //! Appends the UTF-8 form of code; code 0 appends nothing.
    void append_wide_char(uint32_t code);
    //! Replaces dest's text with the UTF-8 form of the zero-terminated
    //! 16-bit units, each unit one character.
    static void encode_utf8_from_wchar(bq_string* dest, const uint16_t* units);
    bq_string utf8_to_lower() const;
    bq_string utf8_to_upper() const;

private:
    static const int max_inline_length = 14;
    static const int8_t heap_marker = -1;

    struct heap_form
    {
        int8_t marker;
        int32_t size; // length + 1; the capacity follows from it
        char* buffer;
    };

    union storage
    {
        int8_t first; // inline: length + 1; heap: heap_marker
        char local[16];
        heap_form heap;
    };
    static_assert(sizeof(storage) == 16, "the string's storage is 16 bytes");

    bool is_heap() const { return m_storage.first == heap_marker; }
    static int heap_capacity(int length) { return (length + 16) & ~15; }
    void assign(const char* text, int length);
    void free_heap();
    void append(const char* text, int length);

    storage m_storage;
    mutable int32_t m_hash;
};

//! The key of every name table that ActionScript searches without regard to
//! ASCII case: equal under stricmp, hashed with letters folded.
class bq_stringi : public bq_string
{
public:
    bq_stringi() {}
    bq_stringi(const char* text) : bq_string(text) {}
    bq_stringi(const bq_string& other) : bq_string(other) {}

    bool operator==(const bq_stringi& other) const
    {
        // Identical bytes, the usual case for names, compare equal at once.
        if (same_inline_bytes(other))
            return true;
        const int n = length();
        if (n == other.length()) {
            const char* a = c_str();
            const char* b = other.c_str();
            int i = 0;
            while (i < n && a[i] == b[i])
                ++i;
            if (i == n)
                return true;
        }
        return stricmp(c_str(), other.c_str()) == 0;
    }
    bool operator!=(const bq_stringi& other) const { return !(*this == other); }
};

//! Case-sensitive hash of a bq_string key, computed at each call.
template <class T> struct string_hash_functor
{
    uint32_t operator()(const T& key) const
    {
        return bq_string::compute_hash(key.c_str(), key.length(), false);
    }
};

//! Case-insensitive hash of a bq_stringi key, cached in the key.
template <class T> struct stringi_hash_functor
{
    uint32_t operator()(const T& key) const { return key.get_hash(); }
};

} // namespace swfplayer
