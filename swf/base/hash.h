#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "swf/base/swf_memory.h"

namespace swfplayer
{

//! Hash of a key's in-memory bytes, from the last byte to the first; for
//! integer, pointer and small record keys.
template <class T> struct fixed_size_hash
{
    uint32_t operator()(const T& key) const
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&key);
        uint32_t h = 5381;
        for (size_t i = sizeof(T); i-- > 0;)
            h = h * 65599 + bytes[i];
        return h;
    }
};

//! The player's hash table: open addressing with chains threaded through the
//! table. A chain starts at its keys' home slot (hash AND size mask); the
//! other entries of a chain sit in slots that are not their home. An erased
//! chain head that others still chain through stays as a tombstone. The
//! table holds at most two-thirds of its slots, which are a power of two and
//! at least 8. Iteration visits live slots in ascending slot order.
template <class K, class V, class F = fixed_size_hash<K>> class hash
{
public:
    struct entry
    {
        int next_in_chain;   // empty_slot, end_of_chain or the next slot
        uint32_t hash_value; // tombstone_hash in a tombstone
        K first;
        V second;

        bool is_empty() const { return next_in_chain == empty_slot; }
        bool is_tombstone() const { return !is_empty() && hash_value == tombstone_hash; }
        bool is_live() const { return !is_empty() && hash_value != tombstone_hash; }
    };

    static constexpr int empty_slot = -2;
    static constexpr int end_of_chain = -1;
    static constexpr uint32_t tombstone_hash = 0xFFFFFFFFu;

    hash() {}
    hash(const hash& other) { *this = other; }
    ~hash() { clear(); }

    hash& operator=(const hash& other)
    {
        if (this == &other)
            return *this;
        clear();
        if (other.size() > 0) {
            set_raw_capacity(other.slot_count());
            for (int i = 0; i < other.slot_count(); ++i) {
                const entry& e = other.entry_at(i);
                if (e.is_live())
                    insert(m_table, e.hash_value, e.first, e.second);
            }
        }
        return *this;
    }

    //! Inserts an entry; the caller makes sure the key is absent (a second add
    //! of a key hides the first until it is erased).
    void add(const K& key, const V& value)
    {
        if (!m_table)
            set_raw_capacity(8);
        else if (m_table->entry_count * 3 > slot_count() * 2)
            set_raw_capacity(slot_count() * 2);
        const uint32_t h = hash_of(key);
        if (!insert(m_table, h, key, value)) {
            // Tombstones and live entries fill every slot: rebuilding at the
            // same size drops the tombstones.
            rebuild(slot_count());
            insert(m_table, h, key, value);
        }
    }

    //! Replaces the value of a present key, or adds it.
    void set(const K& key, const V& value)
    {
        const int i = find(key);
        if (i >= 0)
            entry_at(i).second = value;
        else
            add(key, value);
    }

    //! The slot of the key's entry, or -1.
    int find(const K& key) const
    {
        if (!m_table)
            return -1;
        const uint32_t h = hash_of(key);
        const int mask = m_table->size_mask;
        int i = static_cast<int>(h & mask);
        const entry* e = &entry_at(i);
        if (e->is_empty() || (e->is_live() && static_cast<int>(e->hash_value & mask) != i))
            return -1;
        for (int steps = 0; steps <= mask; ++steps) {
            // A stored hash never equals tombstone_hash, so tombstones never match.
            if (e->hash_value == h && e->first == key)
                return i;
            i = e->next_in_chain;
            if (i == end_of_chain)
                return -1;
            e = &entry_at(i);
        }
        return -1;
    }

    //! Copies the key's value into *out (unless out is null or the stored
    //! value itself); false when the key is absent.
    bool get(const K& key, V* out) const
    {
        const int i = find(key);
        if (i < 0)
            return false;
        const V& stored = entry_at(i).second;
        if (out && out != &stored)
            *out = stored;
        return true;
    }

    void erase(const K& key)
    {
        const int i = find(key);
        if (i < 0)
            return;
        entry& e = entry_at(i);
        const int home = static_cast<int>(e.hash_value & m_table->size_mask);
        if (home == i) {
            destroy(e);
            if (e.next_in_chain == end_of_chain) {
                e.next_in_chain = empty_slot;
                e.hash_value = 0;
            } else {
                e.hash_value = tombstone_hash;
            }
        } else {
            int pred = home;
            while (entry_at(pred).next_in_chain != i)
                pred = entry_at(pred).next_in_chain;
            entry_at(pred).next_in_chain = e.next_in_chain;
            destroy(e);
            e.next_in_chain = empty_slot;
            e.hash_value = 0;
        }
        --m_table->entry_count;
    }

    int size() const { return m_table ? m_table->entry_count : 0; }
    bool empty() const { return size() == 0; }
    //! Slots of the table, 0 without one.
    int slot_count() const { return m_table ? m_table->size_mask + 1 : 0; }

    //! Rebuilds the table with the smallest power of two of slots not below
    //! n, at least 8; n <= 0 clears the hash.
    void set_raw_capacity(int n)
    {
        if (n <= 0) {
            clear();
            return;
        }
        int slots = 8;
        while (slots < n)
            slots <<= 1;
        if (m_table && slot_count() == slots)
            return;
        rebuild(slots);
    }

    //! Makes room for n entries under the load limit.
    void make_room_for(int n) { set_raw_capacity((n > size() ? n : size()) * 3 / 2); }

    //! Destroys every entry and frees the table.
    void clear()
    {
        if (!m_table)
            return;
        for (int i = 0; i < slot_count(); ++i) {
            entry& e = entry_at(i);
            if (e.is_live())
                destroy(e);
        }
        SwfFree(m_table);
        m_table = nullptr;
    }

    entry& entry_at(int i) { return slots_of(m_table)[i]; }
    const entry& entry_at(int i) const { return slots_of(m_table)[i]; }

    template <class H, class E> class iterator_base
    {
    public:
        iterator_base(H* owner, int index) : m_owner(owner), m_index(index) { skip(); }
        E& operator*() const { return m_owner->entry_at(m_index); }
        E* operator->() const { return &m_owner->entry_at(m_index); }
        iterator_base& operator++()
        {
            ++m_index;
            skip();
            return *this;
        }
        bool operator==(const iterator_base& other) const { return m_index == other.m_index; }
        bool operator!=(const iterator_base& other) const { return m_index != other.m_index; }
        bool at_end() const { return m_index >= m_owner->slot_count(); }
        int index() const { return m_index; }

    private:
        void skip()
        {
            while (m_index < m_owner->slot_count() && !m_owner->entry_at(m_index).is_live())
                ++m_index;
        }

        H* m_owner;
        int m_index;
    };
    typedef iterator_base<hash, entry> iterator;
    typedef iterator_base<const hash, const entry> const_iterator;

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, slot_count()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, slot_count()); }

    //! The stored hash of a key: -1 marks tombstones, so it becomes 0xFFFF7FFF.
    static uint32_t hash_of(const K& key)
    {
        const uint32_t h = F()(key);
        return h == tombstone_hash ? 0xFFFF7FFFu : h;
    }

