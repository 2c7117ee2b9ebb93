#pragma once

#include <cstdint>
#include <vector>

namespace vantor
{
class CGLImage;
class CVantorGraphics;
} // namespace vantor

//! A sprite of the section: modules (rectangles of one picture), frames
//! (lists of placed modules) and frame-modules, read from a ".bsprite"
//! description and its ".gtx" picture. Mirror and turn flags: bit 0 mirror
//! in x, bit 1 mirror in y, bit 2 quarter turn. Indexes out of range draw
//! nothing and measure 0.
class CVantorASprite
{
public:
    //! One placed module of a frame, widened to the 6-byte layout.
    struct SFrameModule
    {
        uint8_t module;
        int16_t x, y;
        uint8_t flags;
    };

    CVantorASprite() = default;
    //! Load.
    CVantorASprite(const char* spriteName, const char* pictureName, int unused, bool flip);
    ~CVantorASprite();
    CVantorASprite(const CVantorASprite&) = delete;
    CVantorASprite& operator=(const CVantorASprite&) = delete;

    //! Reads "<sprite name>.bsprite" and takes the picture "<picture name,
    //! else sprite name>.gtx" from the main object's image cache, or reads it
    //! and adds it there. False when the description is missing or refused
    //! (the sprite is then empty).
    bool Load(const char* spriteName, const char* pictureName, int unused, bool flip);
    //! Parses a description from its start offset; false, leaving the sprite
    //! empty, when a count runs past the data or a module is of a kind it
    //! does not know.
    bool Load(const uint8_t* bytes, int length, int start);

    int GetModuleCount() const { return static_cast<int>(m_moduleSizes.size() / 2); }
    int GetFrameCount() const { return static_cast<int>(m_frameCounts.size()); }
    int GetFrameModuleCount(int frame) const;
    int GetModuleWidth(int module) const;
    int GetModuleHeight(int module) const;
    int GetFrameWidth(int frame) const;
    int GetFrameHeight(int frame) const;
    int GetFrameModuleX(int frame, int index) const;
    int GetFrameModuleY(int frame, int index) const;
    int GetFrameModuleWidth(int frame, int index) const;
    int GetFrameModuleHeight(int frame, int index) const;

    void PaintModule(vantor::CVantorGraphics* graphics, int module, int x, int y, int flags) const;
    void PaintFModule(vantor::CVantorGraphics* graphics, int frame, int index, int x, int y,
                      int flags, int = 0, int = 0) const;
    void PaintFrame(vantor::CVantorGraphics* graphics, int frame, int x, int y, int flags, int = 0,
                    int = 0) const;

    //! The picture drawn from (owned or the cache's), and the one owned.
    const vantor::CGLImage* m_pImage = nullptr;
    vantor::CGLImage* m_pOwnedImage = nullptr;
    bool m_bOwnImage = false;

private:
    void clear();
    //! The frame-module record, or null outside the arrays.
    const SFrameModule* record(int frame, int index) const;
    static int moduleOf(const SFrameModule& record)
    {
        return record.module | ((record.flags & 0xC0) << 2);
    }

    std::vector<uint16_t> m_modulePositions; // x, y per module
    std::vector<uint16_t> m_moduleSizes;     // width, height per module
    std::vector<SFrameModule> m_frameModules;
    std::vector<uint8_t> m_frameCounts;
    std::vector<uint16_t> m_frameFirsts;
    std::vector<int32_t> m_frameRects; // x, y, width, height per frame
    std::vector<uint8_t> m_frameExtras;
    std::vector<uint8_t> m_animFrames;
    std::vector<uint8_t> m_anims;
};
