// Helpers of the tests of file rights: a check run as an ordinary user, and a stand-in for a full disk.
#pragma once
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace zvtest {

// Runs check as an ordinary user and gives its result. Not being root, in
// this process; as root (whom file modes do not stop), in a child that first
// hands the folders, and all in them, to the user "nobody" and drops its
// rights. The check tells what failed on standard error.
bool AsOrdinaryUser(const std::vector<std::string>& folders, const std::function<bool()>& check);

// While it lives, a write that would make any file larger than bytes fails
// as on a full disk.
class DiskFullAfter {
public:
    explicit DiskFullAfter(rlim_t bytes);
    ~DiskFullAfter();
    DiskFullAfter(const DiskFullAfter&) = delete;
    DiskFullAfter& operator=(const DiskFullAfter&) = delete;

private:
    rlimit mSaved{};
    void (*mSavedHandler)(int) = nullptr;
};

} // namespace zvtest
