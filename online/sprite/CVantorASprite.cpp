/*
 * Parses a binary sprite description into flat arrays and draws its frames as regions of one
 * picture. Loading by name runs the byte parser first and then finds or creates the picture; the
 * parser keeps all of a description or nothing. Painting goes from PaintFrame through
 * PaintFModule, which places and mirrors a module, to PaintModule, which draws it. The getters and
 * record() check the indexes, and the paint methods rely on that instead of testing again.
 */
#include "online/sprite/CVantorASprite.h"

#include <cstdio>

#include "engine/video/CByteCursor.h"
#include "online/game/CVantor.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphics.h"
#include "online/portable/VantorPortable.h"
#include "online/res/CVantorInflateStream.h"
#include "online/res/CVantorMemoryStream.h"

using namespace vantor;

namespace
{

using viz::video::CByteCursor;

const uint16_t CompactVersion = 0x03DF;
const uint32_t ModuleSizes = 0x10;
const uint32_t ModulePositions = 0x20;
const uint32_t WideFrameModules = 0x400;
const uint32_t NoFrameRects = 0x1000;
const uint32_t FrameExtras = 0x2000;

//! Reads count records of the given size into bytes; false when the data
//! hold fewer.
bool takeRecords(CByteCursor& in, uint16_t count, size_t size, std::vector<uint8_t>& bytes)
{
    // The product is formed in 64 bits, and the bytes are copied, so the array doesn't depend on
    // the source data afterwards.
    const uint8_t* data = in.take(uint64_t(count) * size);
    if (!data)
        return false;
    bytes.assign(data, data + size_t(count) * size);
    return true;
}

int16_t signed16(const uint8_t* p)
{
    // Low byte first: FE FF becomes 0xFFFE, which is -2.
    return static_cast<int16_t>(p[0] | p[1] << 8);
}

} // namespace

CVantorASprite::CVantorASprite(const char* spriteName, const char* pictureName, int unused,
                               bool flip)
{
    Load(spriteName, pictureName, unused, flip);
}

CVantorASprite::~CVantorASprite()
{
    clear();
    if (m_bOwnImage)
        delete m_pOwnedImage;
}

void CVantorASprite::clear()
{
    m_modulePositions.clear();
    m_moduleSizes.clear();
    m_frameModules.clear();
    m_frameCounts.clear();
    m_frameFirsts.clear();
    m_frameRects.clear();
    m_frameExtras.clear();
    m_animFrames.clear();
    m_anims.clear();
}

bool CVantorASprite::Load(const char* spriteName, const char* pictureName, int, bool flip)
{
    if (m_bOwnImage)
        delete m_pOwnedImage;
    m_pOwnedImage = nullptr;
    m_bOwnImage = false;
    m_pImage = nullptr;
    clear();
    if (!spriteName)
        return false;

    char name[64];
    std::snprintf(name, sizeof(name), "%s.bsprite", spriteName);
    bool ok = false;
    {
        // The parser copies what it needs into the arrays, so the stream may end with this block,
        // before the picture is opened.
        CVantorMemoryStream stream(name);
        ok = Load(stream.m_pStart, stream.GetLength(), 0);
    }
    if (!ok)
        QV_DEBUG_OUT("CVantorASprite::Load(), no sprite %s\n", name);

    // The picture is looked up even when the description was refused; the result returned at the
    // end speaks for the description alone.
    std::snprintf(name, sizeof(name), "%s.gtx", pictureName ? pictureName : spriteName);
    m_pImage = g_pVantorInstance ? g_pVantorInstance->GetImageByName(name) : nullptr;
    if (!m_pImage) {
        // A packed picture is inflated as the upload reads it.
        CVantorInflateStream packed(name);
        if (packed.IsOpen()) {
            m_pOwnedImage = new CGLImage(&packed, flip);
        } else {
            CVantorMemoryStream stream(name);
            m_pOwnedImage = new CGLImage(&stream, flip);
        }
        m_bOwnImage = true;
        m_pImage = m_pOwnedImage;
        if (g_pVantorInstance)
            g_pVantorInstance->AddImageToCache(name, m_pOwnedImage);
    }
    return ok;
}

