// Plain files and folders: existence, the eight text-file channels, deletion,
// and the current folder the media names resolve against.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/engine.h"

namespace {

constexpr int kChannels = 8;
std::FILE* channels[kChannels + 1] = {};

std::FILE* channel_file(EngineInt channel) {
    return channel >= 1 && channel <= kChannels ? channels[channel] : nullptr;
}

bool is_regular_file(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The folder of the running program, so "./Media" means the media beside the
// executable whatever folder the game was started from.
std::string executable_folder() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int eng_file_exists(const EngineString& path) { return is_regular_file(path) ? 1 : 0; }

int eng_file_open(EngineInt channel, const EngineString& path, EngineInt mode) {
    if (channel < 1 || channel > kChannels) return 0;
    eng_file_close(channel);
    const char* how = mode == 1 ? "rb" : mode == 2 ? "wb" : mode == 3 ? "ab" : nullptr;
    if (!how || path.empty()) return 0;
    // Reading a folder "succeeds" on Linux and then fails at every read.
    if (mode == 1 && !is_regular_file(path)) return 0;
    channels[channel] = std::fopen(path.c_str(), how);
    return channels[channel] ? 1 : 0;
}

int eng_file_at_end(EngineInt channel) {
    std::FILE* f = channel_file(channel);
    if (!f) return 1;
    const int c = std::fgetc(f);
    if (c == EOF) return 1;
    std::ungetc(c, f);
    return 0;
}

// One line without its LF or CR LF; a last line without a line end counts.
int eng_file_read_line(EngineInt channel, EngineString& line) {
    line.clear();
    std::FILE* f = channel_file(channel);
    if (!f) return 0;
    int c = std::fgetc(f);
    if (c == EOF) return 0;
    while (c != EOF && c != '\n') {
        line += static_cast<char>(c);
        c = std::fgetc(f);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return 1;
}

int eng_file_close(EngineInt channel) {
    std::FILE* f = channel_file(channel);
    if (!f) return 0;
    channels[channel] = nullptr;
    return std::fclose(f) == 0 ? 1 : 0;
}

int eng_file_delete(const EngineString& path) {
    if (!is_regular_file(path)) return 0;
    return std::remove(path.c_str()) == 0 ? 1 : 0;
}

int eng_set_working_dir(const EngineString& path) {
    if (path.empty()) return 0;
    std::string target = path;
    if (path[0] != '/') {
        const std::string base = executable_folder();
        if (!base.empty()) target = (base == "/" ? "" : base) + "/" + path;
    }
    return ::chdir(target.c_str()) == 0 ? 1 : 0;
}
