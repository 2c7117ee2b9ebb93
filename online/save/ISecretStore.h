#pragma once

#include <cstddef>

namespace vantor
{

//! Where a remembered password lives: the desktop's secret service, never a
//! file of the section.
class ISecretStore
{
public:
    virtual ~ISecretStore() {}
    //! Whether the desktop offers a store now.
    virtual bool available() = 0;
    virtual bool store(const char* user, const char* password) = 0;
    //! The password kept for the user, written into out (size bytes with the
    //! terminator); false when there is none.
    virtual bool lookup(const char* user, char* out, size_t size) = 0;
    //! Forgets the user's password; false when the store could not be told.
    virtual bool clear(const char* user) = 0;
};

//! The store the saves use: the one set, else the desktop's.
ISecretStore* secretStore();
//! Replaces the store (tests); null goes back to the desktop's.
void setSecretStore(ISecretStore* store);

} // namespace vantor
