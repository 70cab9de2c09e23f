// Helpers of the tests of file rights: a check run as an ordinary user, and a stand-in for a full disk.
#include "FileRights.h"

#include <csignal>
#include <cstdio>
#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zvtest {

namespace {

uid_t sUid = 65534;
gid_t sGid = 65534;

int sGiveAway(const char* path, const struct stat*, int, FTW*) {
    return lchown(path, sUid, sGid) == 0 ? 0 : 1;
}

} // namespace

bool AsOrdinaryUser(const std::vector<std::string>& folders, const std::function<bool()>& check) {
    if (geteuid() != 0)
        return check();
    if (const passwd* nobody = getpwnam("nobody")) {
        sUid = nobody->pw_uid;
        sGid = nobody->pw_gid;
    }
    fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        for (const std::string& folder : folders) {
            if (nftw(folder.c_str(), sGiveAway, 16, FTW_PHYS) != 0) {
                fprintf(stderr, "could not hand %s to the ordinary user\n", folder.c_str());
                _exit(2);
            }
        }
        if (setgroups(0, nullptr) != 0 || setgid(sGid) != 0 || setuid(sUid) != 0) {
            fprintf(stderr, "could not become the ordinary user\n");
            _exit(2);
        }
        const bool passed = check();
        fflush(nullptr);
        _exit(passed ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

DiskFullAfter::DiskFullAfter(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &mSaved);
    // The write then fails with EFBIG instead of ending the process.
    mSavedHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit capped = mSaved;
    capped.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &capped);
}

DiskFullAfter::~DiskFullAfter() {
    setrlimit(RLIMIT_FSIZE, &mSaved);
    signal(SIGXFSZ, mSavedHandler);
}

} // namespace zvtest
