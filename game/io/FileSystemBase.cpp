/*
 * Tests whether a name opens, then closes the stream again.
 */
#include "game/io/FileSystemBase.h"

#include "game/io/IFileStream.h"

bool FileSystemBase::doesFileExists(char const* name)
{
    IFileStream* stream = openFile(name);
    const bool found = stream != nullptr;
    closeFile(stream);
    return found;
}
