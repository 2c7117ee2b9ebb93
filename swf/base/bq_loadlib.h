#pragma once

namespace swfplayer
{

//! An extension library of ActionScript plug-ins. This platform loads none:
//! construction reports it and every function looks up as null.
class bq_loadlib
{
public:
    explicit bq_loadlib(const char* name);

    void* get_function(const char* name) const;

private:
    void* m_handle = nullptr;
};

} // namespace swfplayer
