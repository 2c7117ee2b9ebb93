#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/video/CByteCursor.h"

class KivTexture;

// Picture records of the packs: a shared byte, then either a 32-bit length
// and the picture, or the position of an earlier record whose picture is
// used.

//! The record's picture bytes in place; the cursor ends right after the
//! record. False when cut, longer than the scratch buffer, or shared with a
//! position that is not an earlier record.
bool readPictureRecord(viz::video::CByteCursor& in, const uint8_t*& bytes, size_t& size);
//! Passes over a record without looking at its picture.
bool skipTexture(viz::video::CByteCursor& in);
//! The record's picture as a texture (null when it does not read or decode).
KivTexture* loadTexture(viz::video::CByteCursor& in, int landscape, int format);
