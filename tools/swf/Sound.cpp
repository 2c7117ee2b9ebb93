/*
 * Serialises sound playback settings and sound definitions into tag bodies, leaving the sound id
 * to the caller.
 */
#include "tools/swf/Sound.h"

namespace tools::swf
{

void SoundInfo::write(BitWriter& out) const
{
    out.ub(2, 0).ub(1, Stop).ub(1, NoMultiple);
    out.ub(1, Envelope.has_value()).ub(1, Loops.has_value());
    out.ub(1, OutPoint.has_value()).ub(1, InPoint.has_value());
    // Optional fields follow in the reverse order of their flag bits: in point first, envelope
    // last.
    if (InPoint)
        out.u32(*InPoint);
    if (OutPoint)
        out.u32(*OutPoint);
    if (Loops)
        out.u16(*Loops);
    if (Envelope) {
        out.u8(static_cast<uint8_t>(Envelope->size()));
        for (const EnvelopePoint& p : *Envelope)
            out.u32(p.Position).u16(p.Left).u16(p.Right);
    }
}

void Sound::write(BitWriter& out) const
{
    // The four fields fill exactly one byte, 4+2+1+1 bits.
    out.ub(4, Format).ub(2, RateIndex).ub(1, Is16Bit).ub(1, Stereo);
    out.u32(SampleCount).bytes(Data);
}

} // namespace tools::swf
