#pragma once
// Reading the program's CHM help: its pages are extracted into a folder (libmspack's CHM
// decompressor) and described by a help project file that the HTML help viewer reads.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::help {

// What the CHM's system files tell about the book. Texts are the bytes as stored.
struct ChmBook {
    std::filesystem::path folder;  // the extracted pages
    std::string contentsFile;      // .hhc, relative to the folder; empty when there is none
    std::string indexFile;         // .hhk
    std::string defaultTopic;
    std::string title;
    uint32_t lcid = 0;                      // the book's language: the code page of texts that are not UTF-8
    std::map<int32_t, std::string> topics;  // context number -> page
};

// Extracts the CHM's pages into `folder`, replacing what was there only when the extraction
// succeeded. Entries whose names would leave the folder are skipped. Nothing on failure (not
// a CHM, unreadable, a page that cannot be written).
std::optional<ChmBook> ExtractChm(const std::filesystem::path& chm, const std::filesystem::path& folder);
// The book of a folder that ExtractChm filled.
ChmBook ReadExtractedBook(const std::filesystem::path& folder);

// Parses the "#SYSTEM" records (contents file, index file, default topic, title, language) into
// the book.
void ParseChmSystem(const std::vector<unsigned char>& bytes, ChmBook& book);
// Parses the context table ("#IVB": number and offset pairs into "#STRINGS") into the book's
// topics; entries that point outside the strings are dropped.
void ParseChmContextMap(const std::vector<unsigned char>& ivb, const std::vector<unsigned char>& strings,
                        ChmBook& book);

// The page of a context number, relative to the book's folder (an anchor kept); nothing when
// the number is unknown or its page is not among the extracted pages. A stored name that
// carries folders in front of the book's own (as some compilers write) is matched by its tail.
std::optional<std::string> FindTopicPage(const ChmBook& book, int32_t context);

// The book's title as Unicode text: UTF-8 as stored, else in the code page of the book's language.
std::string BookTitleUtf8(const ChmBook& book);

// Writes "<folder>/book.hhp" for the HTML help viewer (through a temporary file); its path, or
// nothing when it cannot be written.
std::optional<std::filesystem::path> WriteHelpProject(const ChmBook& book);

}  // namespace tarvo::help
