/*
 * Holds a menu operation's data either as an owned copy or as a borrowed pointer; a non-zero
 * userDataSize marks the copy that release() must free.
 */
#include "game/menus/OP.h"

#include <cstdlib>
#include <cstring>
#include <utility>

OP::OP(int type_, std::string name_, bool blocking_, void* userData_, unsigned long size_)
    : type(type_), name(std::move(name_)), blocking(blocking_)
{
    assign(userData_, size_);
}

OP::OP(const OP& other) : type(other.type), name(other.name), blocking(other.blocking)
{
    assign(other.userData, other.userDataSize);
}

OP& OP::operator=(const OP& other)
{
    // Assigning a record to itself would otherwise free the bytes it is about to copy.
    if (this != &other) {
        release();
        type = other.type;
        name = other.name;
        blocking = other.blocking;
        assign(other.userData, other.userDataSize);
    }
    return *this;
}

OP::~OP()
{
    release();
}

void OP::assign(void* data, unsigned long size)
{
    userDataSize = size;
    userData = data;
    if (data && size != 0) {
        // When the allocation fails, the size drops to 0 as well, so the record holds no data and
        // release() frees nothing.
        userData = std::malloc(size);
        if (userData)
            std::memcpy(userData, data, size);
        else
            userDataSize = 0;
    }
}

void OP::release()
{
    if (userData && userDataSize != 0)
        std::free(userData);
    userData = nullptr;
    userDataSize = 0;
}
