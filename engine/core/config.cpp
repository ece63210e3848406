// The configuration (INI) layer: one current file's data in memory, read and
// changed by section and key, written back whole.
//
// How the file is kept:
// - Sections and keys keep the file's own order and the letter case it spells
//   them in; a write changes only the value. A key the data lacks goes to the
//   end of its section, a section it lacks to the end of the file. What the
//   game does not use stays where it is.
// - Reading takes lines ended by CR LF, LF or CR alone, skips a UTF-8
//   byte-order mark, and reads a UTF-16 file with its mark (either byte order)
//   as the same text. Writing is always one way: lines ended by CR LF.
// - Comment lines (";"), blank lines and lines without a value (no "=", or
//   nothing after it) are dropped when the file is parsed, so they are not
//   written back. A key written with an empty value is written as "key=" and
//   reads as not found, like a key the file lacks.
// - Duplicates: the first key of a name in a section wins, for reading and for
//   writing; a section named twice is searched in file order, and a new key
//   goes to the first of them. The later duplicates stay in the file untouched.
// - Writing back: the text goes whole to a temporary file of a fresh name in
//   the same folder ("<file>.tmp-" and six letters), is synced, then renamed
//   over the file, so a crash or a full disk leaves either the old file or the
//   new one, never half of one. When the temporary file cannot be written, the
//   old file stays as it was and the temporary one is removed. A file the user
//   may not write is never replaced.
// - A folder the user may not add files to (a shared or managed home, a
//   mounted folder) can still hold a file the user may write. There the text
//   is written into the file itself, in place: the space is claimed first, so
//   a full disk still leaves the old text, but a crash in the middle can leave
//   a mix of both. One line on stderr says so, the first time. A file missing
//   from such a folder is not created.
// - Only a real change is written: writing the value a key already holds is no
//   change. The title menu saves every frame, and that must not mean a disk
//   write every frame.
// - Nor a disk read every frame: opening the file that is open already, when
//   nothing is pending and the file on disk is the one last read or written
//   (same device, inode, size and modification time), keeps the data in
//   memory, which is what a fresh read would give.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

struct ConfigEntry {
    std::string key;
    std::string value;
};

struct ConfigSection {
    std::string name;
    bool has_header = true;  // keys before the first section line have none
    std::vector<ConfigEntry> entries;
};

// Identifies one state of a file on disk.
struct FileStamp {
    bool valid = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtime_ns = 0;
};

bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.valid && b.valid && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.mtime_ns == b.mtime_ns;
}

FileStamp stamp_of(const std::string& path) {
    FileStamp s;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return s;
    s.valid = true;
    s.device = info.st_dev;
    s.inode = info.st_ino;
    s.size = info.st_size;
    s.mtime_ns = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return s;
}

struct ConfigData {
    std::string path;  // empty: no file opened yet
    std::vector<ConfigSection> sections;
    bool changed = false;
    FileStamp stamp;  // the file as last read or written
};

ConfigData current;

bool same_ascii_case_blind(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        unsigned char x = static_cast<unsigned char>(a[k]), y = static_cast<unsigned char>(b[k]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string trimmed(const std::string& s) {
    size_t from = 0, to = s.size();
    while (from < to && (s[from] == ' ' || s[from] == '\t')) ++from;
    while (to > from && (s[to - 1] == ' ' || s[to - 1] == '\t')) --to;
    return s.substr(from, to - from);
}

void append_utf8(std::string& out, unsigned c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The file's text without its byte-order mark. A text editor may save the
// file as UTF-16 (with a mark, in either byte order); it is read as the same
// text in UTF-8, which for the game's ASCII keys and values is that ASCII.
std::string without_byte_order_mark(const std::string& bytes) {
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
    const bool little = bytes.compare(0, 2, "\xFF\xFE") == 0;
    if (!little && bytes.compare(0, 2, "\xFE\xFF") != 0) return bytes;
    auto unit = [&](size_t k) {
        const unsigned first = static_cast<unsigned char>(bytes[k]),
                       second = static_cast<unsigned char>(bytes[k + 1]);
        return little ? first | second << 8 : first << 8 | second;
    };
    std::string text;
    for (size_t k = 2; k + 1 < bytes.size(); k += 2) {
        unsigned c = unit(k);
        if (c >= 0xD800 && c < 0xDC00 && k + 3 < bytes.size()) {
            const unsigned low = unit(k + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                k += 2;
            }
        }
        if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // half of a pair, alone
        append_utf8(text, c);
    }
    return text;
}

// Lines end with CR LF, LF or CR alone, whichever the editor wrote.
std::vector<ConfigSection> parse(const std::string& bytes) {
    const std::string text = without_byte_order_mark(bytes);
    std::vector<ConfigSection> sections;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        std::string line = trimmed(text.substr(pos, end - pos));
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            if (close == std::string::npos) continue;  // no section line, and no value
            ConfigSection section;
            section.name = trimmed(line.substr(1, close - 1));
            sections.push_back(section);
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        ConfigEntry entry{trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1))};
        if (entry.key.empty() || entry.value.empty()) continue;
        if (sections.empty()) {
            ConfigSection headless;
            headless.has_header = false;
            sections.push_back(headless);
        }
        sections.back().entries.push_back(entry);
    }
    return sections;
}

