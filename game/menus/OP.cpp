#include "game/menus/OP.h"

#include <cstdlib>
#include <cstring>
#include <utility>

OP::OP(int type_, std::string name_, bool blocking_, void* userData_, unsigned long size_)
    : type(type_), name(std::move(name_)), blocking(blocking_), userDataSize(size_),
      userData(userData_)
{
    if (userData_ && size_ != 0) {
        userData = std::malloc(size_);
        if (userData)
            std::memcpy(userData, userData_, size_);
        else
            userDataSize = 0;
    }
}

OP::OP(const OP& other) : type(other.type), name(other.name), blocking(other.blocking)
{
    copyFrom(other);
}

OP& OP::operator=(const OP& other)
{
    if (this != &other) {
        release();
        type = other.type;
        name = other.name;
        blocking = other.blocking;
        copyFrom(other);
    }
    return *this;
}

OP::~OP()
{
    release();
}

void OP::copyFrom(const OP& other)
{
    userDataSize = other.userDataSize;
    userData = other.userData;
    if (other.userData && other.userDataSize != 0) {
        userData = std::malloc(other.userDataSize);
        if (userData)
            std::memcpy(userData, other.userData, other.userDataSize);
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
