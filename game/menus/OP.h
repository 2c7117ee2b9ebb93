#pragma once

#include <string>

//! A queued menu operation. Every menu hook receives the record that caused
//! it; the record lives until the manager's queue has been worked through.
struct OP
{
    enum
    {
        OP_SWITCH = 0,
        OP_PUSH = 1,
        OP_POP = 2,
        OP_ROLLBACK = 3,
        OP_POP_ALL = 4,
        OP_PUSH_POPUP = 5,
        OP_POP_POPUP = 6,
        OP_LANGUAGE_CHANGED = 7
    };

    //! With a non-null userData and a non-zero size the record keeps a
    //! private copy of that many bytes; otherwise the pointer is passed
    //! through and never freed.
    OP(int type, std::string name, bool blocking, void* userData, unsigned long userDataSize);
    OP(const OP& other);
    OP& operator=(const OP& other);
    ~OP();

    //! The number a caller passed as the pointer itself (size 0), as the
    //! unlock menu and the dialog do.
    long value() const { return userDataSize == 0 ? reinterpret_cast<long>(userData) : 0; }

    int type;
    std::string name;
    bool blocking;
    unsigned long userDataSize;
    void* userData;

private:
    //! Keeps a private copy of data, or passes the pointer through, as the
    //! constructor's comment says.
    void assign(void* data, unsigned long size);
    void release();
};
