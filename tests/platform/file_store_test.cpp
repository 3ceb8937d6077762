// The program's files by path on the real file system: what is at a path,
// whole reads within a limit, atomic replaces, and errno after a failure.
#include "platform/file_store.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace sr {
namespace {

// Exercises the file functions on real temporary folders, first looking at paths and reading with
// a limit, then replacing, renaming and removing with errno checked after failures. Each test
// makes its own base folder, builds what it needs inside, and takes it down from the innermost
// folder outwards. The last check, that the base is missing, also proves that removing a flat
// folder deletes the files directly in it.
TEST(FileStoreTest, SaysWhatIsAtAPathAndReadsWithinALimit) {
  const std::string base = FileStore::MakeTemporaryFolder();
  ASSERT_TRUE(FileStore::WriteDirect(base + "/five", "12345"));
  ASSERT_TRUE(FileStore::MakeFolders(base + "/a/b"));
  struct Case {
    std::string path;
    FileStore::Kind kind;
    std::uint64_t size;
  };
  const Case cases[] = {
      {base + "/five", FileStore::Kind::File, 5},
      {base + "/a/b", FileStore::Kind::Folder, 0},
      {base + "/none", FileStore::Kind::Missing, 0},
      {"/dev/null", FileStore::Kind::Other, 0},
  };
  for (const Case& c : cases) {
    const FileStore::Stat st = FileStore::StatOf(c.path);
    EXPECT_EQ(st.kind, c.kind) << c.path;
    EXPECT_EQ(st.size, c.size) << c.path;
  }
  EXPECT_EQ(FileStore::Read(base + "/five").value_or("-"), "12345");
  EXPECT_EQ(FileStore::Read(base + "/five", 5).value_or("-"), "12345");
  // The limit is inclusive: five bytes pass at 5 and are refused at 4, with no shortened text
  // returned.
  EXPECT_FALSE(FileStore::Read(base + "/five", 4)) << "longer than the limit";
  EXPECT_FALSE(FileStore::Read(base + "/none"));
  EXPECT_TRUE(FileStore::Writable(base));
  FileStore::RemoveFlatFolder(base + "/a/b");
  FileStore::RemoveFlatFolder(base + "/a");
  FileStore::RemoveFlatFolder(base);
  EXPECT_EQ(FileStore::StatOf(base).kind, FileStore::Kind::Missing);
}

TEST(FileStoreTest, ReplacesWholeOrNotAtAllAndLeavesErrnoOnFailure) {
  const std::string base = FileStore::MakeTemporaryFolder();
  const std::string file = base + "/save";
  ASSERT_TRUE(FileStore::Replace(file, "old"));
  ASSERT_TRUE(FileStore::Replace(file, "new contents"));
  EXPECT_EQ(FileStore::Read(file).value_or("-"), "new contents");
  // Each temporary is this process's own (two programs wrote the same
  // game.QOR.new and saves failed while they collided).
  const std::string pid = std::to_string(::getpid());
  // Two names for the same target must differ even within one process; the process id in the
  // prefix keeps separate programs apart.
  const std::string first = FileStore::TemporaryFor(file), second = FileStore::TemporaryFor(file);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind(file + "." + pid + ".", 0), 0u) << first;
  // The target is a folder with something in it, which a file cannot replace, so the attempt must
  // fail.
  ASSERT_TRUE(FileStore::MakeFolders(base + "/blocked/inside"));  // a folder where the file would go
  // A successful call need not reset errno, so it is cleared first to make sure the value seen
  // comes from this failure.
  errno = 0;
  EXPECT_FALSE(FileStore::Replace(base + "/blocked", "x"));
  EXPECT_NE(errno, 0);
  EXPECT_FALSE(FileStore::IsFile(base + "/blocked"));
  // Temporaries are named after the target and so sit beside it, which is why looking directly in
  // the base folder is enough.
  for (const auto& entry : std::filesystem::directory_iterator(base))
    EXPECT_NE(entry.path().extension(), ".new") << entry.path() << ": a temporary file left behind";
  struct Case {
    const char* what;
    bool (*call)(const std::string& base);
    int error;
  };
  // The last row uses the regular file named save as if it were a folder, hence ENOTDIR; the
  // others meet a name that does not exist.
  const Case cases[] = {
      {"replace in a missing folder",
       [](const std::string& b) { return FileStore::Replace(b + "/no/x", "x"); }, ENOENT},
      {"rename a missing file", [](const std::string& b) { return FileStore::Rename(b + "/none", b + "/x"); },
       ENOENT},
      {"remove a missing file", [](const std::string& b) { return FileStore::Remove(b + "/none"); }, ENOENT},
      {"make folders under a file",
       [](const std::string& b) { return FileStore::MakeFolders(b + "/save/x"); }, ENOTDIR},
  };
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_FALSE(c.call(base)) << c.what;
    EXPECT_EQ(errno, c.error) << c.what;
  }
  EXPECT_EQ(FileStore::Read(file).value_or("-"), "new contents") << "failures leave the file as it was";
  ASSERT_TRUE(FileStore::Rename(file, base + "/moved"));
  EXPECT_FALSE(FileStore::IsFile(file));
  ASSERT_TRUE(FileStore::Remove(base + "/moved"));
  // Inner folder first, since a flat removal does not descend into subfolders.
  FileStore::RemoveFlatFolder(base + "/blocked/inside");
  FileStore::RemoveFlatFolder(base + "/blocked");
  FileStore::RemoveFlatFolder(base);
  EXPECT_EQ(FileStore::StatOf(base).kind, FileStore::Kind::Missing);
}

}  // namespace
}  // namespace sr
