#pragma once

#include <cstdint>

namespace vantor
{

//! A picture the 2-D graphics draw from: its GL format, bits per pixel and
//! the texture's size and row pitch, from which texture coordinates follow.
class CVantorImage
{
public:
    virtual ~CVantorImage() {}

    void SetSize(uint16_t width, uint16_t height, uint16_t pitch)
    {
        m_iWidth = width;
        m_iHeight = height;
        m_iPitch = pitch;
    }

    uint32_t m_iFormat = 0;
    uint8_t m_iBpp = 0;
    uint16_t m_iWidth = 0;
    uint16_t m_iHeight = 0;
    uint16_t m_iPitch = 0;
};

} // namespace vantor
