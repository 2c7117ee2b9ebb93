#include "tools/swf/MovieWriter.h"

#include "tools/swf/Deflate.h"

#include <cmath>

namespace tools::swf
{

MovieWriter::MovieWriter(const Rect& frameSize, double frameRate, uint8_t version)
    : Timeline(version), FrameSize(frameSize), FrameRate(frameRate)
{}

uint16_t MovieWriter::defineShape(const Shape& s)
{
    BitWriter body;
    const uint16_t id = NextId;
    body.u16(id);
    s.write(body);
    return define(s.tagType(), body);
}

uint16_t MovieWriter::defineBitmap(const LosslessBitmap& b)
{
    BitWriter body;
    body.u16(NextId);
    b.write(body);
    return define(b.tagType(), body);
}

uint16_t MovieWriter::defineNativeImage(uint16_t width, uint16_t height,
                                        const std::vector<uint8_t>& file, bool compressed)
{
    BitWriter body;
    body.u16(NextId).u16(width).u16(height).u8(compressed ? 1 : 0);
    body.u32(static_cast<uint32_t>(file.size()));
    body.bytes(compressed ? deflateZlib(file) : file);
    return define(ET_NATIVE_IMAGE, body);
}

uint16_t MovieWriter::defineSprite(const Timeline& sprite)
{
    BitWriter body;
    body.u16(NextId).u16(sprite.frameCount()).bytes(sprite.tags());
    if (!sprite.ended())
        body.tag(ET_END, {});
    return define(ET_DEFINE_SPRITE, body);
}

uint16_t MovieWriter::defineFont(const Font& f)
{
    BitWriter body;
    body.u16(NextId);
    f.write(body);
    return define(f.TagType, body);
}

MovieWriter& MovieWriter::defineFontInfo(uint16_t fontId, const Font& f, uint16_t tagType)
{
    BitWriter body;
    body.u16(fontId);
    f.writeInfo(body, tagType);
    tag(tagType, body.take());
    return *this;
}

uint16_t MovieWriter::defineEditText(const EditText& t)
{
    BitWriter body;
    body.u16(NextId);
    t.write(body);
    return define(ET_DEFINE_EDIT_TEXT, body);
}

uint16_t MovieWriter::defineButton(const Button& b)
{
    BitWriter body;
    body.u16(NextId);
    b.write(body);
    return define(b.TagType, body);
}

MovieWriter& MovieWriter::exportAssets(const Symbols& symbols)
{
    BitWriter body;
    body.u16(static_cast<uint16_t>(symbols.size()));
    for (const auto& [id, name] : symbols)
        body.u16(id).string(name);
    tag(ET_EXPORT_ASSETS, body.take());
    return *this;
}

MovieWriter& MovieWriter::importAssets(const std::string& url, const Symbols& symbols)
{
    BitWriter body;
    body.string(url).u16(static_cast<uint16_t>(symbols.size()));
    for (const auto& [id, name] : symbols)
        body.u16(id).string(name);
    tag(ET_IMPORT_ASSETS, body.take());
    return *this;
}

MovieWriter& MovieWriter::doInitAction(uint16_t spriteId, const ActionAssembler& code)
{
    BitWriter body;
    body.u16(spriteId).bytes(code.code());
    tag(ET_DO_INIT_ACTION, body.take());
    return *this;
}

MovieWriter& MovieWriter::sceneAndFrameLabels(const FrameNames& scenes, const FrameNames& labels)
{
    BitWriter body;
    for (const FrameNames* list : {&scenes, &labels}) {
        body.vu32(static_cast<uint32_t>(list->size()));
        for (const auto& [frame, name] : *list)
            body.vu32(frame).string(name);
    }
    tag(ET_SCENE_AND_FRAME_LABELS, body.take());
    return *this;
}

MovieWriter& MovieWriter::setHeaderFrameCount(uint16_t count)
{
    HeaderFrames = count;
    return *this;
}

std::vector<uint8_t> MovieWriter::bytes(bool compressed) const
{
    BitWriter body;
    body.rect(FrameSize);
    body.u16(static_cast<uint16_t>(std::lround(FrameRate * 256)));
    body.u16(HeaderFrames ? *HeaderFrames : frameCount());
    body.bytes(tags());
    if (!ended())
        body.tag(ET_END, {});
    std::vector<uint8_t> rest = body.take();

    BitWriter file;
    file.bytes(compressed ? "CWS" : "FWS", 3).u8(version());
    file.u32(static_cast<uint32_t>(8 + rest.size()));
    file.bytes(compressed ? deflateZlib(rest) : rest);
    return file.take();
}

uint16_t MovieWriter::define(uint16_t code, BitWriter& body)
{
    tag(code, body.take());
    return NextId++;
}

} // namespace tools::swf
