#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "TestDir.h"
#include "game/match/SaveObject.h"

extern char** environ;

namespace {

// A headless run stopped from outside (Ctrl-C, a service manager) quits as a window close does:
// the quit write keeps what the run added (here the app start).
TEST(StopSignal, HeadlessRunSavesOnSigintAndSigterm) {
    for (int sig : {SIGINT, SIGTERM}) {
        TestDir dir;
        dir.Write("prefs.json", R"({"tos":1})");
        dir.Write("ldata.dat", R"({"testCounter":5,"levelCounter":0,"lbData":null})");
        std::string data = dir.path();
        const char* argv[] = {VORREL_GAME, "--headless", "--matches", "100000", "--seed", "3", "--data-dir", data.c_str(), nullptr};
        int err[2];
        ASSERT_EQ(pipe(err), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, VORREL_GAME, &fa, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        close(err[1]);
        // The start-up object logs the social SDK's set-up right after it counted the app start.
        std::string line;
        for (char c; line.find("social sdk") == std::string::npos && read(err[0], &c, 1) == 1;)
            line = c == '\n' ? std::string() : line + c;
        kill(pid, sig);
        std::thread drain([fd = err[0]] {
            char buf[4096];
            while (read(fd, buf, sizeof buf) > 0) {
            }
        });
        int status = 0;
        waitpid(pid, &status, 0);
        drain.join();
        close(err[0]);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << sig << " killed the run";
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        EXPECT_EQ(SaveObject::FromJson(dir.Read("ldata.dat")).testCounter, 6) << "signal " << sig;
    }
}

}  // namespace
