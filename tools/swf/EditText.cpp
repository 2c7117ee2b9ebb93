/*
 * Writes a text field as its bounds, sixteen flag bits and the parts those flags announce. The
 * conditions below must match the flags, because a reader finds the parts by them alone.
 */
#include "tools/swf/EditText.h"

namespace tools::swf
{

void EditText::write(BitWriter& out) const
{
    out.rect(Bounds);
    out.ub(1, Text.has_value()).ub(1, WordWrap).ub(1, Multiline).ub(1, Password);
    out.ub(1, ReadOnly).ub(1, TextColor.has_value()).ub(1, MaxLength.has_value());
    out.ub(1, FontId.has_value());
    out.ub(1, 0).ub(1, AutoSize).ub(1, Paragraph.has_value()).ub(1, NoSelect);
    out.ub(1, Border).ub(1, WasStatic).ub(1, Html).ub(1, UseOutlines);
    if (FontId)
        out.u16(*FontId).u16(FontHeight);
    if (TextColor)
        out.rgba(*TextColor);
    if (MaxLength)
        out.u16(*MaxLength);
    if (Paragraph) {
        out.u8(Paragraph->Align).u16(Paragraph->LeftMargin).u16(Paragraph->RightMargin);
        out.s16(Paragraph->Indent).s16(Paragraph->Leading);
    }
    // Written without a flag, so an empty name still takes its zero byte.
    out.string(VariableName);
    if (Text)
        out.string(*Text);
}

} // namespace tools::swf
