#pragma once

#include "engine/io/IFileReadCallBack.h"

namespace viz
{
namespace io
{

class IReadFile;

//! Feeds an XML reader from an engine file, holding one reference to it.
class CVizXMLFileReadCallBack : public IFileReadCallBack
{
public:
    explicit CVizXMLFileReadCallBack(IReadFile* file);
    ~CVizXMLFileReadCallBack() override;

    CVizXMLFileReadCallBack(const CVizXMLFileReadCallBack&) = delete;
    CVizXMLFileReadCallBack& operator=(const CVizXMLFileReadCallBack&) = delete;

    s32 read(void* buffer, s32 sizeToRead) override;
    s32 getSize() const override;

private:
    IReadFile* File;
};

} // namespace io
} // namespace viz
