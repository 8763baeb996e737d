#include "platform/storage/profile.h"

#include "platform/storage/files.h"
#include "platform/registry/registry_names.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>
#include <unordered_set>

namespace platform {

namespace {

namespace fs = std::filesystem;
using detail::FoldName;
using detail::SameName;

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t\v\f\r";
// No settings file comes near this; a larger one is not ours to rewrite.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

bool IsComment(std::string_view trimmed) {
    return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument doc;
    if (text.substr(0, kBom.size()) == kBom) {
        doc.bom_ = true;
        text.remove_prefix(kBom.size());
    }
    bool newlineKnown = false;
    while (!text.empty()) {
        Line line;
        // A line ends at LF, CR LF or a CR alone, as the original reads files of any origin.
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view raw = text.substr(0, end);
        if (end == std::string_view::npos) {
            text = {};
        } else {
            const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
            line.eol = crlf ? "\r\n" : std::string(1, text[end]);
            text.remove_prefix(end + line.eol.size());
            if (!newlineKnown) {
                doc.newline_ = line.eol;
                newlineKnown = true;
            }
        }
        line.text = raw;
        const std::string_view trimmed = Trim(raw);
        const std::size_t close = trimmed.find(']');
        const std::size_t eq = trimmed.find('=');
        if (!trimmed.empty() && trimmed.front() == '[' && close != std::string_view::npos) {
            line.kind = Line::Header;
            line.section = Trim(trimmed.substr(1, close - 1));
        } else if (!IsComment(trimmed) && eq != std::string_view::npos) {
            // "=value" too: an entry whose key is empty.
            line.kind = Line::Entry;
            line.key = Trim(trimmed.substr(0, eq));
            line.value = Unquote(Trim(trimmed.substr(eq + 1)));
        }
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

std::string IniDocument::Text() const {
    std::string text = bom_ ? std::string(kBom) : std::string();
    for (const auto& line : lines_) {
        text += line.text;
        text += line.eol;
    }
    return text;
}

std::size_t IniDocument::SectionEnd(std::size_t begin) const {
    std::size_t end = begin + (begin < lines_.size() && lines_[begin].kind == Line::Header ? 1 : 0);
    while (end < lines_.size() && lines_[end].kind != Line::Header)
        ++end;
    return end;
}

bool IniDocument::FindSection(std::string_view section, std::size_t& begin, std::size_t& end) const {
    if (section.empty()) {  // the lines before the first header, perhaps none
        begin = 0;
        end = 0;
        while (end < lines_.size() && lines_[end].kind != Line::Header)
            ++end;
        return true;
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Header && SameName(lines_[i].section, section)) {
            begin = i;
            end = SectionEnd(i);
            return true;
        }
    }
    return false;
}

bool IniDocument::Get(std::string_view section, std::string_view key, std::string& value) const {
    std::size_t begin = 0, end = 0;
    if (!FindSection(section, begin, end))
        return false;
    for (std::size_t i = begin; i < end; ++i) {
        if (lines_[i].kind == Line::Entry && SameName(lines_[i].key, key)) {
            value = lines_[i].value;
            return true;
        }
    }
    return false;
}

bool IniDocument::IsStorable(std::string_view section, std::string_view key, std::string_view value) {
    auto hasBreak = [](std::string_view text) {
        return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    };
    if (hasBreak(section) || hasBreak(key) || hasBreak(value))
        return false;
    if (section.find(']') != std::string_view::npos || Trim(section) != section)
        return false;
    // The key must read back as itself: no blanks around it, no '=', not a header or comment,
    // and not the byte order mark's bytes first (as a file's first line they would be taken for
    // the mark).
    return !key.empty() && Trim(key) == key && key.find('=') == std::string_view::npos &&
           key.front() != '[' && !IsComment(key) && key.substr(0, kBom.size()) != kBom;
}

IniDocument::Line& IniDocument::Insert(std::size_t at, std::string text, Line::Kind kind) {
    // A last line without a line break gets one before anything follows it.
    if (at > 0 && lines_[at - 1].eol.empty())
        lines_[at - 1].eol = newline_;
    Line line;
    line.text = std::move(text);
    line.eol = newline_;
    line.kind = kind;
    return *lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    if (!IsStorable(section, key, value))
        return false;
    std::size_t begin = 0, end = 0;
    if (!FindSection(section, begin, end)) {
        Insert(lines_.size(), "[" + std::string(section) + "]", Line::Header).section = section;
        begin = end = lines_.size();
    }
    for (std::size_t i = begin; i < end; ++i) {
        Line& line = lines_[i];
        if (line.kind != Line::Entry || !SameName(line.key, key))
            continue;
        // Keep the key as written and the spacing after '='; replace only the value.
        const std::size_t eq = line.text.find('=');
        const std::size_t valueStart = line.text.find_first_not_of(" \t", eq + 1);
        line.text = line.text.substr(0, valueStart == std::string::npos ? line.text.size() : valueStart) +
                    std::string(value);
        line.value = Unquote(Trim(value));
        return true;
    }
    // After the section's last line that is neither blank nor a comment, so blank lines and a
    // comment heading the next section stay where they are. Before the first header (no header
    // of its own), after the last line that is not blank.
    std::size_t content = begin, nonBlank = begin;
    for (std::size_t i = begin; i < end; ++i) {
        const std::string_view trimmed = Trim(lines_[i].text);
        if (!trimmed.empty())
            nonBlank = i + 1;
        if (!trimmed.empty() && !IsComment(trimmed))
            content = i + 1;
    }
    Line& line = Insert(content > begin ? content : nonBlank, std::string(key) + "=" + std::string(value),
                        Line::Entry);
    line.key = key;
    line.value = Unquote(Trim(value));
    return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    std::size_t begin = 0, end = 0;
    if (!FindSection(section, begin, end))
        return false;
    bool removed = false;
    for (std::size_t i = end; i-- > begin;) {
        if (lines_[i].kind == Line::Entry && SameName(lines_[i].key, key)) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    return removed;
}

bool IniDocument::DeleteSection(std::string_view section) {
    std::size_t begin = 0, end = 0;
    if (section.empty()) {  // no header to remove: only the keys before the first one go
        FindSection(section, begin, end);
        bool removed = false;
        for (std::size_t i = end; i-- > 0;) {
            if (lines_[i].kind == Line::Entry) {
                lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
        }
        return removed;
    }
    bool removed = false;
    while (FindSection(section, begin, end)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(begin),
                     lines_.begin() + static_cast<std::ptrdiff_t>(end));
        removed = true;
    }
    return removed;
}

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const auto& line : lines_) {
        if (line.kind == Line::Header && !line.section.empty() && seen.insert(FoldName(line.section)).second)
            names.push_back(line.section);
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> IniDocument::Entries(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t begin = 0, end = 0;
    if (!FindSection(section, begin, end))
        return pairs;
    std::unordered_set<std::string> seen;
    for (std::size_t i = begin; i < end; ++i) {
        if (lines_[i].kind == Line::Entry && seen.insert(FoldName(lines_[i].key)).second)
            pairs.emplace_back(lines_[i].key, lines_[i].value);
    }
    return pairs;
}

std::vector<std::string> IniDocument::Section(std::string_view section) const {
    std::vector<std::string> lines;
    std::size_t begin = 0, end = 0;
    if (!FindSection(section, begin, end))
        return lines;
    for (std::size_t i = begin; i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind == Line::Entry) {
            lines.push_back(line.key + "=" + line.value);
            continue;
        }
        const std::string_view trimmed = Trim(line.text);
        if (line.kind == Line::Other && !trimmed.empty() && !IsComment(trimmed))
            lines.emplace_back(trimmed);
    }
    return lines;
}

std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>
IniDocument::AllSections() const {
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections;
    std::unordered_set<std::string> seenSections;
    std::unordered_set<std::string> seenKeys;
    bool taking = false;  // in the first section of its name (a later one is not read)
    for (const auto& line : lines_) {
        if (line.kind == Line::Header) {
            taking = !line.section.empty() && seenSections.insert(FoldName(line.section)).second;
            if (taking) {
                sections.emplace_back(line.section, std::vector<std::pair<std::string, std::string>>());
                seenKeys.clear();
            }
        } else if (line.kind == Line::Entry && taking && seenKeys.insert(FoldName(line.key)).second) {
            sections.back().second.emplace_back(line.key, line.value);
        }
    }
    return sections;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    for (auto& pair : Entries(section))
        names.push_back(std::move(pair.first));
    return names;
}

namespace profile {

namespace {

// Reads the whole file; a missing file is an empty text. False, with errno, when it exists but
// cannot be read, so that a write never replaces what it could not see.
bool ReadText(const fs::path& file, std::string& text) {
    text.clear();
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found)
        return true;
    if (ec) {
        errno = ec.value();
        return false;
    }
    if (status.type() == fs::file_type::directory) {
        errno = EISDIR;
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errno = errno ? errno : EACCES;
        return false;
    }
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxFileBytes) {
            errno = EFBIG;
            return false;
        }
    }
    if (in.bad()) {
        errno = EIO;
        return false;
    }
    return true;
}

std::mutex& WriteMutex() {
    static std::mutex mutex;
    return mutex;
}

// The advisory lock every writer of a file takes, in whatever process: "<name>.lock" beside it.
// flock locks belong to the open file, so threads of one process still need the mutex.
class FileWriteLock {
public:
    explicit FileWriteLock(const fs::path& file) {
        fs::path lockFile = file;
        lockFile += ".lock";
        fd_ = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0)
            return;
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~FileWriteLock() {
        if (fd_ >= 0)
            close(fd_);  // the file stays: removing it would let two writers lock two files
    }
    FileWriteLock(const FileWriteLock&) = delete;
    FileWriteLock& operator=(const FileWriteLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Loads, changes and saves a file under the write locks; `change` returns false when there is
// nothing to write.
template <typename Change>
bool Rewrite(const fs::path& file, Change&& change) {
    std::lock_guard lock(WriteMutex());
    const FileWriteLock fileLock(file);
    if (!fileLock.Held())
        return false;  // errno from open or flock
    // Every writer holds the lock: a temporary file here now is one a killed writer left.
    files::RemoveLeftovers(file);
    std::string text;
    if (!ReadText(file, text))
        return false;
    std::error_code ec;
    const bool missing = fs::symlink_status(file, ec).type() == fs::file_type::not_found;
    IniDocument doc = IniDocument::Parse(text);
    // Even a change that finds nothing to do leaves a file behind where there was none, as the
    // original's writes do.
    if (!change(doc) && !missing)
        return true;
    return Save(file, doc);
}

}  // namespace

IniDocument Load(const fs::path& file) {
    std::string text;
    return ReadText(file, text) ? IniDocument::Parse(text) : IniDocument();
}

bool Save(const fs::path& file, const IniDocument& doc) {
    files::ReplaceOptions options;
    options.throughLink = true;
    return files::ReplaceFile(file, doc.Text(), options);
}

std::string GetString(const fs::path& file, std::string_view section, std::string_view key,
                      std::string_view def) {
    std::string value;
    if (Load(file).Get(section, key, value))
        return value;
    // The original cuts the default's trailing blanks off.
    const std::size_t last = def.find_last_not_of(' ');
    return std::string(last == std::string_view::npos ? std::string_view() : def.substr(0, last + 1));
}

static int ParseInt(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    const bool negative = i < value.size() && value[i] == '-';
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        ++i;
    // The leading digits, wrapping at 32 bits as the original's unsigned sum does.
    std::uint32_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        number = number * 10u + static_cast<std::uint32_t>(value[i] - '0');
    if (negative)
        number = 0u - number;
    return static_cast<int>(number);
}

int GetInt(const fs::path& file, std::string_view section, std::string_view key, int def) {
    std::string value;
    return Load(file).Get(section, key, value) ? ParseInt(value) : def;
}

bool WriteString(const fs::path& file, std::string_view section, std::string_view key,
                 std::string_view value) {
    if (!IniDocument::IsStorable(section, key, value)) {
        errno = EINVAL;
        return false;
    }
    return Rewrite(file, [&](IniDocument& doc) { return doc.Set(section, key, value); });
}

bool DeleteKey(const fs::path& file, std::string_view section, std::string_view key) {
    return Rewrite(file, [&](IniDocument& doc) { return doc.DeleteKey(section, key); });
}

bool DeleteSection(const fs::path& file, std::string_view section) {
    return Rewrite(file, [&](IniDocument& doc) { return doc.DeleteSection(section); });
}

std::vector<std::string> SectionNames(const fs::path& file) {
    return Load(file).SectionNames();
}

std::vector<std::string> Section(const fs::path& file, std::string_view section) {
    return Load(file).Section(section);
}

std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> AllSections(
    const fs::path& file) {
    return Load(file).AllSections();
}

}  // namespace profile
}  // namespace platform
