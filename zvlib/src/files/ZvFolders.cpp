// Finding the per-user, machine-wide and desktop folders by the XDG base-directory rules.
#include "files/ZvFolders.h"

#include "files/FileNames.h"
#include "files/ZvUserFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An unset, empty or relative HOME falls back to the password database. An empty result makes the
// callers skip their home-based defaults.
std::string sHome() {
    const char* home = getenv("HOME");
    if (home && *home == '/')
        return home;
    if (passwd* pw = getpwuid(getuid()))
        if (pw->pw_dir && *pw->pw_dir == '/')
            return pw->pw_dir;
    return std::string();
}

// Relative values are to be ignored, as the base-directory rules say.
std::string sAbsoluteEnv(const char* name) {
    const char* v = getenv(name);
    return v && *v == '/' ? std::string(v) : std::string();
}

// Makes the path one level at a time: "/a/b/c" tries "/a", "/a/b", then "/a/b/c". The search
// starts at 1 to pass over the root slash.
bool sMakePrivateFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = slash == std::string::npos ? path : path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // mkdir also reports EEXIST for a plain file, so only this check proves that a folder stands
    // there.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The value of XDG_DESKTOP_DIR in user-dirs.dirs: "$HOME/..." or an absolute path.
std::string sDesktopFromUserDirs(const std::string& home) {
    std::string config = sAbsoluteEnv("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty())
        config = home + "/.config";
    if (config.empty())
        return std::string();
    FILE* f = fopen((config + "/user-dirs.dirs").c_str(), "r");
    if (!f)
        return std::string();
    std::string result;
    char line[4096];
    // The loop runs on after a match, so the last usable XDG_DESKTOP_DIR line wins.
    while (fgets(line, sizeof line, f)) {
        const char* p = line;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (strncmp(p, "XDG_DESKTOP_DIR=\"", 17) != 0)
            continue;
        p += 17;
        const char* end = strchr(p, '"');
        if (!end)
            continue;
        std::string value(p, static_cast<size_t>(end - p));
        // With home "/home/u", "$HOME/Desk" becomes "/home/u/Desk". "$HOMEX" is not expanded and
        // then fails the leading-slash test below.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
            value = home.empty() ? std::string() : home + value.substr(5);
        if (!value.empty() && value[0] == '/')
            result = value;
    }
    fclose(f);
    // Trailing slashes go, but a lone "/" is kept.
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

} // namespace

bool ZvFindFolders(const char* gameName, TZvFolders* out) {
    *out = TZvFolders();
    // out is already reset here, so a refused name leaves all its folders empty.
    if (!gameName || !*gameName || strchr(gameName, '/') || !ZvIsSafeRelativePath(gameName) ||
        strcmp(gameName, ".") == 0)
        return false;
    std::string home = sHome();

    std::string data = sAbsoluteEnv("XDG_DATA_HOME");
    if (data.empty() && !home.empty())
        data = home + "/.local/share";
    if (!data.empty()) {
        std::string user = data + "/" + gameName;
        // A folder that cannot be made leaves user empty without failing the call. One that
        // already existed keeps its old mode through mkdir, hence the tightening.
        if (sMakePrivateFolders(user)) {
            ZvTightenFolder(user);
            out->user = str(user.c_str());
        }
    }

    const char* dirs = getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    size_t from = 0;
    // For "/a:/b" from goes 0, 3, 6, and 6 is past the size of 5, which ends the loop.
    while (from <= list.size()) {
        size_t colon = list.find(':', from);
        std::string dir = list.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        from = colon == std::string::npos ? list.size() + 1 : colon + 1;
        if (dir.empty() || dir[0] != '/')
            continue;
        std::string common = dir + "/" + gameName;
        struct stat st;
        // The first match wins, so the order of the list is the order of preference. The folder
        // must be both readable and searchable.
        if (stat(common.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(common.c_str(), R_OK | X_OK) == 0) {
            out->common = str(common.c_str());
            break;
        }
    }

    std::string desktop = sDesktopFromUserDirs(home);
    if (desktop.empty() && !home.empty())
        desktop = home + "/Desktop";
    out->desktop = str(desktop.c_str());
    return true;
}