std::string render(const std::vector<ConfigSection>& sections) {
    std::string text;
    for (const auto& section : sections) {
        if (section.has_header) text += "[" + section.name + "]\r\n";
        for (const auto& entry : section.entries) text += entry.key + "=" + entry.value + "\r\n";
    }
    return text;
}

bool read_whole_file(const std::string& path, std::string& text) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes `text` over the content of the file `target`, which must exist: no
// file is made. Where the file system can, the space for a longer text is
// claimed before a byte is written, so a full disk leaves the old text whole.
bool write_in_place(const std::string& target, const std::string& text) {
    // O_NONBLOCK: a pipe in the file's place must not hold the game up.
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    static bool told = false;
    if (!told) {
        told = true;
        const std::string folder = std::filesystem::path(target).parent_path().string();
        std::fprintf(stderr,
                     "tovalen: no new file can be made in %s, so %s is saved in place there; "
                     "such a save is not atomic\n",
                     folder.c_str(), target.c_str());
    }
    const off_t length = static_cast<off_t>(text.size());
    bool ok = true;
    if (length > info.st_size && ::fallocate(fd, 0, 0, length) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS) {
        (void)::ftruncate(fd, info.st_size);  // what a partial claim added
        ok = false;
    }
    ok = ok && write_all(fd, text) && ::ftruncate(fd, length) == 0 && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    return ok;
}

// Writes `text` as the whole new content of `path`, through a synced
// temporary file renamed over it. Returns false, leaving `path` untouched,
// when any step fails. Only in a folder where no temporary file may be made
// is the text written into the file in place.
bool replace_file(const std::string& path, const std::string& text) {
    std::string target = path;
    std::error_code ec;
    // A settings file that is a link to elsewhere keeps being the link.
    if (std::filesystem::is_symlink(path, ec)) {
        const auto real = std::filesystem::canonical(path, ec);
        if (!ec) target = real.string();
    }
    // The rename would replace the file whatever its mode: a file the user
    // made read-only (or may not write for another reason) stays as it is.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) return false;
    // A fresh name of our own, so nothing already there (a folder, another's
    // file, what a crash left) can stand in the way.
    std::string temporary = target + ".tmp-XXXXXX";
    const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS) return write_in_place(target, text);
        return false;
    }
    struct stat old_file;
    if (::stat(target.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode)) {
        (void)::fchmod(fd, old_file.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);  // read back: a new file gets the usual mode, not 0600
        ::umask(mask);
        (void)::fchmod(fd, 0666 & ~mask);
    }
    bool ok = write_all(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Sync the folder too, so the rename itself survives a power cut.
    const std::string folder = std::filesystem::path(target).parent_path().string();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

ConfigEntry* find_entry(const std::string& section, const std::string& key) {
    for (auto& s : current.sections) {
        if (!same_ascii_case_blind(s.name, section)) continue;
        for (auto& entry : s.entries)
            if (same_ascii_case_blind(entry.key, key)) return &entry;
    }
    return nullptr;
}

}  // namespace

void eng_config_flush() {
    if (!current.changed) return;
    if (current.path.empty()) {
        current.changed = false;
        return;
    }
    // On failure the data stays flagged, so a later flush tries again.
    const std::string text = render(current.sections);
    if (replace_file(current.path, text)) {
        current.changed = false;
        // Kept as a fresh read of the new file would give it (what the parse
        // drops, such as keys without a value, is gone from memory too).
        current.sections = parse(text);
        current.stamp = stamp_of(current.path);
    }
}

void eng_config_discard() { current = ConfigData{}; }

void eng_config_open(const EngineString& path) {
    eng_config_flush();
    if (!current.changed && !current.path.empty() && current.path == path && current.stamp == stamp_of(path))
        return;
    current = ConfigData{};
    current.path = path;
    // Stamped before reading: a change made meanwhile shows at the next open.
    const FileStamp before = stamp_of(path);
    std::string text;
    if (read_whole_file(path, text)) {
        current.sections = parse(text);
        current.stamp = before;
    }
}

EngineString eng_config_read(const EngineString& section, const EngineString& key,
                             const EngineString& fallback) {
    const ConfigEntry* entry = find_entry(section, key);
    if (!entry || entry->value.empty()) return fallback;
    return entry->value;
}

void eng_config_write(const EngineString& section, const EngineString& key,
                      const EngineString& value) {
    if (ConfigEntry* entry = find_entry(section, key)) {
        if (entry->value == value) return;
        entry->value = value;
        current.changed = true;
        return;
    }
    ConfigSection* target = nullptr;
    for (auto& s : current.sections)
        if (same_ascii_case_blind(s.name, section)) {
            target = &s;
            break;
        }
    if (!target) {
        ConfigSection added;
        added.name = section;
        current.sections.push_back(added);
        target = &current.sections.back();
    }
    target->entries.push_back(ConfigEntry{key, value});
    // An empty value reads as a missing key: adding one changes nothing a read
    // could see, so it alone does not make the file be rewritten.
    if (!value.empty()) current.changed = true;
}
