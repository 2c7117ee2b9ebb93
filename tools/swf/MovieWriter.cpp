/*
 * Turns definitions into tags on the root timeline and wraps them in a movie file. Most calls that
 * create a character hand a body writer to define(), which puts the next id in front; sprites go
 * through nestSprite() but draw on the same counter. Calls that refer to existing characters write
 * the ids they are given and leave the counter alone. Nothing of the file header is written until
 * bytes() is called, which works on local buffers and leaves the timeline as it was.
 */
#include "tools/swf/MovieWriter.h"

#include "tools/zip/ZipWriter.h"

#include <cmath>

namespace tools::swf
{

MovieWriter::MovieWriter(const Rect& frameSize, double frameRate, uint8_t version)
    : Timeline(version), FrameSize(frameSize), FrameRate(frameRate)
{}

uint16_t MovieWriter::defineShape(const Shape& s)
{
    return define(s.tagType(), [&](BitWriter& body) { s.write(body); });
}

uint16_t MovieWriter::defineBitmap(const LosslessBitmap& b)
{
    return define(b.tagType(), [&](BitWriter& body) { b.write(body); });
}

uint16_t MovieWriter::defineNativeImage(uint16_t width, uint16_t height,
                                        const std::vector<uint8_t>& file, bool compressed)
{
    return define(ET_NATIVE_IMAGE, [&](BitWriter& body) {
        body.u16(width).u16(height).u8(compressed ? 1 : 0);
        // The length is that of the file before compression, so it is the same in both forms.
        body.u32(static_cast<uint32_t>(file.size()));
        body.bytes(compressed ? zip::zlibDeflate(file) : file);
    });
}

uint16_t MovieWriter::defineSprite(const Timeline& sprite)
{
    nestSprite(NextId, sprite);
    return NextId++;
}

uint16_t MovieWriter::defineFont(const Font& f)
{
    return define(f.TagType, [&](BitWriter& body) { f.write(body); });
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
    return define(ET_DEFINE_EDIT_TEXT, [&](BitWriter& body) { t.write(body); });
}

uint16_t MovieWriter::defineText(const StaticText& t)
{
    return define(t.TagType, [&](BitWriter& body) { t.write(body); });
}

MovieWriter& MovieWriter::defineButtonSound(uint16_t buttonId, const ButtonSounds& sounds)
{
    BitWriter body;
    body.u16(buttonId);
    for (const ButtonSound& s : sounds) {
        body.u16(s.SoundId);
        // An entry with sound id 0 has no sound and consists of those two bytes alone; sound info
        // follows a real id only.
        if (s.SoundId != 0)
            s.Info.write(body);
    }
    tag(ET_DEFINE_BUTTON_SOUND, body.take());
    return *this;
}

uint16_t MovieWriter::defineSound(const Sound& s)
{
    return define(ET_DEFINE_SOUND, [&](BitWriter& body) { s.write(body); });
}

uint16_t MovieWriter::defineMorphShape(const MorphShape& m)
{
    return define(m.TagType, [&](BitWriter& body) { m.write(body); });
}

uint16_t MovieWriter::defineButton(const Button& b)
{
    return define(b.TagType, [&](BitWriter& body) { b.write(body); });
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

MovieWriter& MovieWriter::doABC(const std::string& name, const std::vector<uint8_t>& block,
                                uint32_t flags)
{
    BitWriter body;
    body.u32(flags).string(name).bytes(block);
    tag(ET_DO_ABC, body.take(), true);
    return *this;
}

MovieWriter& MovieWriter::symbolClass(const Symbols& symbols)
{
    BitWriter body;
    body.u16(static_cast<uint16_t>(symbols.size()));
    for (const auto& [id, name] : symbols)
        body.u16(id).string(name);
    tag(ET_SYMBOL_CLASS, body.take());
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
    // Both lists are written, scenes first. An empty list still writes its zero count, without
    // which the labels would be read as scenes.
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
    // The rate is 8.8 fixed point: 24 becomes 6144, and 29.97 gives 7672.32, rounded to 7672.
    body.u16(static_cast<uint16_t>(std::lround(FrameRate * 256)));
    // The test is whether a count was set, so an explicit 0 is also written in place of the real
    // count.
    body.u16(HeaderFrames ? *HeaderFrames : frameCount());
    body.bytes(tags());
    // The End tag goes into the local body only, so the timeline stays open and bytes() can be
    // called again after more tags.
    if (!ended())
        body.tag(ET_END, {});
    std::vector<uint8_t> rest = body.take();

    BitWriter file;
    file.bytes(compressed ? "CWS" : "FWS", 3).u8(version());
    // The length covers the 8 header bytes and the rest before compression, also for CWS: a rest
    // of 1000 bytes gives 1008 whatever its deflated size.
    file.u32(static_cast<uint32_t>(8 + rest.size()));
    file.bytes(compressed ? zip::zlibDeflate(rest) : rest);
    return file.take();
}

// The id moves on only after the tag is written, so nextId() still gives this character's own id
// while writeBody runs. writeBody must not write the id itself, as it is already in the body.
uint16_t MovieWriter::define(uint16_t code, const std::function<void(BitWriter&)>& writeBody)
{
    BitWriter body;
    body.u16(NextId);
    writeBody(body);
    tag(code, body.take());
    return NextId++;
}

} // namespace tools::swf
