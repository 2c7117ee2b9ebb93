/*
 * Reads picture records through a cursor whose position is part of the result: after success it
 * stands at the next record, and a failed record puts it back at its start. readPictureRecord
 * hands out a pointer into the cursor's own data, so the bytes must outlive its use. loadTexture
 * builds on it, and the caller owns the texture it returns.
 */
#include "promo/KivPictureRecord.h"

#include "engine/video/CByteCursor.h"
#include "game/core/GameLog.h"
#include "promo/KivFiles.h"
#include "promo/KivTexture.h"

bool readPictureRecord(viz::video::CByteCursor& in, const uint8_t*& bytes, size_t& size)
{
    const size_t start = in.position();
    uint8_t shared;
    uint32_t length, position;
    if (!in.readU8(shared))
        return false;
    if (shared == 0) {
        if (!in.readU32(length) || length > kKivBufferSize || !(bytes = in.take(length))) {
            gameLog("promotion picture record: cut or too long\n");
            in.seek(start);
            return false;
        }
        size = length;
        return true;
    }
    if (!in.readU32(position)) {
        in.seek(start);
        return false;
    }
    // The record ends here, while the picture lies elsewhere, so the cursor must come back after
    // the jump. For an earlier record at 40 the jump goes to 41, past its shared byte to its
    // length.
    const size_t after = in.position();
    // Only an earlier record may be shared, which also rules out loops.
    if (position >= start || !in.seek(size_t(position) + 1) || !in.readU32(length) ||
        length > kKivBufferSize || !(bytes = in.take(length))) {
        gameLog("promotion picture record: bad shared position %u\n", position);
        in.seek(start);
        return false;
    }
    size = length;
    in.seek(after);
    return true;
}

bool skipTexture(viz::video::CByteCursor& in)
{
    const size_t start = in.position();
    uint8_t shared;
    uint32_t value;
    // In a shared record the value is a position, so nothing follows it to skip.
    if (!in.readU8(shared) || !in.readU32(value) || (shared == 0 && !in.skip(value))) {
        in.seek(start);
        return false;
    }
    return true;
}

KivTexture* loadTexture(viz::video::CByteCursor& in, int landscape, int format)
{
    const uint8_t* bytes;
    size_t size;
    if (!readPictureRecord(in, bytes, size))
        return nullptr;
    KivTexture* texture = new KivTexture(bytes, size, landscape == 1, format);
    if (!texture->isValid()) {
        delete texture;
        return nullptr;
    }
    return texture;
}
