/*
 * Checks the listing that CFileList takes of the process's working directory, so each test calls
 * chdir before it makes one. Entries are compared by index, which makes their order part of what
 * is tested. The last test adds full names and indices past the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/io/CFileList.h"
#include "tests/engine/io/IoTestUtil.h"

using namespace viz;
using namespace viz::io;

namespace
{

class FileListTest : public test::TempDirTest
{
protected:
    struct SListed
    {
        std::string Name;
        bool IsDirectory;
        bool operator==(const SListed& o) const
        {
            return Name == o.Name && IsDirectory == o.IsDirectory;
        }
    };

    // Copies the names into std::string while the list is alive, so the result stays valid after
    // drop().
    std::vector<SListed> list()
    {
        CFileList* files = new CFileList();
        std::vector<SListed> out;
        for (u32 i = 0; i < files->getFileCount(); ++i)
            out.push_back({files->getFileName(i), files->isDirectory(i)});
        files->drop();
        return out;
    }
};

TEST_F(FileListTest, DirectoriesFirstThenFoldedSignedByteOrder)
{
    for (const char* dir : {"Zdir", "adir", "b"})
        std::filesystem::create_directory(path(dir));
    // As signed chars the bytes \xC3 and \xA9 are negative and sort before '_' (0x5F). '_' in turn
    // comes before "A.txt" only if folding is to lower case: 'a' is 0x61, while 'A' is 0x41.
    for (const char* file : {"b.txt", "A.txt", "ab", "abc", "\xC3\xA9t\xC3\xA9", "_x"})
        test::writeFile(path(file), "");
    ASSERT_EQ(chdir(Dir.c_str()), 0);

    const std::vector<SListed> expected = {
        {"..", true},
        {"adir", true},
        {"b", true},
        {"Zdir", true},
        {"\xC3\xA9t\xC3\xA9", false},
        {"_x", false},
        {"A.txt", false},
        {"ab", false},
        {"abc", false},
        {"b.txt", false},
    };
    const std::vector<SListed> got = list();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(got[i] == expected[i]) << i << ": " << got[i].Name;
}

TEST_F(FileListTest, EmptyDirectoryListsOnlyTheParent)
{
    ASSERT_EQ(chdir(Dir.c_str()), 0);
    const std::vector<SListed> got = list();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0] == (SListed{"..", true}));
}

TEST_F(FileListTest, FullNamesJoinThePathAndOutOfRangeIsNull)
{
    test::writeFile(path("f.txt"), "");
    ASSERT_EQ(chdir(Dir.c_str()), 0);
    CFileList* files = new CFileList();
    // Index 0 is ".." and index 1 is f.txt, so 2 is the first index out of range.
    ASSERT_EQ(files->getFileCount(), 2u);
    EXPECT_EQ(std::string(files->getFullFileName(1)), Dir + "/f.txt");
    EXPECT_EQ(files->getFileName(2), nullptr);
    EXPECT_EQ(files->getFullFileName(2), nullptr);
    EXPECT_FALSE(files->isDirectory(2));
    files->drop();

    // The root already ends in its separator.
    ASSERT_EQ(chdir("/"), 0);
    files = new CFileList();
    // Index 1 is read next, so the root must hold something besides the first entry.
    ASSERT_GT(files->getFileCount(), 1u);
    EXPECT_EQ(std::string(files->getFullFileName(1)), std::string("/") + files->getFileName(1));
    files->drop();
}

} // namespace
