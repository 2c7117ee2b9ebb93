#pragma once

#include <cstdio>

#include "game/io/FileSystemBase.h"
#include "game/io/IFileStream.h"

//! The game's file system over the platform's files. The root is the
//! executable's folder, the resources its "data2/" folder, the save files
//! live in the player's data directory. Names are ASCII, relative and free
//! of ".." parts; joined paths hold at most 254 bytes.
class FileSystemIPhone : public FileSystemBase
{
public:
    FileSystemIPhone();
    //! Other roots (each ending in "/"), for tools and tests.
    FileSystemIPhone(const char* root, const char* resources, const char* save);

    const char* getRootPath() const override { return m_RootPath; }
    const char* getResourcesPath() const override { return m_ResourcesPath; }
    void closeFile(IFileStream*& stream) override;
    IFileStream* openFile(char const* name) override;
    IFileStream* openResource(char const* name) override;
    IFileStream* openSavefile(char const* name, bool write) override;
    IFileStream* openFile(wchar_t const* name) override;
    IFileStream* openResource(wchar_t const* name) override;
    IFileStream* openSavefile(wchar_t const* name, bool write) override;
    std::vector<std::string> getFiles(char const* pattern) const override;
    std::vector<std::wstring> getFiles(wchar_t const* pattern) const override;
    bool isFileNewerThan(char const* first, char const* second) const override;

    //! The stream handed out: one open platform file.
    class _FileHandle : public IFileStream
    {
    public:
        _FileHandle(const char* directory, const char* name, bool write);
        ~_FileHandle() override;

        unsigned long long size() const override;
        bool canRead() const override { return m_CanRead; }
        bool canWrite() const override { return m_CanWrite; }
        unsigned long long read(unsigned char* buffer, unsigned long long count) override;
        unsigned long long write(unsigned char const* buffer, unsigned long long count) override;
        void seek(unsigned long long position) override;
        unsigned long long tell() const override;

        bool isOpen() const { return m_File != nullptr; }

    private:
        // A stream open for update needs a positioning call between a read and a write.
        void switchTo(int direction);

        FILE* m_File = nullptr;
        bool m_CanRead = false;
        bool m_CanWrite = false;
        int m_LastDirection = 0; // 0 none, 1 read, 2 write
    };

private:
    IFileStream* open(const char* directory, const char* name, bool write);
    void setPaths(const char* root, const char* resources, const char* save);

    char m_RootPath[255];
    char m_ResourcesPath[255];
    char m_SavePath[255];
};
