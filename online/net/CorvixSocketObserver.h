#pragma once

//! How a socket asks its owner for the request and hands back the answer.
class CorvixSocketObserver
{
public:
    //! The absolute http or https URL, query included.
    virtual const char* GetRequestURL() = 0;
    //! The form body of a POST request; null for a GET request.
    virtual const char* GetRequestData() = 0;
    //! The body's length in bytes.
    virtual int GetRequestLength() = 0;
    //! The whole answer body (zero bytes included), followed by a zero byte
    //! at data[length].
    virtual void SetResponseData(const char* data, int length) = 0;

protected:
    ~CorvixSocketObserver() = default;
};