bool CVantorASprite::Load(const uint8_t* bytes, int length, int start)
{
    clear();
    // A negative length is treated as no data, so the first read fails and the sprite stays empty.
    CByteCursor in(bytes, length > 0 ? size_t(length) : 0);
    uint16_t version = 0, modules = 0, frameModules = 0, frames = 0, animFrames = 0, anims = 0;
    uint32_t flags = 0;
    bool ok = start >= 0 && in.seek(uint64_t(start)) && in.readU16(version) && in.readU32(flags) &&
              in.readU16(modules);
    const bool compact = version == CompactVersion;
    // A module takes 9 bytes with a kind byte, position and size; the compact version has no kind
    // byte, and each missing flag saves 4 bytes.
    const size_t moduleBytes =
        (compact ? 0 : 1) + (flags & ModulePositions ? 4 : 0) + (flags & ModuleSizes ? 4 : 0);
    // The whole table must fit before the loop starts, so a wrong count is refused before the
    // arrays grow, and the reads inside the loop have their bytes.
    ok = ok && moduleBytes * modules <= in.remaining();
    for (uint16_t m = 0; ok && m < modules; ++m) {
        uint8_t type = 0;
        uint16_t x = 0, y = 0, w = 0, h = 0;
        if (!compact && in.readU8(type) && type != 0) {
            // Only picture modules are drawn; other kinds are not understood.
            QV_DEBUG_OUT("CVantorASprite::Load(), module %u of kind %u\n", m, type);
            ok = false;
            break;
        }
        if (flags & ModulePositions)
            ok = in.readU16(x) && in.readU16(y);
        if (ok && (flags & ModuleSizes))
            ok = in.readU16(w) && in.readU16(h);
        // Values that the flags leave out are stored as 0, because the arrays must keep two
        // entries per module for the index arithmetic and GetModuleCount.
        m_modulePositions.push_back(x);
        m_modulePositions.push_back(y);
        m_moduleSizes.push_back(w);
        m_moduleSizes.push_back(h);
    }

    // The wide record has 16-bit offsets, the narrow one signed 8-bit offsets; both are stored in
    // the same struct, so painting needn't know the difference.
    const size_t recordBytes = flags & WideFrameModules ? 6 : 4;
    ok = ok && in.readU16(frameModules) && recordBytes * frameModules <= in.remaining();
    for (uint16_t i = 0; ok && i < frameModules; ++i) {
        const uint8_t* p = in.take(recordBytes);
        SFrameModule record;
        record.module = p[0];
        if (recordBytes == 6) {
            record.x = signed16(p + 1);
            record.y = signed16(p + 3);
            record.flags = p[5];
        } else {
            record.x = static_cast<int8_t>(p[1]);
            record.y = static_cast<int8_t>(p[2]);
            record.flags = p[3];
        }
        m_frameModules.push_back(record);
    }

    ok = ok && in.readU16(frames) && size_t(frames) * 4 <= in.remaining();
    for (uint16_t f = 0; ok && f < frames; ++f) {
        // Byte 0 is the count and bytes 2 and 3 the first record; byte 1 is skipped. Whether first
        // plus count stays inside m_frameModules is tested in record() at each use.
        const uint8_t* p = in.take(4);
        m_frameCounts.push_back(p[0]);
        m_frameFirsts.push_back(static_cast<uint16_t>(p[2] | p[3] << 8));
    }
    if (ok && !(flags & NoFrameRects)) {
        const size_t valueBytes = compact ? 1 : 2;
        ok = size_t(frames) * 4 * valueBytes <= in.remaining();
        for (size_t v = 0; ok && v < size_t(frames) * 4; ++v) {
            const uint8_t* p = in.take(valueBytes);
            // Compact values are signed, the others unsigned: FF reads as -1, FF FF as 65535.
            m_frameRects.push_back(compact ? int32_t(static_cast<int8_t>(p[0]))
                                           : int32_t(p[0] | p[1] << 8));
        }
    }
    if (ok && (flags & FrameExtras))
        ok = takeRecords(in, frames, 4, m_frameExtras);
    ok = ok && in.readU16(animFrames) && takeRecords(in, animFrames, 7, m_animFrames);
    ok = ok && in.readU16(anims) && takeRecords(in, anims, 4, m_anims);
    // A failure at any step drops what was read so far, so no half-filled arrays remain.
    if (!ok)
        clear();
    return ok;
}

int CVantorASprite::GetFrameModuleCount(int frame) const
{
    return frame >= 0 && frame < GetFrameCount() ? m_frameCounts[size_t(frame)] : 0;
}

