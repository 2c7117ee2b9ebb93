/*
 * True only if one read delivers the whole count; a null stream answers false.
 */
#include "game/io/StreamReader.h"

#include "game/io/IStreamBase.h"

bool StreamReader::readStringEx(IStreamBase* stream, char* buffer, unsigned long long count)
{
    if (!stream)
        return false;
    return stream->read(reinterpret_cast<unsigned char*>(buffer), count) == count;
}
