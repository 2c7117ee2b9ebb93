#pragma once

#include "online/gles/CVantorImage.h"

namespace vantor
{

class CVantorStream;

//! A picture held as a GL texture: empty (a placeholder without texture),
//! made from PNG or JPEG data, or read from a ".gtx" stream.
class CGLImage : public CVantorImage
{
public:
    //! The empty placeholder.
    CGLImage();
    //! From PNG or JPEG data (the caller's): the texture holds the picture in
    //! its first rows, so it shows upside down under transform 0. Data that
    //! are no picture give texture 0 and 64 × 64, not flagged empty.
    CGLImage(const void* data, int length);
    //! A ".gtx" picture from the stream's position; the stream is closed. An
    //! unknown format, a side of 0 or over the GL maximum, or data shorter
    //! than the format needs give the empty image. With flip the pixel rows
    //! are reversed.
    CGLImage(CVantorStream* stream, bool flip);
    ~CGLImage() override;
    CGLImage(const CGLImage&) = delete;
    CGLImage& operator=(const CGLImage&) = delete;

    bool IsNull() const { return m_bEmpty; }
    //! A texture of decoded data: false for the placeholder and for data that
    //! were no picture.
    bool HoldsPicture() const { return !m_bEmpty && m_iTexture != 0; }

    //! The data size of a ".gtx" picture and its bits per pixel; 0 for a
    //! format it does not know.
    static uint64_t GtxDataSize(uint32_t format, uint32_t type, uint32_t width, uint32_t height,
                                uint8_t& bitsPerPixel);
    //! A palette colour from RGB 5-6-5 to 5-5-5-1, 0xF81F transparent.
    static uint16_t ConvertPaletteColor(uint16_t color);

    unsigned m_iTexture = 0;
    bool m_bEmpty = true;

private:
    //! A texture of the picture, its rows read from the stream a band at a
    //! time; 0, with nothing left made, when the stream falls short.
    static unsigned uploadInBands(CVantorStream* stream, uint32_t format, uint32_t type,
                                  uint32_t width, uint32_t height, uint64_t pitch);
};

} // namespace vantor
