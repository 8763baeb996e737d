// CHM extraction with libmspack (opened when first needed), the CHM's system files, and the help project
// file.
#include "app/help/help_chm.h"

#include "platform/archives/mspack_library.h"

#include <iconv.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace tarvo::help {

namespace {

// The CHM's internal files (names beginning with '#') go here, away from the pages.
constexpr const char* kInternalFolder = ".chm";

// Owns the decompressor and the CHM opened with it, so every early return of ExtractChm releases
// both. The fields are initialised in declaration order, and d needs mspack. An instance must not
// be copied, as both copies would release the same handles.
struct Decompressor {
    const platform::MspackFunctions* mspack = platform::MspackLibrary();
    mschm_decompressor* d = mspack ? mspack->mspack_create_chm_decompressor(nullptr) : nullptr;
    mschmd_header* chm = nullptr;
    ~Decompressor() {
        // The CHM is closed through the decompressor, so this has to come before the decompressor
        // is destroyed.
        if (d && chm)
            d->close(d, chm);
        if (d)
            mspack->mspack_destroy_chm_decompressor(d);
    }
};

// A file that cannot be opened gives an empty vector, which the parsers take as having no records.
std::vector<unsigned char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian; the caller must make sure that 4 bytes exist at this offset.
uint32_t Dword(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The NUL-terminated text at `from`, never past `end`.
std::string TextAt(const std::vector<unsigned char>& b, size_t from, size_t end) {
    std::string text;
    // A line break would end the value in the project file that repeats it.
    for (size_t i = from; i < end && i < b.size() && b[i] != 0; ++i)
        text.push_back(b[i] == '\r' || b[i] == '\n' ? ' ' : static_cast<char>(b[i]));
    return text;
}

// The entry's path inside the folder, or nothing when its name would lead outside it.
std::optional<fs::path> SafeRelativePath(const std::string& name) {
    // Only file entries pass: a leading slash, at least one more character and no trailing slash,
    // which would mark a folder.
    if (name.size() < 2 || name[0] != '/' || name.back() == '/' || name.find('\0') != std::string::npos)
        return std::nullopt;
    std::string rest = name.substr(1);
    // Normalising first leaves ".." only where the path really climbs out: "a/../b.htm" becomes
    // "b.htm", while "a/../../b.htm" becomes "../b.htm" and is refused below. A second leading
    // slash makes the path absolute, which is refused too.
    fs::path relative = fs::path(rest).lexically_normal();
    if (relative.empty() || relative.is_absolute() || relative.has_root_name())
        return std::nullopt;
    for (const auto& part : relative)
        if (part == "..")
            return std::nullopt;
    // "/#SYSTEM" becomes ".chm/#SYSTEM", where ReadExtractedBook looks for it.
    if (rest[0] == '#')
        return fs::path(kInternalFolder) / relative;
    return relative;
}

}  // namespace

void ParseChmSystem(const std::vector<unsigned char>& bytes, ChmBook& book) {
    // A version number, then records of a 16-bit code, a 16-bit length and the data.
    size_t at = 4;
    while (at + 4 <= bytes.size()) {
        const unsigned code = bytes[at] | (bytes[at + 1] << 8);
        const size_t length = bytes[at + 2] | (bytes[at + 3] << 8);
        const size_t data = at + 4;
        // A record cut off by the end of the data stops the parse; what earlier records set is
        // kept.
        if (data + length > bytes.size())
            break;
        const std::string text = TextAt(bytes, data, data + length);
        switch (code) {
            case 0:
                book.contentsFile = text;
                break;
            case 1:
                book.indexFile = text;
                break;
            case 2:
                book.defaultTopic = text;
                break;
            case 3:
                book.title = text;
                break;
            case 4:
                // Dword does not check its range, so a shorter record leaves the language
                // unchanged.
                if (length >= 4)
                    book.lcid = Dword(bytes, data);
                break;
        }
        // The stored length also carries the loop past codes not handled here. A record at 4 with
        // length 10 has its data at 8, and the next one starts at 18.
        at = data + length;
    }
}

void ParseChmContextMap(const std::vector<unsigned char>& ivb, const std::vector<unsigned char>& strings,
                        ChmBook& book) {
    if (ivb.size() < 4)
        return;
    // The first value is the table's size in bytes, capped by what is really there. With 16
    // announced in a 20-byte file the end is 20, giving pairs at 4 and 12. The widening keeps the
    // sum from wrapping where size_t has 64 bits.
    const size_t end = std::min<size_t>(ivb.size(), 4 + static_cast<size_t>(Dword(ivb, 0)));
    for (size_t at = 4; at + 8 <= end; at += 8) {
        const uint32_t offset = Dword(ivb, at + 4);
        if (offset >= strings.size())
            continue;
        const std::string page = TextAt(strings, offset, strings.size());
        // If a number occurs twice, the later page wins. Numbers are kept as signed values, so
        // 0xFFFFFFFF is looked up as -1.
        if (!page.empty())
            book.topics[static_cast<int32_t>(Dword(ivb, at))] = page;
    }
}

// Works in a temporary folder and swaps it in once every page has been written. An unusable name
// skips one entry, whereas a page that fails to extract abandons the whole book.
std::optional<ChmBook> ExtractChm(const fs::path& chm, const fs::path& folder) {
    Decompressor decompressor;
    if (!decompressor.d)
        return std::nullopt;
    decompressor.chm = decompressor.d->open(decompressor.d, chm.c_str());
    if (!decompressor.chm)
        return std::nullopt;

    std::error_code ec;
    fs::path work = folder;
    // The folder sits beside the final one, so the rename stays within one parent, and the process
    // id keeps two running instances apart.
    work += ".part-" + std::to_string(::getpid());
    fs::remove_all(work, ec);
    if (!fs::create_directories(work, ec))
        return std::nullopt;
    // Removes the partial pages on every early return. After a successful rename the path no
    // longer exists and there is nothing to remove. It holds a reference, so work must be declared
    // before it.
    struct Cleanup {
        const fs::path& path;
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } cleanup{work};

    for (mschmd_file* f = decompressor.chm->files; f; f = f->next) {
        if (!f->filename)
            continue;
        const std::string name = f->filename;
        if (name.size() > 1 && name[1] == '$')
            continue;  // search and keyword indexes: the viewer builds its own
        const std::optional<fs::path> relative = SafeRelativePath(name);
        if (!relative)
            continue;
        const fs::path target = work / *relative;
        // The result is not tested here: if the folder is missing, the extraction into it fails
        // and ends the run.
        fs::create_directories(target.parent_path(), ec);
        if (decompressor.d->extract(decompressor.d, f, target.c_str()) != MSPACK_ERR_OK)
            return std::nullopt;
    }

    // The old pages stay until this point. They have to go before the rename, which cannot replace
    // a folder that has contents.
    fs::remove_all(folder, ec);
    fs::create_directories(folder.parent_path(), ec);
    fs::rename(work, folder, ec);
    if (ec)
        return std::nullopt;
    return ReadExtractedBook(folder);
}

// Works from the files on disk alone, so a fresh extraction and a folder kept from an earlier run
// give the same book. Missing system files leave their fields empty.
ChmBook ReadExtractedBook(const fs::path& folder) {
    ChmBook book;
    book.folder = folder;
    const fs::path internal = folder / kInternalFolder;
    ParseChmSystem(ReadBytes(internal / "#SYSTEM"), book);
    ParseChmContextMap(ReadBytes(internal / "#IVB"), ReadBytes(internal / "#STRINGS"), book);
    return book;
}

std::optional<std::string> FindTopicPage(const ChmBook& book, int32_t context) {
    const auto topic = book.topics.find(context);
    if (topic == book.topics.end())
        return std::nullopt;
    std::string page = topic->second;
    std::string anchor;
    if (const size_t hash = page.find('#'); hash != std::string::npos) {
        // The anchor keeps its '#' and is set aside, because the file test needs the bare page
        // name.
        anchor = page.substr(hash);
        page.resize(hash);
    }
    // Drop leading folders until the rest names an extracted page inside the book.
    for (size_t from = 0;;) {
        // "/proj/html/a.htm" is tried as "proj/html/a.htm", then "html/a.htm", then "a.htm"; the
        // first that exists wins, so the longest tail is preferred.
        std::string rest = page.substr(from);
        while (rest.starts_with('/'))
            rest.erase(0, 1);
        const std::optional<fs::path> relative = SafeRelativePath("/" + rest);
        std::error_code ec;
        // Names beginning with a dot are left out, which keeps the internal folder from being
        // served as pages.
        if (relative && !relative->begin()->string().starts_with('.') &&
            fs::is_regular_file(book.folder / *relative, ec))
            return relative->generic_string() + anchor;
        // Searching from the next character makes each round move forward, even when it starts on
        // a slash.
        from = page.find('/', from + 1);
        if (from == std::string::npos)
            break;
    }
    return std::nullopt;
}

namespace {

bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so 2 bytes. A continuation byte
        // such as 0x80 matches no case and gives 0, which rejects the text.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// The Windows code page in which a CHM compiler stored the texts of a language.
const char* CodePageOf(uint32_t lcid) {
    // The low 10 bits hold the primary language, so regional variants share a code page: 0x0419
    // gives 0x19 and CP1251. An lcid of 0, as when none was stored, ends at CP1252.
    switch (lcid & 0x3FF) {
        case 0x02:
        case 0x19:
        case 0x22:
        case 0x23:
            return "CP1251";
        case 0x05:
        case 0x0E:
        case 0x15:
            return "CP1250";
        case 0x08:
            return "CP1253";
        case 0x1F:
            return "CP1254";
        default:
            return "CP1252";
    }
}

}  // namespace

// An empty result means the title could not be converted; the help controller then leaves the
// viewer's title alone.
std::string BookTitleUtf8(const ChmBook& book) {
    if (IsUtf8(book.title))
        return book.title;
    const iconv_t convert = iconv_open("UTF-8", CodePageOf(book.lcid));
    if (convert == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string in = book.title;
    // One stored byte becomes at most one character, and UTF-8 needs at most 4 bytes for it, so
    // the output cannot run out of room.
    std::string out(in.size() * 4, '\0');
    char* from = in.data();
    size_t fromLeft = in.size();
    char* to = out.data();
    size_t toLeft = out.size();
    const size_t done = iconv(convert, &from, &fromLeft, &to, &toLeft);
    iconv_close(convert);
    if (done == static_cast<size_t>(-1))
        return {};
    // toLeft is the unused room: 5 bytes in reserve 20, and if 14 remain the title is 6 bytes
    // long.
    out.resize(out.size() - toLeft);
    return out;
}

std::optional<fs::path> WriteHelpProject(const ChmBook& book) {
    const fs::path project = book.folder / "book.hhp";
    fs::path temporary = project;
    temporary += ".tmp";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // Page names in the CHM begin with a slash; the project names them relative to itself.
        auto relative = [](const std::string& name) { return name.starts_with('/') ? name.substr(1) : name; };
        out << "[OPTIONS]\n";
        if (!book.contentsFile.empty())
            out << "Contents file=" << relative(book.contentsFile) << "\n";
        if (!book.indexFile.empty())
            out << "Index file=" << relative(book.indexFile) << "\n";
        // The title goes in as stored, not converted; the controller sets the readable one after
        // the project is loaded.
        if (!book.title.empty())
            out << "Title=" << book.title << "\n";
        if (!book.defaultTopic.empty())
            out << "Default topic=" << relative(book.defaultTopic) << "\n";
        // Buffered text is forced out here so that a write error shows in the test below, before
        // the rename puts the file in place.
        out.flush();
        if (!out)
            return std::nullopt;
    }
    std::error_code ec;
    fs::rename(temporary, project, ec);
    if (ec)
        return std::nullopt;
    return project;
}

}  // namespace tarvo::help