int CVantorASprite::GetModuleWidth(int module) const
{
    return module >= 0 && module < GetModuleCount() ? m_moduleSizes[size_t(module) * 2] : 0;
}

int CVantorASprite::GetModuleHeight(int module) const
{
    return module >= 0 && module < GetModuleCount() ? m_moduleSizes[size_t(module) * 2 + 1] : 0;
}

int CVantorASprite::GetFrameWidth(int frame) const
{
    const size_t at = size_t(frame) * 4 + 2;
    // Without rectangles in the description the array is empty, and this test makes the size 0.
    // For frame 2 the width is at 2 * 4 + 2 = 10.
    return frame >= 0 && at < m_frameRects.size() ? m_frameRects[at] : 0;
}

int CVantorASprite::GetFrameHeight(int frame) const
{
    const size_t at = size_t(frame) * 4 + 3;
    return frame >= 0 && at < m_frameRects.size() ? m_frameRects[at] : 0;
}

const CVantorASprite::SFrameModule* CVantorASprite::record(int frame, int index) const
{
    // A bad frame has a count of 0, so this one test covers both indexes and lets m_frameFirsts be
    // read below.
    if (index < 0 || index >= GetFrameModuleCount(frame))
        return nullptr;
    const size_t at = size_t(m_frameFirsts[size_t(frame)]) + size_t(index);
    return at < m_frameModules.size() ? &m_frameModules[at] : nullptr;
}

int CVantorASprite::GetFrameModuleX(int frame, int index) const
{
    const SFrameModule* r = record(frame, index);
    return r ? r->x : 0;
}

int CVantorASprite::GetFrameModuleY(int frame, int index) const
{
    const SFrameModule* r = record(frame, index);
    return r ? r->y : 0;
}

int CVantorASprite::GetFrameModuleWidth(int frame, int index) const
{
    const SFrameModule* r = record(frame, index);
    return r ? GetModuleWidth(moduleOf(*r)) : 0;
}

int CVantorASprite::GetFrameModuleHeight(int frame, int index) const
{
    const SFrameModule* r = record(frame, index);
    return r ? GetModuleHeight(moduleOf(*r)) : 0;
}

void CVantorASprite::PaintModule(CVantorGraphics* graphics, int module, int x, int y,
                                 int flags) const
{
    const int width = GetModuleWidth(module), height = GetModuleHeight(module);
    // An unknown module measures 0 and returns here, which keeps the reads of m_modulePositions in
    // range.
    if (!graphics || !m_pImage || width == 0 || height == 0)
        return;
    // Flags (mirror x, mirror y, turn) to the graphics' transform.
    static const int transform[8] = {0, 2, 1, 3, 5, 7, 4, 6};
    graphics->DrawRegion(m_pImage, m_modulePositions[size_t(module) * 2],
                         m_modulePositions[size_t(module) * 2 + 1], width, height,
                         transform[flags & 7], x, y, 0);
}

void CVantorASprite::PaintFModule(CVantorGraphics* graphics, int frame, int index, int x, int y,
                                  int flags, int, int) const
{
    const SFrameModule* r = record(frame, index);
    if (!r)
        return;
    // Bits 6 and 7 of the record's flags extend the module index to 10 bits: module 5 with flags
    // 0x40 is 5 + 256 = 261.
    const int module = moduleOf(*r);
    // Mirroring a frame reflects the offset about the frame's origin, then steps back by the
    // module's size because x and y name its top left corner. A module 10 wide at offset 4 moves
    // to -4 - 10 = -14.
    x += flags & 1 ? -r->x : r->x;
    y += flags & 2 ? -r->y : r->y;
    if (flags & 1)
        x -= GetModuleWidth(module);
    if (flags & 2)
        y -= GetModuleHeight(module);
    // Exclusive or lets two mirrorings cancel: 1 and 1 give 0. The mask keeps the module index
    // bits out of the flags.
    PaintModule(graphics, module, x, y, flags ^ (r->flags & 0x0F));
}

void CVantorASprite::PaintFrame(CVantorGraphics* graphics, int frame, int x, int y, int flags, int,
                                int) const
{
    // Records are painted in stored order, so later modules cover earlier ones.
    for (int i = 0, n = GetFrameModuleCount(frame); i < n; ++i)
        PaintFModule(graphics, frame, i, x, y, flags);
}
