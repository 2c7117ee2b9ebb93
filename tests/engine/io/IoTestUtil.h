#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "engine/io/IReadFile.h"
#include "tests/support/WriteFile.h"

namespace test
{

//! Every byte left in the file, from its current position.
inline std::string readAll(viz::io::IReadFile* file)
{
    std::string out;
    char chunk[4096];
    for (;;) {
        const viz::s32 n = file->read(chunk, sizeof(chunk));
        if (n <= 0)
            return out;
        out.append(chunk, static_cast<size_t>(n));
    }
}

//! A fresh directory under the test temporary directory, removed with its
//! contents at the end; the working directory is put back as it was.
class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        SavedCwd = cwd;
        std::string pattern = ::testing::TempDir() + "viz_io_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = std::filesystem::canonical(pattern).string();
    }

    void TearDown() override
    {
        EXPECT_EQ(chdir(SavedCwd.c_str()), 0);
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }

    std::string path(const std::string& name) const { return Dir + "/" + name; }

    std::string Dir;
    std::string SavedCwd;
};

//! Mounts archive bytes from memory as a TReader (CZipReader, CPakReader);
//! the bytes outlive the reader, and mounting again replaces it.
template <class TReader> class ArchiveReaderTest : public ::testing::Test
{
protected:
    TReader* mount(const std::vector<uint8_t>& bytes, bool ignoreCase = false,
                   bool ignorePaths = false)
    {
        if (Reader)
            Reader->drop();
        Bytes = bytes;
        viz::io::IReadFile* file = viz::io::createMemoryReadFile(
            Bytes.data(), static_cast<viz::s32>(Bytes.size()), "archive", false);
        Reader = new TReader(file, ignoreCase, ignorePaths);
        file->drop();
        return Reader;
    }

    //! The entry's whole content, or "<null>" when it does not open.
    std::string content(const char* name)
    {
        viz::io::IReadFile* file = Reader->openFile(name);
        if (!file)
            return "<null>";
        const std::string out = readAll(file);
        file->drop();
        return out;
    }

    void TearDown() override
    {
        if (Reader)
            Reader->drop();
    }

    std::vector<uint8_t> Bytes;
    TReader* Reader = nullptr;
};

} // namespace test
