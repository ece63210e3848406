// System queries: the platform name, the documents folder every saved file
// lives in, and the local time stamped on hi-score entries.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine.h"

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string home_folder() {
    std::string home = environment("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()))
            if (pw->pw_dir) home = pw->pw_dir;
    }
    return home;
}

std::string without_final_slash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The XDG_DOCUMENTS_DIR line of the user's user-dirs.dirs, as xdg-user-dirs
// writes it: XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute path. Only
// $HOME is expanded; a folder equal to the home folder means the user turned
// the entry off. Gives "" when there is no usable entry.
std::string user_dirs_documents(const std::string& home) {
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') {
        if (home.empty()) return "";
        config = home + "/.config";
    }
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line, found;
    while (std::getline(in, line)) {
        size_t k = 0;
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
        const std::string name = "XDG_DOCUMENTS_DIR=";
        if (line.compare(k, name.size(), name) != 0) continue;
        std::string value = line.substr(k + name.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty()) continue;
            value = home + value.substr(5);
        }
        if (value.empty() || value[0] != '/') continue;
        found = value;  // the last entry wins, as the shell would read the file
    }
    if (found.empty() || without_final_slash(found) == without_final_slash(home)) return "";
    return found;
}

std::string documents_folder() {
    const std::string home = home_folder();
    // Only an absolute folder counts, as the XDG rules say: a relative one
    // would be made in the starting folder, while the game looks for its files
    // after it has moved to the media folder.
    std::string folder = environment("XDG_DOCUMENTS_DIR");
    if (folder.empty() || folder[0] != '/') folder = user_dirs_documents(home);
    if (folder.empty()) folder = (home.empty() ? std::string("/tmp") : home) + "/Documents";
    folder = without_final_slash(folder);
    // Created when missing, so the settings persist; a folder that cannot be
    // made is still given: saving there then fails softly.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::string local_time_text() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local)) return "NO_DATA";
    char buf[32];
    if (std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local) == 0) return "NO_DATA";
    return buf;
}

}  // namespace

EngineString eng_system_query(const EngineString& key) {
    if (key.empty()) {
        // This desktop build is the game's desktop edition on every system;
        // TOVALEN_PLATFORM lets the other profiles be tried.
        const std::string platform = environment("TOVALEN_PLATFORM");
        return platform.empty() ? "WIN32" : platform;
    }
    if (key == "DOCUMENTS") return documents_folder();
    if (key == "TIME") return local_time_text();
    return "NO_DATA";
}
