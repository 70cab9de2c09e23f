// Replacing a file whole: a checked write to a temporary file of its own, a rename, and what interrupted saves leave.
#include "prefs/ZvReplaceFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

const char kTempSuffix[] = ".tmp";
const int kNameAttempts = 64;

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

std::string sFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string sNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The rename is only durable once the folder's entry is on the disk too.
void sSyncFolder(const std::string& path) {
    int fd = open(sFolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

uint32_t sRandom() {
    uint32_t value = 0;
    if (getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value))
        return value;
    // Exclusive creation settles any clash; the name need only differ often.
    static uint32_t counter = 0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_nsec) ^ (++counter * 2654435761u);
}

// A new temporary file beside path, open for writing and locked; -1 on failure.
int sCreateTemporary(const std::string& path, mode_t mode, std::string* temp) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char tail[48];
        snprintf(tail, sizeof tail, ".%ld.%08x%s", static_cast<long>(getpid()), sRandom(), kTempSuffix);
        *temp = path + tail;
        const int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
        if (fd >= 0) {
            struct stat st;
            if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
                close(fd);
                errno = EEXIST;
                continue;
            }
            // The lock tells a later start that this save is still running.
            flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// The writer's process id of a temporary name of file, or 0 when name is not one.
long sTemporaryOwner(const std::string& name, const std::string& file) {
    const size_t tail = sizeof kTempSuffix - 1;
    if (name.size() <= file.size() + 1 + tail || name.compare(0, file.size(), file) != 0 || name[file.size()] != '.' ||
        name.compare(name.size() - tail, tail, kTempSuffix) != 0)
        return 0;
    const std::string middle = name.substr(file.size() + 1, name.size() - file.size() - 1 - tail);
    const size_t dot = middle.find('.');
    if (dot == std::string::npos || dot == 0 || middle.size() - dot - 1 != 8)
        return 0;
    if (middle.find_first_not_of("0123456789") != dot ||
        middle.find_first_not_of("0123456789abcdef", dot + 1) != std::string::npos)
        return 0;
    return strtol(middle.c_str(), nullptr, 10);
}

bool sWriterEnded(long pid) {
    return pid == static_cast<long>(getpid()) || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

} // namespace

bool ZvReplaceFile(str path, const void* data, size_t n, mode_t mode, str* error) {
    if (path.length() == 0)
        return sFail(error, "no path", EINVAL);
    const std::string target(path.c_str());
    std::string temp;
    int fd = sCreateTemporary(target, mode, &temp);
    if (fd < 0)
        return sFail(error, "create", errno);
    // The umask may have taken bits away; the file gets the mode asked for.
    bool ok = fchmod(fd, mode) == 0;
    int code = errno;
    if (ok) {
        ok = sWriteAll(fd, static_cast<const char*>(data), n) && fsync(fd) == 0;
        code = errno;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok)
        unlink(temp.c_str());
    // Closed only now: the lock lasts until the temporary name is gone.
    if (close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok)
        return sFail(error, "write", code);
    sSyncFolder(target);
    return true;
}

int ZvRemoveStaleTemporaries(str path) {
    const std::string target(path.c_str());
    const std::string folder = sFolderOf(target);
    const std::string file = sNameOf(target);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (dirent* entry = readdir(dir)) {
        const std::string name(entry->d_name);
        const long owner = sTemporaryOwner(name, file);
        if (owner <= 0 || !sWriterEnded(owner))
            continue;
        const std::string temp = folder + "/" + name;
        const int fd = open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // The number may be a live program's in another process namespace; its lock says so.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            unlink(temp.c_str()) == 0)
            ++removed;
        close(fd);
    }
    closedir(dir);
    return removed;
}

bool ZvKeepDamagedFile(str path, str* error) {
    const str backup = path + str(".bad");
    if (rename(path.c_str(), backup.c_str()) == 0 || errno == ENOENT)
        return true;
    return sFail(error, backup.c_str(), errno);
}

bool ZvIsPresent(str path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}
