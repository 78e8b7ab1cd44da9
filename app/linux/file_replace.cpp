// The POSIX whole-file replace: open, write, fsync, rename over the old file, fsync the directory.
#include "app/desktop/file_replace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libgen.h>
#include <unistd.h>

#include "app/linux/save_calls.h"

SaveCalls saveCalls = {::write, ::fsync, ::rename};

namespace {

// The directory part of `path`, for the temporary file and for syncing the rename.
std::string directoryOf(const char* path) {
    std::string copy = path;
    return dirname(copy.data());
}

// Writes all of `size` bytes. A write that stops short without an error of its own means the
// disk is full, which is what the caller is told.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = saveCalls.write(fd, data, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            if (done == 0) errno = ENOSPC;
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool fail(std::string& error, const char* what) {
    error = std::string(what) + ": " + std::strerror(errno);
    return false;
}

}  // namespace

bool replaceFileWhole(const char* path, const std::string& content, std::string& error) {
    const std::string temporary = std::string(path) + ".tmp";

    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "cannot create a temporary file");
    bool written = writeAll(fd, content.data(), content.size());
    if (!written) {
        fail(error, "cannot write");
    } else if (saveCalls.fsync(fd) != 0) {
        written = fail(error, "cannot flush to disk");
    }
    if (::close(fd) != 0 && written) written = fail(error, "cannot close");
    if (written && saveCalls.rename(temporary.c_str(), path) != 0) {
        written = fail(error, "cannot replace the file");
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable; the new content is already in place either way.
    const int dir = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
