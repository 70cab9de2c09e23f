// Writing below a per-user folder: exact private modes, no way out through links, no open that can block.
#include "files/ZvUserFiles.h"

#include "core/Log.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// realpath fails on a path that does not exist; the empty result then counts as outside in
// sWithin.
std::string sResolved(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool sWithin(const std::string& resolvedBase, const std::string& resolved) {
    if (resolvedBase.empty() || resolved.empty())
        return false;
    if (resolved == resolvedBase || resolvedBase == "/")
        return true;
    // The slash test keeps "/data/game2" out of "/data/game". Equal paths were handled above, so a
    // matching prefix means there is a character at that index.
    return resolved.compare(0, resolvedBase.size(), resolvedBase) == 0 && resolved[resolvedBase.size()] == '/';
}

std::string sParent(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

// The parent is resolved rather than path itself, so a file that does not exist yet can be tested.
bool ZvIsBelowFolder(const std::string& folder, const std::string& path) {
    return sWithin(sResolved(folder), sResolved(sParent(path)));
}

bool ZvMakeFoldersBelow(const std::string& base, const std::string& path, mode_t mode, bool exact) {
    const std::string resolvedBase = sResolved(base);
    if (resolvedBase.empty())
        return false;
    // Only base's length is used, so path must begin with base's own text. For base "/d" and path
    // "/d/a/b.txt" the loop visits "/d/a"; the last component is never made.
    size_t from = base.size();
    while (from < path.size() && path[from] == '/')
        ++from;
    for (size_t slash = path.find('/', from); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        struct stat st;
        // lstat sees a dangling link as present, so no mkdir is tried on it; it then fails to
        // resolve and is refused below.
        if (lstat(folder.c_str(), &st) != 0) {
            if (errno != ENOENT || mkdir(folder.c_str(), mode) != 0)
                return false;
            // The umask only ever takes bits away; a private folder is exactly private.
            if (exact)
                chmod(folder.c_str(), mode);
        }
        // Checked at each level before going deeper, so nothing is made beyond a link that leads
        // out.
        if (!sWithin(resolvedBase, sResolved(folder))) {
            errno = EXDEV;
            return false;
        }
    }
    return true;
}

int ZvOpenToWrite(const std::string& path, bool append, mode_t mode, bool exact) {
    // O_TRUNC is left out on purpose: the file is emptied only after the checks below have passed.
    // O_NONBLOCK makes a FIFO without a reader fail instead of waiting.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0);
    const int fd = open(path.c_str(), flags, mode);
    if (fd < 0)
        return -1;
    struct stat st;
    int refusal = 0;
    if (fstat(fd, &st) != 0)
        refusal = errno;
    else if (!S_ISREG(st.st_mode))
        refusal = EINVAL;
    // Truncating a second name of a file would empty another of the player's files.
    else if (st.st_nlink != 1)
        refusal = EMLINK;
    else if (!append && ftruncate(fd, 0) != 0)
        refusal = errno;
    if (refusal) {
        close(fd);
        // close may change errno, so the reason is kept in refusal and restored here.
        errno = refusal;
        return -1;
    }
    if (exact && st.st_uid == geteuid() && (st.st_mode & 07777) != mode)
        fchmod(fd, mode);
    // Drops O_NONBLOCK, needed only for the open, and keeps O_APPEND.
    fcntl(fd, F_SETFL, flags & O_APPEND);
    return fd;
}

void ZvTightenFolder(const std::string& folder) {
    struct stat st;
    // The mask 077 picks the group and other bits: 0750 leaves 050 and goes on, 0700 leaves 0 and
    // returns.
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & 077) == 0)
        return;
    if (st.st_uid != geteuid()) {
        WriteDbg("Files: the per-user folder %s is open to others (mode %03o) and not ours to change", folder.c_str(),
                 static_cast<unsigned>(st.st_mode & 0777));
        return;
    }
    if (chmod(folder.c_str(), 0700) == 0)
        WriteDbg("Files: the per-user folder %s was open to others (mode %03o); it is now 700", folder.c_str(),
                 static_cast<unsigned>(st.st_mode & 0777));
}
