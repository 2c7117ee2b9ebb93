#pragma once

#include <string>
#include <vector>

class IFileStream;

//! The game's own file access below three roots: the program's folder, its
//! resources and the player's save files. Every opening answers a new
//! stream owned by the caller, who gives it back through closeFile, or null.
class FileSystemBase
{
public:
    virtual ~FileSystemBase() = default;
    virtual const char* getRootPath() const = 0;
    virtual const char* getResourcesPath() const = 0;
    //! Destroys the stream and nulls the pointer; a null pointer is left alone.
    virtual void closeFile(IFileStream*& stream) = 0;
    virtual IFileStream* openFile(char const* name) = 0;
    virtual IFileStream* openResource(char const* name) = 0;
    virtual IFileStream* openSavefile(char const* name, bool write) = 0;
    virtual IFileStream* openFile(wchar_t const* name) = 0;
    virtual IFileStream* openResource(wchar_t const* name) = 0;
    virtual IFileStream* openSavefile(wchar_t const* name, bool write) = 0;
    //! The names in the pattern's directory that end in the pattern's extension.
    virtual std::vector<std::string> getFiles(char const* pattern) const = 0;
    virtual std::vector<std::wstring> getFiles(wchar_t const* pattern) const = 0;
    //! Whether openFile finds the name; no stream stays open.
    virtual bool doesFileExists(char const* name);
    //! True when the first file was modified later than the second; a
    //! missing file makes it false.
    virtual bool isFileNewerThan(char const* first, char const* second) const = 0;
};
