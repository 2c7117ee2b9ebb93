#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphics.h"
#include "online/save/ISecretStore.h"
#include "tests/support/GLTest.h"
#include "tests/support/GameTest.h"

namespace test
{

typedef std::vector<uint8_t> Bytes;

//! A ".pak" archive of the records in the storage mode (0 stored, 1 zlib).
Bytes pakOf(const std::vector<std::pair<std::string, Bytes>>& records, int mode);

//! A ".bsprite" of a font whose frame 0 holds a glyph for every code up to
//! 0xDA: module 0 (the space) is spaceWidth wide, every other glyph
//! glyphWidth, all height tall; module m lies at (m × 16, 0).
Bytes fontSprite(int spaceWidth, int glyphWidth, int height);

//! The picture read from ".gtx" bytes, flipped when asked.
std::unique_ptr<vantor::CGLImage> imageOf(Bytes gtx, bool flip = false);

//! The pixel of the current framebuffer at a point of the section's 480 ×
//! 320 landscape screen, which the 2-D pass turns onto the portrait surface.
SPixel screenPixel(int x, int y);

//! The colours of the sample pictures by role, for tests that look at them:
//! a lit star, a cup or the not-a-friend mark is golden, an unlit star slate, a button that says
//! yes green, one that says no red, a change button blue, a trophy card
//! violet; own chat bubbles light green, others' light yellow; text white.
bool golden(const SPixel& p);
bool slate(const SPixel& p);
bool greenish(const SPixel& p);
bool reddish(const SPixel& p);
bool bluish(const SPixel& p);
bool violet(const SPixel& p);
bool lightGreen(const SPixel& p);
bool lightYellow(const SPixel& p);
bool white(const SPixel& p);

//! "profile.sav" as the section's earlier version wrote it: the remember
//! flag set, the name, the password in clear and a one-byte sign-in number.
Bytes earlierProfile(const char* name, const char* password, uint8_t value);

//! A secret store in memory that can be told to be missing.
class FakeSecretStore : public vantor::ISecretStore
{
public:
    bool available() override { return Available; }
    bool store(const char* user, const char* password) override;
    bool lookup(const char* user, char* out, size_t size) override;
    bool clear(const char* user) override;

    bool Available = true;
    //! Reachable, the store still fails to forget (an item it keeps locked).
    bool RefusesClears = false;
    std::map<std::string, std::string> Secrets;
};

//! The game fixture's folders for the online section: the resource folder
//! "online/" below the application folder and the save folder below the
//! player's; the section's platform state, file table and screen statics
//! reset before and after, a fake secret store installed, and a current GL
//! context.
class OnlineTest : public GameTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! Writes a file of the resource folder.
    void writeResource(const std::string& name, const Bytes& bytes);
    //! Copies the files of a folder (the content builder's "online/") into
    //! the resource folder.
    void copyContent(const std::string& folder);

    std::string ResourceDir; // ends in "/"
    std::string SaveDir;     // ends in "/"
    FakeSecretStore Secrets;
};

//! The section's graphics drawing into the shared headless framebuffer,
//! cleared to opaque black, with a 2-D pass begun.
class OnlineDrawTest : public GLTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    vantor::CVantorGraphics* Graphics = nullptr;
};

//! One call of the recording graphics.
struct SDrawCall
{
    std::string What; // "region", "rect", "line"
    int sx, sy, width, height, transform, x, y;
    uint32_t color;
    bool modulate;
};

//! Graphics that record the regions, rectangles and lines they are asked
//! for, after clipping, instead of drawing.
class RecordingGraphics : public vantor::CVantorGraphics
{
public:
    uint32_t ToNativeColor(uint32_t) override { return 0; }
    uint32_t ToRGB24Color(uint32_t) override { return 0; }
    void SetPixel(int, int, uint32_t) override {}
    void DrawRegion_NoClip_NoTranslat(const vantor::CVantorImage*, int sx, int sy, int width,
                                      int height, int transform, int x, int y, unsigned) override;
    void FillRect(int x, int y, int width, int height) override;
    void DrawArc(int, int, int, int) override {}
    void DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2) override;
    void DrawCircle(int, int, int) override {}
    void FillCircle(int, int, int) override {}
    void FillHLineT() override {}

    std::vector<SDrawCall> Calls;
};

} // namespace test
