// The POSIX system calls a whole-file replace goes through; a test replaces one to make it fail.
#pragma once

#include <cstddef>
#include <sys/types.h>

struct SaveCalls {
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};
extern SaveCalls saveCalls;
