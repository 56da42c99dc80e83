// The disk's file system in a temporary folder: the temporary file beside the target renamed into
// place with the usual permissions, nothing left by an abandoned file, the error numbers of the
// system's failures; and the rules it shares with the tests' file system in memory, checked on
// both so that a test in memory sees what a user on the disk would.
#include "hosts/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/basic_error.h"
#include "console/text_file.h"
#include "tests/support/error_of.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temp_directory.h"

namespace hestiva::hosts {
namespace {

namespace fs = std::filesystem;

using console::errorOf;

// Takes its list by value, so the caller's copy keeps its order. A folder is listed in no fixed
// order, so names are compared only after this.
std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (temp.path() / name).string(); }
  // Hidden names are listed too, so a temporary file left behind shows up as one name too many.
  // Folders inside are not entered.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(temp.path())) names.push_back(e.path().filename());
    return sorted(names);
  }

  // Must stay above files, whose initializer reads temp.path(): members are built in the order
  // they are declared.
  testing::TempDirectory temp;
  PosixFileSystem files{temp.path().string()};
};

TEST_F(PosixFileSystemTest, ATemporaryFileBesideTheTargetIsRenamedIntoPlace) {
  temp.write("HOUSE.DAT", "old");
  {
    console::OutputFile f(files, "HOUSE.DAT");
    f.writeText("new");
    EXPECT_EQ(temp.files().at("HOUSE.DAT"), "old");
    // A dot sorts before a capital letter, so the temporary name is at index 0 and HOUSE.DAT at 1.
    const std::vector<std::string> during = entries();
    ASSERT_EQ(during.size(), 2u) << "the temporary file stands beside the old one";
    EXPECT_TRUE(during[0].starts_with(".HOUSE.DAT.")) << during[0];
    f.close();
  }
  // The finished file is one byte longer than the text written: 0x1A follows "new".
  EXPECT_EQ(temp.files().at("HOUSE.DAT"), "new\x1a");
  EXPECT_EQ(entries(), std::vector<std::string>{"HOUSE.DAT"});
  struct stat st {};
  ASSERT_EQ(::stat(path("HOUSE.DAT").c_str(), &st), 0);
  // A file left at mode 0600 has this bit clear and fails; 0644 passes.
  EXPECT_NE(st.st_mode & S_IRGRP, 0u) << "the finished file has the usual permissions";
}

TEST_F(PosixFileSystemTest, AnAbandonedFileLeavesNothingBehind) {
  temp.write("HOUSE.DAT", "old");
  {
    // The writer goes out of scope without commit(), so its destructor has to clear away the
    // half-written bytes.
    auto writer = files.writeFile("HOUSE.DAT");
    writer->write("half");
  }
  { console::OutputFile f(files, "NEW.DAT"); }
  EXPECT_EQ(entries(), std::vector<std::string>{"HOUSE.DAT"});
  EXPECT_EQ(temp.files().at("HOUSE.DAT"), "old");
}

TEST_F(PosixFileSystemTest, NamesAreTakenFromTheRootUnlessAbsolute) {
  EXPECT_EQ(files.pathOf("HOUSE.DAT"), path("HOUSE.DAT"));
  EXPECT_EQ(files.pathOf("/tmp/X"), "/tmp/X");
  EXPECT_EQ(PosixFileSystem().pathOf("HOUSE.DAT"), "HOUSE.DAT") << "the current directory";
}

