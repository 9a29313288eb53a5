/*
 * Runs WriteFileAtomic and ReadFile against real files in a TestDir. The sync call is reached
 * through file_internal::syncFd, which FakeSync replaces for the length of a test to count syncs
 * or make them fail. Other tests leave temp files of running and ended processes beside the target
 * and check which of them a successful write clears away.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "TestDir.h"
#include "engine/io/Application.h"
#include "engine/io/FileInternal.h"

using namespace engine;

namespace {

// Relies on Linux's /proc. The iterator's own descriptor is counted as well, so the number is only
// good for comparing with another call.
int OpenFds() {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) (void)e, ++n;
    return n;
}

// Plays the disk: every sync answers with `result` (0, or -1 with `error`) and is counted by
// what it synced.
struct FakeSync {
    // Static because syncFd passes nothing but a descriptor. Two fakes alive at once would
    // therefore share results and counters.
    static inline int result = 0, error = 0, files = 0, directories = 0;
    static int Sync(int fd) {
        struct stat st {};
        fstat(fd, &st);
        ++(S_ISDIR(st.st_mode) ? directories : files);
        // Set after fstat, which could otherwise overwrite the error the caller is meant to see.
        errno = error;
        return result;
    }
    FakeSync(int r, int e) {
        result = r, error = e, files = directories = 0;
        file_internal::syncFd = Sync;
    }
    // Runs also when an ASSERT leaves the test early, so the next test gets the real fsync.
    ~FakeSync() { file_internal::syncFd = ::fsync; }
};

TEST(WriteFileAtomic, SyncsTheFileThenTheDirectoryOfTheRename) {
    TestDir dir;
    FakeSync sync(0, 0);
    ASSERT_TRUE(WriteFileAtomic(dir.path() + "/a.dat", "one"));
    EXPECT_EQ(sync.files, 1);
    // A rename is an entry in the directory, so it is sure to survive a power cut only once the
    // directory itself is synced.
    EXPECT_EQ(sync.directories, 1);
    EXPECT_EQ(dir.Read("a.dat"), "one");
}

TEST(WriteFileAtomic, FailedSyncKeepsTheOldFileAndLeaksNothing) {
    TestDir dir;
    dir.Write("a.dat", "old");
    FakeSync sync(-1, EIO);
    int before = OpenFds();
    std::string why;
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(WriteFileAtomic(dir.path() + "/a.dat", "new", &why));
    EXPECT_EQ(OpenFds(), before);  // each failed write closed its descriptor
    EXPECT_NE(why.find(std::strerror(EIO)), std::string::npos) << why;
    EXPECT_EQ(dir.Read("a.dat"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temp file left
}

TEST(WriteFileAtomic, FileSystemWithoutSyncStillSaves) {
    // These errors say that syncing is not supported here, so the write goes through, unlike the
    // EIO above, which means the data may be lost.
    for (int error : {EINVAL, ENOTSUP}) {
        TestDir dir;
        FakeSync sync(-1, error);
        EXPECT_TRUE(WriteFileAtomic(dir.path() + "/a.dat", "new")) << error;
        EXPECT_EQ(dir.Read("a.dat"), "new");
    }
}

TEST(WriteFileAtomic, TempFilesOfKilledWritersAreRemoved) {
    TestDir dir;
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    // Reaping matters: until it is waited for, an ended child remains as a zombie and its pid
    // still counts as existing.
    waitpid(gone, nullptr, 0);  // a writer that no longer runs
    std::string stale = "a.dat.tmp" + std::to_string(gone);
    std::string live = "a.dat.tmp" + std::to_string(getppid());  // a process still running
    dir.Write(stale, "half");
    dir.Write(live, "busy");
    // Each file that must stay differs from the stale one in a single point: its process runs, it
    // belongs to another target, or its suffix is no number.
    dir.Write("b.dat.tmp" + std::to_string(gone), "another file's");
    dir.Write("a.dat.tmpx", "not a pid");
    ASSERT_TRUE(WriteFileAtomic(dir.path() + "/a.dat", "whole"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/" + stale));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/" + live));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/b.dat.tmp" + std::to_string(gone)));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/a.dat.tmpx"));
}

// The folder is read a buffer at a time: a stale temp listed after hundreds of other files, past
// the first read, is found too.
TEST(WriteFileAtomic, TempFilesOfKilledWritersAreFoundAmongManyFiles) {
    TestDir dir;
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    for (int i = 0; i < 400; ++i) dir.Write("other-file-with-a-long-name-" + std::to_string(i) + ".dat", "x");
    std::string stale = "a.dat.tmp" + std::to_string(gone);
    dir.Write(stale, "half");
    ASSERT_TRUE(WriteFileAtomic(dir.path() + "/a.dat", "whole"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/" + stale));
    // The 400 others plus a.dat: only the stale temp went.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 401);
}

TEST(ReadFile, OnlyRegularFilesWithinTheLimit) {
    TestDir dir;
    dir.Write("small", "12345");
    std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::string text;
    // The limit is inclusive: 5 bytes pass a limit of 5 and fail one of 4.
    EXPECT_TRUE(ReadFile(dir.path() + "/small", text, 5));
    EXPECT_EQ(text, "12345");
    EXPECT_FALSE(ReadFile(dir.path() + "/small", text, 4));
    EXPECT_FALSE(ReadFile(fifo, text));  // returns at once: no writer is waited for
    EXPECT_FALSE(ReadFile(dir.path(), text));
    EXPECT_FALSE(ReadFile(dir.path() + "/missing", text));
}

}  // namespace