private:
    struct table
    {
        int entry_count;
        int size_mask;
    };

    static constexpr size_t slots_offset =
        (sizeof(table) + alignof(entry) - 1) / alignof(entry) * alignof(entry);

    static entry* slots_of(table* t)
    {
        return reinterpret_cast<entry*>(reinterpret_cast<char*>(t) + slots_offset);
    }
    static const entry* slots_of(const table* t)
    {
        return reinterpret_cast<const entry*>(reinterpret_cast<const char*>(t) + slots_offset);
    }

    static void construct(entry& e, int next, uint32_t h, const K& key, const V& value)
    {
        e.next_in_chain = next;
        e.hash_value = h;
        new (static_cast<void*>(&e.first)) K(key);
        new (static_cast<void*>(&e.second)) V(value);
    }

    static void destroy(entry& e)
    {
        e.first.~K();
        e.second.~V();
    }

    //! Copies the entry of slot from into the empty slot to and destroys it.
    static void move_entry(entry& from, entry& to)
    {
        construct(to, from.next_in_chain, from.hash_value, from.first, from.second);
        destroy(from);
    }

    //! Stores an entry into t without growing it; false when no slot is free.
    static bool insert(table* t, uint32_t h, const K& key, const V& value)
    {
        entry* slots = slots_of(t);
        const int mask = t->size_mask;
        const int i = static_cast<int>(h & mask);
        entry& natural = slots[i];
        if (natural.is_empty()) {
            construct(natural, end_of_chain, h, key, value);
        } else if (natural.is_tombstone()) {
            construct(natural, natural.next_in_chain, h, key, value);
        } else {
            int blank = (i + 1) & mask;
            while (blank != i && !slots[blank].is_empty())
                blank = (blank + 1) & mask;
            if (blank == i)
                return false;
            const int home = static_cast<int>(natural.hash_value & mask);
            if (home == i) {
                // The occupant heads this chain: it follows the new entry.
                move_entry(natural, slots[blank]);
                construct(natural, blank, h, key, value);
            } else {
                // The occupant belongs to another chain: move it out of the way.
                int pred = home;
                while (slots[pred].next_in_chain != i)
                    pred = slots[pred].next_in_chain;
                move_entry(natural, slots[blank]);
                slots[pred].next_in_chain = blank;
                construct(natural, end_of_chain, h, key, value);
            }
        }
        ++t->entry_count;
        return true;
    }

    void rebuild(int slots)
    {
        table* fresh =
            static_cast<table*>(SwfAlloc(slots_offset + sizeof(entry) * slots, swf::EMH_DEFAULT));
        fresh->entry_count = 0;
        fresh->size_mask = slots - 1;
        entry* fresh_slots = slots_of(fresh);
        for (int i = 0; i < slots; ++i) {
            fresh_slots[i].next_in_chain = empty_slot;
            fresh_slots[i].hash_value = 0;
        }
        if (m_table) {
            for (int i = 0; i < slot_count(); ++i) {
                entry& e = entry_at(i);
                if (e.is_live()) {
                    insert(fresh, e.hash_value, e.first, e.second);
                    destroy(e);
                }
                e.next_in_chain = empty_slot;
            }
            SwfFree(m_table);
        }
        m_table = fresh;
    }

    table* m_table = nullptr;
};

} // namespace swfplayer
