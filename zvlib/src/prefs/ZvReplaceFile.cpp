// Replacing a file whole: a complete, checked write to a temporary file, then a rename.
#include "prefs/ZvReplaceFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sFail(str* error, const char* what, int code) {
    if (error)
        *error = str::getFormatted("%s: %s", what, strerror(code));
    return false;
}

bool sWriteAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t done = write(fd, data, n);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

// The rename is only durable once the folder's entry is on the disk too.
void sSyncFolder(const char* path) {
    const char* slash = strrchr(path, '/');
    std::string folder = slash ? std::string(path, slash == path ? 1 : size_t(slash - path)) : std::string(".");
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

bool ZvReplaceFile(str path, const void* data, size_t n, mode_t mode, str* error) {
    if (path.length() == 0)
        return sFail(error, "no path", EINVAL);
    str temp = path + str(".tmp");
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return sFail(error, "create", errno);
    // A left-over temporary file keeps its old mode through O_CREAT.
    bool ok = fchmod(fd, mode) == 0;
    int code = errno;
    if (ok) {
        ok = sWriteAll(fd, static_cast<const char*>(data), n) && fsync(fd) == 0;
        code = errno;
    }
    if (close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        return sFail(error, "write", code);
    }
    sSyncFolder(path.c_str());
    return true;
}
