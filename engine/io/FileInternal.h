#pragma once
// Internals of the file helpers in Application.h, for tests.
#include <unistd.h>

namespace engine::file_internal {

// Puts a file's (or directory's) data on disk; tests swap it to play a failing disk or a file
// system that has no fsync.
inline int (*syncFd)(int fd) = ::fsync;

}  // namespace engine::file_internal
