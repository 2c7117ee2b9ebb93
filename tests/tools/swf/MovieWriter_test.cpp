/*
 * Builds small movies with MovieWriter and its helper types and compares the output with bytes
 * packed by hand, so a changed flag, field width or field order shows up as a mismatch. The usual
 * path is to define or place something, call bytes(), cut the result into tags with tagsOf or
 * bodyOf and compare one tag's body. tagsOf reads plain files only; zlib data is checked through
 * inflated. Character ids count from 1 in each new writer, so many expected bodies depend on the
 * order of the define calls before them.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/swf/MovieWriter.h"

using namespace tools::swf;

namespace
{

using Bytes = std::vector<uint8_t>;

// One record as tagsOf cuts it out: the code from the upper ten bits of the record header, and the
// body without that header or its length.
struct Tag
{
    uint16_t Code;
    Bytes Body;
};

// Joins four bytes, lowest first. The last one is widened to uint32_t before its shift, because
// 0x80 or more moved up by 24 bits does not fit a signed int. Nothing checks the range, so the
// caller must know that at + 3 lies inside the vector.
uint32_t le32(const Bytes& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Here size is the room offered, not the exact length expected. uncompress replaces outSize with
// the count it really wrote, and the resize cuts the buffer to that, so a later comparison also
// checks the length. Too little room fails the Z_OK expectation.
Bytes inflated(const Bytes& data, size_t size)
{
    Bytes out(size);
    uLongf outSize = static_cast<uLongf>(size);
    EXPECT_EQ(uncompress(out.data(), &outSize, data.data(), static_cast<uLong>(data.size())), Z_OK);
    out.resize(outSize);
    return out;
}

// The tags of a plain file, after the header's rectangle, rate and count.
std::vector<Tag> tagsOf(const Bytes& file)
{
    // The rectangle opens with a 5-bit field width, so the top five bits of byte 8 tell how long
    // the rest of it is.
    const size_t nbits = file[8] >> 3;
    // Five bits plus four fields, rounded up to whole bytes, then two bytes of rate and two of
    // frame count. With 15-bit fields that is (5 + 60 + 7) / 8 = 9 bytes, so the first tag of the
    // default movie starts at 8 + 9 + 4 = 21.
    size_t at = 8 + (5 + 4 * nbits + 7) / 8 + 4;
    std::vector<Tag> tags;
    // Runs to the end of the file rather than stopping at code 0, so the End tag is part of the
    // result. Tags inside a sprite are not cut out; they stay in the sprite's body.
    while (at + 2 <= file.size()) {
        const uint16_t header = static_cast<uint16_t>(file[at] | file[at + 1] << 8);
        at += 2;
        // The low six bits hold the length. The value 0x3F is an escape: the real length follows
        // in 32 bits, even if it is small.
        size_t length = header & 0x3F;
        if (length == 0x3F) {
            length = le32(file, at);
            at += 4;
        }
        tags.push_back({static_cast<uint16_t>(header >> 6),
                        Bytes(file.begin() + at, file.begin() + at + length)});
        at += length;
    }
    return tags;
}

// The body of the only tag of the given code.
Bytes bodyOf(const Bytes& file, uint16_t code)
{
    // Stays empty if no tag matches. With several matches the last body is returned, but the count
    // expectation below has then failed already.
    Bytes found;
    int count = 0;
    for (const Tag& t : tagsOf(file))
        if (t.Code == code) {
            found = t.Body;
            ++count;
        }
    EXPECT_EQ(count, 1) << "tag " << code;
    return found;
}

// 550 x 400 pixels are 11000 x 8000 twips. 11000 takes 14 bits and a sign bit, hence 15-bit
// fields, and 0x78 begins with 01111 = 15. The rate is 8.8 fixed point with the low byte first, so
// 24 becomes 0x00 0x18.
TEST(MovieWriter, HeaderOfAnEmptyMovieMatchesHandAssembly)
{
    EXPECT_EQ(MovieWriter().bytes(),
              (Bytes{
                  'F',  'W',  'S',  6,    23,   0,    0,    0,          //
                  0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00, // 550 x 400
                  0x00, 0x18,                                           // 24 frames a second
                  0x00, 0x00,                                           // no frames
                  0x00, 0x00,                                           // End
              }));

    // A rate of 12.5 is 0x0C80 in 8.8 fixed point, stored as 0x80 0x0C. The two showFrame calls
    // give both the header count of 2 and the two 0x40 0x00 tags, code 1 with no body.
    MovieWriter small(Rect::pixels(1, 1), 12.5, 8);
    small.showFrame().showFrame();
    // 20 twips need 6 bits: 00110 000000 010100 000000 010100.
    EXPECT_EQ(small.bytes(),
              (Bytes{'F',  'W',  'S',  8,    22,   0,    0,    0,    0x30, 0x0A, 0x00,
                     0xA0, 0x80, 0x0C, 0x02, 0x00, 0x40, 0x00, 0x40, 0x00, 0x00, 0x00}));
    // A count set by hand wins over the counted frames. The rectangle takes four bytes here, so
    // the count sits at 8 + 4 + 2 = 14.
    small.setHeaderFrameCount(0);
    EXPECT_EQ(small.bytes()[14], 0x00);
}

// Only what follows the first eight bytes is compressed. Signature, version and length stay
// readable, and the length is that of the plain file in both forms, which tells a reader how much
// room to provide before inflating.
TEST(MovieWriter, CompressedFileInflatesToThePlainOne)
{
    MovieWriter movie;
    const uint16_t box = movie.defineShape(Shape::filledRect({0, 400, 0, 400}, {255, 0, 0}));
    for (int i = 0; i < 20; ++i)
        movie.place(box, static_cast<uint16_t>(i + 1), Matrix::translate(i * 20, 0)).showFrame();
    const Bytes plain = movie.bytes();
    const Bytes packed = movie.bytes(true);

    // Has to stop the test, since the ranges below start at packed.begin() + 8.
    ASSERT_GT(packed.size(), 8u);
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 4), (Bytes{'C', 'W', 'S', 6}));
    EXPECT_EQ(le32(packed, 4), plain.size());
    EXPECT_EQ(le32(plain, 4), plain.size());
    EXPECT_LT(packed.size(), plain.size());
    EXPECT_EQ(inflated(Bytes(packed.begin() + 8, packed.end()), plain.size() - 8),
              Bytes(plain.begin() + 8, plain.end()));
}

// Covers each way to put a character on a depth or take it off. A blend mode alone moves the tag
// from code 26 to 70, which has a second flag byte. In the older forms, codes 4 and 5, the
// character comes before the depth.
TEST(MovieWriter, PlacementAndRemovalTagsMatchHandAssembly)
{
    ColorTransform offsets;
    // Offsets of 1, -1 and 0 need two bits each: 1 0 0010 01 11 00 packs to 0x89 0xC0. The form
    // with code 4 has no alpha field, whereas the mask below, written with code 26, has four
    // fields.
    offsets.AddR = 1;
    offsets.AddG = -1;
    PlaceObject blended;
    blended.Depth = 4;
    blended.CharacterId = 5;
    blended.BlendMode = 12;
    PlaceObject mask;
    mask.Depth = 7;
    mask.CharacterId = 8;
    mask.Color = ColorTransform{};
    mask.Color->AddA = -1;
    mask.Ratio = 0x1234;
    mask.ClipDepth = 5;

    MovieWriter movie;
    // The matrix packs as no scale, no rotation, width 8, then 100 and -20: 0 0 01000 01100100
    // 11101100, padded to 0x10 0xC9 0xD8. An empty matrix, as in the next two calls, shrinks to a
    // single zero byte.
    movie.place(1, 1, Matrix::translate(100, -20), "a");
    movie.move(1, {});
    movie.replace(2, 1, {});
    movie.placeObject1(3, 2, Matrix::translate(100, -20), offsets);
    movie.place(blended);
    movie.place(mask);
    movie.remove(3);
    movie.removeObject(3, 2);
    const std::vector<Tag> tags = tagsOf(movie.bytes());
    // Eight calls and the End tag that bytes() adds. A wrong count must stop the test, because the
    // loop below indexes tags by the length of the expected list.
    ASSERT_EQ(tags.size(), 9u);
    const std::vector<Tag> expected = {
        // name, matrix and character: 0 0 1 0 0 1 1 0
        {26, {0x26, 0x01, 0x00, 0x01, 0x00, 0x10, 0xC9, 0xD8, 'a', 0x00}},
        {26, {0x05, 0x01, 0x00, 0x00}},
        {26, {0x07, 0x01, 0x00, 0x02, 0x00, 0x00}},
        {4, {0x03, 0x00, 0x02, 0x00, 0x10, 0xC9, 0xD8, 0x89, 0xC0}},
        {70, {0x02, 0x02, 0x04, 0x00, 0x05, 0x00, 0x0C}},
        // clip depth, ratio, colour transform (1 0 0001 0 0 0 1) and character
        {26, {0x5A, 0x07, 0x00, 0x08, 0x00, 0x84, 0x40, 0x34, 0x12, 0x05, 0x00}},
        {28, {0x03, 0x00}},
        {5, {0x03, 0x00, 0x02, 0x00}},
        {0, {}},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tags[i].Code, expected[i].Code) << i;
        EXPECT_EQ(tags[i].Body, expected[i].Body) << i;
    }
}

// The key press event is bit 17, so it needs the 32-bit event fields of version 6. Version 5 has
// 16-bit fields, and the zero that closes the list shrinks with them from four bytes to two.
TEST(MovieWriter, ClipActionFlagsWidenAfterVersion5)
{
    PlaceObject p;
    p.Depth = 1;
    p.CharacterId = 2;
    // The key code 'A' counts towards the record's length: one byte for it and two for the actions
    // give 3. The record without a key code below has length 2.
    p.ClipActions.emplace_back(ECE_LOAD | ECE_KEY_PRESS, ActionAssembler().stop(), 'A');
    BitWriter w;
    p.write(w, 6);
    EXPECT_EQ(w.take(), (Bytes{
                            0x82, 0x01, 0x00, 0x02, 0x00, // clip actions and character
                            0x00, 0x00,                   // reserved
                            0x01, 0x00, 0x02, 0x00,       // all events
                            0x01, 0x00, 0x02, 0x00,       // this record's events
                            0x03, 0x00, 0x00, 0x00, 'A',  // length counting the key code
                            0x07, 0x00,                   // Stop, End
                            0x00, 0x00, 0x00, 0x00,       // end of clip actions
                        }));

    // No depth is set here, yet the expected bytes hold depth 1, which is the default. The
    // comparison also relies on take() leaving the writer empty, as the same one is used twice.
    PlaceObject old;
    old.CharacterId = 2;
    old.ClipActions.emplace_back(ECE_ENTER_FRAME, ActionAssembler().play());
    old.write(w, 5);
    EXPECT_EQ(w.take(), (Bytes{0x82, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00,
                               0x02, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00}));
}

// Each call yields one tag of its own code, so bodyOf can look them up whatever their order. Only
// the end of the file is checked for order: the frame's tag next to last, End last.
TEST(MovieWriter, ControlTagsOfTheRootTimeline)
{
    MovieWriter movie;
    movie.frameLabel("intro").backgroundColor({0x10, 0x20, 0x30});
    movie.doAction(ActionAssembler().stop());
    movie.doInitAction(1, ActionAssembler().play());
    movie.exportAssets({{1, "Btn"}});
    movie.importAssets("lib.swf", {{7, "Icon"}});
    movie.showFrame();
    const Bytes file = movie.bytes();
    EXPECT_EQ(bodyOf(file, 43), (Bytes{'i', 'n', 't', 'r', 'o', 0x00}));
    EXPECT_EQ(bodyOf(file, 9), (Bytes{0x10, 0x20, 0x30}));
    EXPECT_EQ(bodyOf(file, 12), (Bytes{0x07, 0x00}));
    EXPECT_EQ(bodyOf(file, 59), (Bytes{0x01, 0x00, 0x06, 0x00}));
    EXPECT_EQ(bodyOf(file, 56), (Bytes{0x01, 0x00, 0x01, 0x00, 'B', 't', 'n', 0x00}));
    EXPECT_EQ(bodyOf(file, 57), (Bytes{'l', 'i', 'b', '.', 's', 'w', 'f', 0x00, 0x01, 0x00, 0x07,
                                       0x00, 'I', 'c', 'o', 'n', 0x00}));
    EXPECT_EQ(tagsOf(file).back().Code, 0);
    EXPECT_EQ(tagsOf(file)[tagsOf(file).size() - 2].Code, 1);
}

// A sprite's body is a small timeline: id, frame count, then tags in the same form as in the file,
// closed by an End of its own. The place tag's header is 26 << 6 | 6 = 0x0686, stored as 0x86
// 0x06.
TEST(MovieWriter, SpritesHoldTheirOwnFramesAndEnd)
{
    MovieWriter movie;
    const uint16_t box = movie.defineShape(Shape::filledRect({0, 20, 0, 20}, {}));
    Timeline clip(movie.version());
    clip.place(box, 1).showFrame().remove(1).showFrame();
    const uint16_t id = movie.defineSprite(clip);
    EXPECT_EQ(box, 1);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(bodyOf(movie.bytes(), 39),
              (Bytes{
                  0x02, 0x00, 0x02, 0x00,                         // id, frames
                  0x86, 0x06, 0x06, 0x01, 0x00, 0x01, 0x00, 0x00, // place
                  0x40, 0x00,                                     // ShowFrame
                  0x02, 0x07, 0x01, 0x00,                         // remove
                  0x40, 0x00, 0x00, 0x00,                         // ShowFrame, End
              }));
}

// nextId only looks at the coming id, while reserveId uses it up. A sprite can therefore place
// itself by the id that defineSprite is about to give, provided nothing else is defined in
// between.
TEST(MovieWriter, SpritesCanNameThemselvesAndNest)
{
    MovieWriter movie;
    const uint16_t self = movie.nextId();
    Timeline loop(movie.version());
    loop.place(self, 1).showFrame();
    EXPECT_EQ(movie.defineSprite(loop), self);

    // Takes ids 2 and 3. The nestSprite calls write under the ids they are given and draw no new
    // ones, which is why nextId gives 4 afterwards.
    const uint16_t outer = movie.reserveId();
    const uint16_t inner = movie.reserveId();
    Timeline innermost;
    Timeline middle;
    middle.nestSprite(inner, innermost).showFrame();
    movie.nestSprite(outer, middle);
    EXPECT_EQ(movie.nextId(), 4);

    std::vector<Bytes> sprites;
    for (const Tag& t : tagsOf(movie.bytes()))
        if (t.Code == 39)
            sprites.push_back(t.Body);
    // Two and not three: the inner sprite lies within the outer one's body, where tagsOf does not
    // look.
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(Bytes(sprites[0].begin(), sprites[0].begin() + 10),
              (Bytes{0x01, 0x00, 0x01, 0x00, 0x86, 0x06, 0x06, 0x01, 0x00, 0x01}));
    EXPECT_EQ(sprites[1], (Bytes{
                              0x02, 0x00, 0x01, 0x00,             // outer sprite, one frame
                              0xC6, 0x09, 0x03, 0x00, 0x00, 0x00, // inner sprite, no frames
                              0x00, 0x00,                         // its End
                              0x40, 0x00, 0x00, 0x00,             // ShowFrame, End
                          }));
}

// The last argument of each factory picks the tag, 36 with alpha and 20 without. Rows are padded
// to four bytes: the 3 x 2 map 0 1 1 / 1 0 0 becomes 0 1 1 0 1 0 0 0. The header stores the colour
// count less one, so two colours give 1.
TEST(MovieWriter, LosslessBitmapsCompressTheirPixelRows)
{
    struct Case
    {
        const char* Name;
        LosslessBitmap Bitmap;
        uint16_t Code;
        Bytes Header; // after the id
        Bytes Pixels; // inflated
    };
    // Direct pixels with alpha are stored alpha first and multiplied by it: 128 * 128 / 255 gives
    // 64 and 64 * 128 / 255 gives 32. Table colours with alpha keep their order and values. In 15
    // bits, red 255 becomes 31 in the top field, 0x7C00, high byte first.
    const Case cases[] = {
        {"rgb",
         LosslessBitmap::pixels(1, 1, {{10, 20, 30, 40}}, false),
         20,
         {0x05, 0x01, 0x00, 0x01, 0x00},
         {0x00, 10, 20, 30}},
        {"premultiplied",
         LosslessBitmap::pixels(1, 1, {{128, 64, 0, 128}}, true),
         36,
         {0x05, 0x01, 0x00, 0x01, 0x00},
         {128, 64, 32, 0}},
        {"mapped",
         LosslessBitmap::colorMapped(3, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, {0, 1, 1, 1, 0, 0}, false),
         20,
         {0x03, 0x03, 0x00, 0x02, 0x00, 0x01},
         {1, 2, 3, 5, 6, 7, 0, 1, 1, 0, 1, 0, 0, 0}},
        {"mapped alpha",
         LosslessBitmap::colorMapped(1, 1, {{1, 2, 3, 4}}, {0}, true),
         36,
         {0x03, 0x01, 0x00, 0x01, 0x00, 0x00},
         {1, 2, 3, 4, 0, 0, 0, 0}},
        {"15-bit",
         LosslessBitmap::rgb15(1, 1, {{255, 0, 0, 255}}, false),
         20,
         {0x04, 0x01, 0x00, 0x01, 0x00},
         {0x7C, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        // A fresh writer for each case keeps the id at 1 and leaves a single bitmap tag for bodyOf
        // to find.
        MovieWriter movie;
        EXPECT_EQ(movie.defineBitmap(c.Bitmap), 1);
        const Bytes body = bodyOf(movie.bytes(), c.Code);
        ASSERT_GT(body.size(), 2 + c.Header.size()) << c.Name;
        EXPECT_EQ(Bytes(body.begin() + 2, body.begin() + 2 + c.Header.size()), c.Header) << c.Name;
        // 4096 is just ample room for these tiny images; inflated trims the result to its true
        // length.
        EXPECT_EQ(inflated(Bytes(body.begin() + 2 + c.Header.size(), body.end()), 4096), c.Pixels)
            << c.Name;
    }

    // Empty data adds nothing after the header, not even an empty zlib stream.
    MovieWriter bare;
    bare.defineBitmap(LosslessBitmap::raw(false, 5, 4, 4, {}));
    EXPECT_EQ(bodyOf(bare.bytes(), 20), (Bytes{0x01, 0x00, 0x05, 0x04, 0x00, 0x04, 0x00}));
}

// The header is id, width, height, a compression flag and a 32-bit length, 11 bytes in all. The
// length counts the unpacked bytes, so the second image says 1000 (0x03E8) however small its
// stream is.
TEST(MovieWriter, NativeImageTagCarriesTheFileStoredOrCompressed)
{
    MovieWriter movie;
    movie.defineNativeImage(2, 3, {1, 2, 3}, false);
    movie.defineNativeImage(2, 3, Bytes(1000, 7), true);
    std::vector<Bytes> bodies;
    for (const Tag& t : tagsOf(movie.bytes()))
        if (t.Code == 200)
            bodies.push_back(t.Body);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0],
              (Bytes{0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 1, 2, 3}));
    EXPECT_EQ(Bytes(bodies[1].begin(), bodies[1].begin() + 11),
              (Bytes{0x02, 0x00, 0x02, 0x00, 0x03, 0x00, 0x01, 0xE8, 0x03, 0x00, 0x00}));
    EXPECT_EQ(inflated(Bytes(bodies[1].begin() + 11, bodies[1].end()), 1000), Bytes(1000, 7));
}

// Offsets count from the start of the offset table. One glyph offset and the code table offset
// take four bytes, so the outline starts at 4, and its two bytes put the codes at 6. Codes take
// one byte each until one is too large, as 0x263A is.
TEST(MovieWriter, FontsWriteOffsetsCodesAndLayout)
{
    Font plain;
    plain.Name = "F";
    plain.HasLayout = false;
    plain.addGlyph('A', Shape(), 0);
    MovieWriter a;
    a.defineFont(plain);
    EXPECT_EQ(bodyOf(a.bytes(), 48), (Bytes{
                                         0x01, 0x00,             // id
                                         0x00, 0x00, 0x01, 'F',  // flags, language, name
                                         0x01, 0x00,             // one glyph
                                         0x04, 0x00, 0x06, 0x00, // glyph and code table offsets
                                         0x00, 0x00,             // empty outline
                                         'A',                    // code
                                     }));

    // Name and line metrics are left at their defaults, hence the name length 0 and the 800, 200
    // and 0. The kerning value -10 is stored in two bytes as 0xFFF6.
    Font laid;
    laid.Bold = true;
    laid.addGlyph(0x263A, Shape(), 500);
    laid.KerningPairs.push_back({0x263A, 0x263A, -10});
    MovieWriter b;
    b.defineFont(laid);
    EXPECT_EQ(bodyOf(b.bytes(), 48), (Bytes{
                                         0x01, 0x00, 0x85, 0x00, 0x00, // layout, wide codes, bold
                                         0x01, 0x00, 0x04, 0x00, 0x06, 0x00, 0x00, 0x00, //
                                         0x3A, 0x26,                         // wide code
                                         0x20, 0x03, 0xC8, 0x00, 0x00, 0x00, // 800, 200, 0
                                         0xF4, 0x01,                         // advance 500
                                         0x00,                               // bounds
                                         0x01, 0x00, 0x3A, 0x26, 0x3A, 0x26, 0xF6, 0xFF,
                                     }));
}

// The form with code 10 holds nothing but offsets and outlines; name, style and codes travel in a
// separate info tag bound by the font id. In its flags 0x04 is italic and 0x01 wide codes. The
// variant with code 62 adds a language byte and writes wide codes even for 'a' and 'b'.
TEST(MovieWriter, FirstFontFormKeepsItsCodesInFontInfo)
{
    Font f;
    f.TagType = 10;
    f.Name = "F";
    f.Italic = true;
    f.addGlyph('a', Shape(), 0).addGlyph('b', Shape(), 0);
    MovieWriter movie;
    const uint16_t id = movie.defineFont(f);
    movie.defineFontInfo(id, f).defineFontInfo(id, f, 62);
    const Bytes file = movie.bytes();
    EXPECT_EQ(bodyOf(file, 10),
              (Bytes{0x01, 0x00, 0x04, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(bodyOf(file, 13), (Bytes{0x01, 0x00, 0x01, 'F', 0x04, 'a', 'b'}));
    EXPECT_EQ(bodyOf(file, 62), (Bytes{0x01, 0x00, 0x01, 'F', 0x05, 0x00, 'a', 0x00, 'b', 0x00}));
}

// Numbers go out seven bits at a time, low part first, with the top bit set while more follow: 200
// is 0x48 with that bit, 0xC8, then 0x01. Labels keep the order given, so frame 200 stays ahead of
// frame 1.
TEST(MovieWriter, SceneAndLabelDataUseVariableLengthNumbers)
{
    MovieWriter movie;
    movie.sceneAndFrameLabels({{0, "S"}}, {{200, "L"}, {1, "M"}});
    EXPECT_EQ(bodyOf(movie.bytes(), 86),
              (Bytes{0x01, 0x00, 'S', 0x00, 0x02, 0xC8, 0x01, 'L', 0x00, 0x01, 'M', 0x00}));
}

// Optional parts are announced in two flag bytes. 0x89 stands for text, read-only and font, and
// 0x06 0x22 for colour, maximum length, layout and HTML. The variable name has no flag: the second
// field leaves it empty and still writes its closing zero.
TEST(MovieWriter, EditTextWritesFlaggedPartsOnly)
{
    EditText label;
    label.Text = "hi";
    label.VariableName = "v";
    label.FontId = 1;
    label.ReadOnly = true;
    EditText styled;
    styled.TextColor = Rgba{1, 2, 3, 4};
    styled.MaxLength = 5;
    styled.Paragraph = EditText::Layout{EditText::EA_CENTER, 1, 2, -3, 4};
    styled.Html = true;

    MovieWriter movie;
    movie.defineEditText(label);
    movie.defineEditText(styled);
    std::vector<Bytes> bodies;
    for (const Tag& t : tagsOf(movie.bytes()))
        if (t.Code == 37)
            bodies.push_back(t.Body);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], (Bytes{0x01, 0x00, 0x00, 0x89, 0x00, 0x01, 0x00, 0xF0, 0x00, 'v', 0x00,
                                'h', 'i', 0x00}));
    EXPECT_EQ(bodies[1], (Bytes{0x02, 0x00, 0x00, 0x06, 0x22, 1,    2,    3,    4,    0x05, 0x00,
                                0x02, 0x01, 0x00, 0x02, 0x00, 0xFD, 0xFF, 0x04, 0x00, 0x00}));
}

// The action offset counts from its own position: 2 bytes for itself, 7 for the record and 1 for
// the end mark make 10. Each action block starts with its size, 6 here, except the last, whose 0
// marks the end of the list.
TEST(MovieWriter, ButtonsWriteRecordsAndConditionActions)
{
    Button b;
    b.addRecord(Button::EBS_UP | Button::EBS_HIT, 1, 1);
    b.addAction(Button::EBC_OVER_UP_TO_OVER_DOWN, ActionAssembler().play());
    // The key code sits above the nine transition bits: 13 << 9 is 0x1A00, and with the release
    // bit 0x08 it is stored as 0x08 0x1A.
    b.addAction(Button::EBC_OVER_DOWN_TO_OVER_UP | Button::keyPress(13), ActionAssembler().stop());
    MovieWriter movie;
    movie.defineButton(b);
    EXPECT_EQ(bodyOf(movie.bytes(), 34), (Bytes{
                                             0x01, 0x00, 0x00, // id, not a menu
                                             0x0A, 0x00,       // actions 10 bytes on
                                             0x09, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, // record
                                             0x00,                                     // end
                                             0x06, 0x00, 0x04, 0x00, 0x06, 0x00,       // press
                                             0x00, 0x00, 0x08, 0x1A, 0x07, 0x00,       // release
                                         }));

    // The same button in the older form has no menu flag, no action offset and no colour transform
    // in its record. Only the play action appears, without its condition.
    b.TagType = 7;
    MovieWriter first;
    first.defineButton(b);
    EXPECT_EQ(bodyOf(first.bytes(), 7),
              (Bytes{0x01, 0x00, 0x09, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00}));
}

} // namespace