TEST_F(PosixFileSystemTest, ReadOnlyFilesAndFoldersAreError70) {
  // Permissions do not bind root: run as root, the writes are tried by a child process that has
  // become the ordinary user who owns the folder.
  constexpr int kCannotDropRoot = 255;
  const passwd* nobody = ::getpwnam("nobody");
  const bool root = ::geteuid() == 0;
  if (root && nobody == nullptr) GTEST_SKIP() << "no ordinary user to write as";
  // Runs a step and returns its error number, 0 for none. From a child the number travels as the
  // exit status, which keeps only 8 bits, so it must lie below 255, the value kept for a failed
  // change of user.
  const auto asOwner = [&](const std::function<void()>& step) {
    if (!root) return errorOf(step);
    const pid_t child = ::fork();
    // The child has to end in _exit: if it returned, it would run the rest of the test a second
    // time beside its parent.
    if (child == 0) {
      // The group goes first, because once the user id is no longer root the process may not
      // change its group.
      if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(kCannotDropRoot);
      ::_exit(errorOf(step));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal gives -1, which matches no expected number.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  temp.write("LOCKED.DAT", "keep");
  if (root) {
    // Both need the new owner: the folder so that files can be created in it, LOCKED.DAT so that
    // the owner bits set below apply to the child's user.
    ASSERT_EQ(::chown(temp.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chown(path("LOCKED.DAT").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  // This runs while the folder is still writable. The file outlives the child that wrote it, so
  // FREE.DAT is in the final listing.
  const int free = asOwner([&] { files.writeFile("FREE.DAT")->commit(); });
  if (free == kCannotDropRoot) GTEST_SKIP() << "this process may not become an ordinary user";
  EXPECT_EQ(free, 0) << "the folder is theirs";
  // The folder stays writable here, and a rename asks permission of the folder alone, so the 70
  // has to come from a check of the target itself.
  fs::permissions(path("LOCKED.DAT"), fs::perms::owner_read);
  EXPECT_EQ(asOwner([&] { files.writeFile("LOCKED.DAT"); }), 70);
  EXPECT_EQ(temp.files().at("LOCKED.DAT"), "keep");
  // Mode 0500 still lets names be listed and files be opened, but none be created. It comes last
  // because no write can succeed after it.
  fs::permissions(temp.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(asOwner([&] { files.writeFile("NEW.DAT"); }), 70);
  EXPECT_EQ(entries(), (std::vector<std::string>{"FREE.DAT", "LOCKED.DAT"}));
}

TEST(PosixFileErrors, SystemErrorsMapToTheProgramsNumbers) {
  const std::vector<std::pair<int, int>> cases = {
      {EACCES, 70}, {EPERM, 70},  {EROFS, 70},  {ENOSPC, 61}, {EFBIG, 61},
      {EDQUOT, 61}, {EIO, 57},    {ENXIO, 71},  {ENODEV, 71}, {ENAMETOOLONG, 64},
      {ENOENT, 64}, {EISDIR, 64}, {EMFILE, 67}, {EBADMSG, 72}};
  for (const auto& [error, number] : cases) EXPECT_EQ(fileErrorNumber(error), number) << error;
}

// --- the rules both file systems keep ---------------------------------------------------------

// One file system with a way to put a file and a folder in it.
struct Subject {
  std::function<void(const std::string&, const std::string&)> put;
  std::function<void(const std::string&)> addFolder;
  // Not owned: it points into the fixture, as the two functions do through their captured this.
  console::FileSystem* files;
};

class OnDiskAndInMemory : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter picks the disk when true, memory when false. The members declared below subject_
  // are already built when this body runs, so their addresses can be taken.
  OnDiskAndInMemory() {
    if (GetParam()) {
      disk_ = std::make_unique<PosixFileSystem>(temp_.path().string());
      subject_ = {[this](const std::string& n, const std::string& b) { temp_.write(n, b); },
                  [this](const std::string& n) { fs::create_directories(temp_.path() / n); },
                  disk_.get()};
    } else {
      subject_ = {[this](const std::string& n, const std::string& b) { memory_.put(n, b); },
                  [this](const std::string& n) { memory_.addFolder(n); }, &memory_};
    }
  }
  console::FileSystem& files() { return *subject_.files; }

  Subject subject_;

 private:
  testing::TempDirectory temp_;
  testing::MemoryFileSystem memory_;
  // Stays null in the runs in memory.
  std::unique_ptr<PosixFileSystem> disk_;
};

TEST_P(OnDiskAndInMemory, ErrorNumbers) {
  subject_.put("HOUSE.DAT", "x");
  subject_.addFolder("DATA");
  struct Case {
    const char* what;
    std::function<void()> step;
    int number;
  };
  // Each writer is dropped uncommitted, so the number must come from writeFile itself and no case
  // alters the next. A missing file is 53 when read or removed, although fileErrorNumber turns
  // ENOENT into 64. The 300 letters exceed the usual limit of 255 for one name.
  const std::vector<Case> cases = {
      {"write into a missing folder", [&] { files().writeFile("NO/SUCH/X"); }, 64},
      {"write a folder", [&] { files().writeFile("DATA"); }, 64},
      {"write a name too long", [&] { files().writeFile(std::string(300, 'n')); }, 64},
      {"read a missing file", [&] { files().readFile("MISSING.DAT"); }, 53},
      {"read in a missing folder", [&] { files().readFile("NO/SUCH/X"); }, 53},
      {"read a folder", [&] { files().readFile("DATA"); }, 53},
      {"read a name too long", [&] { files().readFile(std::string(300, 'n')); }, 64},
      {"remove a missing file", [&] { files().removeFile("MISSING.DAT"); }, 53},
      {"remove a folder", [&] { files().removeFile("DATA"); }, 64},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.step), c.number) << c.what;
}

TEST_P(OnDiskAndInMemory, WriteReadListAndRemove) {
  subject_.put("OLD.DAT", "old");
  subject_.addFolder("DATA");
  subject_.put("DATA/IN.DAT", "in");
  {
    auto writer = files().writeFile("NEW.DAT");
    writer->write("ab");
    writer->write("c");
    // The name must stay unreadable while the writer is open, though both pieces have been handed
    // over.
    EXPECT_EQ(errorOf([&] { files().readFile("NEW.DAT"); }), 53) << "not there before commit";
    writer->commit();
  }
  EXPECT_EQ(files().readFile("NEW.DAT"), "abc");
  // Neither the folder DATA nor the file inside it is listed.
  EXPECT_EQ(sorted(files().listDirectory(".")), (std::vector<std::string>{"NEW.DAT", "OLD.DAT"}))
      << "ordinary files only";
  EXPECT_EQ(files().listDirectory("DATA"), std::vector<std::string>{"IN.DAT"});
  // A missing folder gives an empty list, not an error as readFile does.
  EXPECT_TRUE(files().listDirectory("NO-SUCH").empty());
  files().removeFile("OLD.DAT");
  EXPECT_EQ(files().listDirectory("."), std::vector<std::string>{"NEW.DAT"});
}

INSTANTIATE_TEST_SUITE_P(FileSystems, OnDiskAndInMemory, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           // Names each run by its file system in place of an index, so a failure
                           // tells which of the two broke the rule.
                           return param.param ? "OnDisk" : "InMemory";
                         });

}  // namespace
}  // namespace hestiva::hosts
