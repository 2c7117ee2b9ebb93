/*
 * Writes the modules, frame-modules and frames as tables one after another. The frame-modules of
 * all frames share one flat table, and a frame finds its own by count and first index, so the
 * loops must visit the frames in the same order.
 */
#include "tools/online/BspriteWriter.h"

#include "tools/swf/BitWriter.h"

namespace tools::online
{

std::vector<uint8_t> BspriteWriter::build() const
{
    swf::BitWriter out;
    out.u16(0x0001).u32(0x10 | 0x20 | 0x400);
    out.u16(uint16_t(Modules.size()));
    for (const SModule& m : Modules)
        out.u8(0).u16(m.x).u16(m.y).u16(m.width).u16(m.height);
    size_t frameModules = 0;
    for (const SFrame& f : Frames)
        frameModules += f.modules.size();
    out.u16(uint16_t(frameModules));
    for (const SFrame& f : Frames) {
        for (const SFrameModule& fm : f.modules) {
            out.u8(uint8_t(fm.module)).s16(fm.x).s16(fm.y);
            // Module bits 8 and 9 go into the top of the flag byte: module 600 is stored as 0x58
            // and 0x80.
            out.u8(uint8_t((fm.flags & 0x0F) | ((fm.module >> 8) & 3) << 6));
        }
    }
    out.u16(uint16_t(Frames.size()));
    size_t first = 0;
    for (const SFrame& f : Frames) {
        out.u8(uint8_t(f.modules.size())).u8(0).u16(uint16_t(first));
        first += f.modules.size();
    }
    for (const SFrame& f : Frames)
        out.s16(f.x).s16(f.y).s16(f.width).s16(f.height);
    out.u16(0).u16(0);
    return out.take();
}

} // namespace tools::online
