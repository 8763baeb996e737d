/*
 * Writes small script files into a temporary folder, has one ScriptBatch read them and compares
 * its items, commands and read errors with what the bytes should give. The batch cases build up
 * from pairing commands with their parameters, through syntax errors and missing files, to
 * encodings. The remaining tests need no files and call the decoding, message and name-mapping
 * functions directly. A batch may be assigned again within a test, and several checks count on
 * Assign dropping what the previous call left behind.
 */
#include "app/command_script.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

wxString U(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

// GoogleTest builds a new fixture for each test, so the batch starts without files and scope_
// supplies the folder the scripts go to.
class ScriptReading : public penvale::test::ScopedTest {
protected:
    // The bytes are handed on unconverted, so each test decides the file's encoding and byte order
    // mark itself.
    wxString Write(const std::string& name, const std::string& bytes) {
        auto path = scope_.Temp() / name;
        penvale::test::WriteFile(path, bytes);
        return wxString::FromUTF8(path.string());
    }

    // "keyword<-parameters" for each command, the parameters shown by their kind.
    static std::string Show(const std::vector<ScriptCommand>& commands) {
        std::string out;
        for (const auto& c : commands) {
            // The identity test must come before the type test: a command that is its own
            // parameters object is a keyword too and would otherwise show as "keyword" instead of
            // "self".
            std::string params = c.dictionary                             ? "dict"
                                 : c.parameters == c.keyword              ? "self"
                                 : c.parameters->GetType() == PDF_KEYWORD ? "keyword"
                                                                          : "other";
            out += (out.empty() ? "" : " ") + c.keyword->GetText() + "<-" + params;
        }
        return out;
    }

    ScriptBatch batch_;
};

TEST_F(ScriptReading, CommandsTakeTheObjectBeforeThemAcrossFiles) {
    wxString one =
        Write("one.pvs", "Exit\n<< /FileName (a.pdf) >> FileOpen\n[1 2] Zoom\n<< /FileName (b.pdf) >>");
    wxString two = Write("two.pvs", "FileSaveAs FileSave /Name (x) Exit");
    batch_.Assign({one, two});
    EXPECT_TRUE(batch_.HasFiles());
    EXPECT_TRUE(batch_.GetReadErrors().empty());
    // Operands count as items as well: one.pvs gives six (Exit, dictionary, FileOpen, array, Zoom,
    // dictionary) and two.pvs five (FileSaveAs, FileSave, the name, the string, Exit).
    EXPECT_EQ(batch_.GetItems().size(), 11u);
    // The first keyword is its own parameters object; two keywords in a row give the second one a
    // keyword; the dictionary at the end of one.pvs belongs to the first command of two.pvs.
    EXPECT_EQ(Show(batch_.GetCommands()),
              "Exit<-self FileOpen<-dict Zoom<-other FileSaveAs<-dict FileSave<-keyword Exit<-other");
    // Command 3 is FileSaveAs, the first of two.pvs; finding b.pdf proves that it got the last
    // dictionary of one.pvs and not the earlier one with a.pdf.
    const CPdfItem* name = batch_.GetCommands()[3].dictionary->Find("FileName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(static_cast<const CPdfString*>(name)->GetText(), "b.pdf");
}

TEST_F(ScriptReading, ASyntaxErrorRejectsTheWholeBatchAndSaysWhere) {
    // The sound file comes first, so its items have already been read when the second one fails;
    // the empty item list shows that they are dropped too.
    wxString good = Write("good.pvs", "<< /FileName (a.pdf) >> FileOpen");
    wxString bad = Write("bad.pvs", "<< /FileName (b.pdf) >> FileOpen\n<< /FileName (never closed >> Exit\n");
    batch_.Assign({good, bad});
    EXPECT_TRUE(batch_.HasFiles());
    EXPECT_TRUE(batch_.GetItems().empty());
    ASSERT_EQ(batch_.GetReadErrors().size(), 1u);
    // Column 14 is the opening parenthesis of the string that never ends, so the message points to
    // where the string starts and not to the end of the file where the reader ran out.
    EXPECT_EQ(batch_.GetReadErrors()[0],
              "Error: bad syntax in script file " + bad + ", line 2, column 14: unterminated string.");
}

TEST_F(ScriptReading, TruncatedAndTooDeepScriptsAreSyntaxErrors) {
    wxString truncated = Write("t.pvs", "<< /Files [ (a.pdf) (b.pdf)");
    batch_.Assign({truncated});
    ASSERT_EQ(batch_.GetReadErrors().size(), 1u);
    // Both the dictionary and the array are still open at the end; the message names the inner
    // one, whose bracket is the eleventh character.
    EXPECT_NE(batch_.GetReadErrors()[0].Find("the array that starts at line 1, column 11 is not closed"),
              wxNOT_FOUND);

    // The 500 brackets are balanced, so depth is the only reason left to reject the script.
    wxString deep = Write("d.pvs", std::string(500, '[') + std::string(500, ']') + " Exit");
    batch_.Assign({deep});
    ASSERT_EQ(batch_.GetReadErrors().size(), 1u);
    EXPECT_NE(batch_.GetReadErrors()[0].Find("nested deeper than"), wxNOT_FOUND);
    EXPECT_TRUE(batch_.GetItems().empty());
}

TEST_F(ScriptReading, AFileThatCannotBeOpenedAddsNothing) {
    wxString good = Write("good.pvs", "Exit");
    wxString missing = wxString::FromUTF8((scope_.Temp() / "missing.pvs").string());
    batch_.Assign({missing, good});
    // Unlike a syntax error, a file that cannot be opened leaves the rest of the batch standing:
    // the one item is Exit from the file after it.
    EXPECT_EQ(batch_.GetItems().size(), 1u);
    ASSERT_EQ(batch_.GetReadErrors().size(), 1u);
    EXPECT_EQ(batch_.GetReadErrors()[0], "Error: cannot open script file " + missing + ".");
}

TEST_F(ScriptReading, NonAsciiFileNamesSurviveEveryEncoding) {
    // The literal is split after \x9C because a hex escape takes in every hex digit that follows,
    // and the "be" of the next word would become part of it.
    const std::string script =
        "<< /FileName (/tmp/\xC3\x9C"
        "berblick \xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82.pdf) >> FileOpen";
    const wxString expected = U("/tmp/Überblick отчёт.pdf");
    const std::wstring wide = wxString::FromUTF8(script).ToStdWstring();
    wxString utf16le;
    {
        std::string bytes = "\xFF\xFE";
        // One wide character makes one UTF-16 unit here, which holds only while the text stays
        // below U+10000; a character above that would need a surrogate pair.
        for (wchar_t c : wide) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>((c >> 8) & 0xFF);
        }
        utf16le = Write("utf16.pvs", bytes);
    }
    wxString utf16be;
    {
        std::string bytes = "\xFE\xFF";
        for (wchar_t c : wide) {
            bytes += static_cast<char>((c >> 8) & 0xFF);
            bytes += static_cast<char>(c & 0xFF);
        }
        utf16be = Write("utf16be.pvs", bytes);
    }
    const wxString files[] = {
        Write("plain.pvs", script),
        Write("bom.pvs", "\xEF\xBB\xBF" + script),
        utf16le,
        utf16be,
        Write("\xD1\x81\xD0\xBA\xD1\x80\xD0\xB8\xD0\xBF\xD1\x82.pvs", script),  // the script's own name too
    };
    for (const wxString& file : files) {
        batch_.Assign({file});
        ASSERT_EQ(batch_.GetCommands().size(), 1u) << file;
        const auto* value = batch_.GetCommands()[0].dictionary->Find("FileName");
        ASSERT_NE(value, nullptr);
        // GetText gives the string's bytes, so they go through ScriptTextToString before the
        // comparison.
        EXPECT_EQ(ScriptTextToString(static_cast<const CPdfString*>(value)->GetText()), expected) << file;
    }
}

TEST(ScriptText, DecodesByteOrderMarks) {
    // The byte strings with zeros carry an explicit length, or they would end at the first zero.
    // The four-byte little-endian mark begins with the two bytes of the UTF-16 one, so the longer
    // mark has to be tried first; otherwise its "E" case would read as a zero, E and another zero.
    struct Case {
        std::string bytes;
        std::string utf8;
        bool ok;
    } cases[] = {
        {"Exit", "Exit", true},
        {"\xEF\xBB\xBF"
         "Exit",
         "Exit", true},
        {std::string("\xFF\xFE"
                     "E\0x\0",
                     6),
         "Ex", true},
        {std::string("\xFE\xFF\0E\0x", 6), "Ex", true},
        {std::string("\xFF\xFE\0\0"
                     "E\0\0\0",
                     8),
         "E", true},
        {std::string("\0\0\xFE\xFF\0\0\0E", 8), "E", true},
        {std::string("\xFF\xFE", 2), "", true},
        {std::string("\xFF\xFE\x00\xD8", 4), "", false},  // a lone surrogate
        {"(\xFC) Exit", "(\xFC) Exit", true},             // no mark: bytes kept as they are
    };
    for (const auto& c : cases) {
        std::string out = "unchanged";
        EXPECT_EQ(DecodeScriptText(c.bytes, out), c.ok);
        // After a failure only the result is checked; what the output then holds is left open.
        if (c.ok) {
            EXPECT_EQ(out, c.utf8);
        }
    }
}

TEST(ScriptText, StringsThatAreNotUtf8ReadAsLatin1) {
    EXPECT_EQ(ScriptTextToString("\xC3\xBC"), U("ü"));
    // A lone FC byte is not valid UTF-8, so the Latin-1 reading applies and gives the same letter
    // as the two-byte form above.
    EXPECT_EQ(ScriptTextToString("\xFC"), U("ü"));  // as from (\374) or <FC>
    EXPECT_EQ(ScriptTextToString(""), "");
}

TEST(ScriptText, MessagesAreCutAtACharacterBoundary) {
    EXPECT_EQ(FormatScriptMessage("Error: Command %s not found.", "Foo"), "Error: Command Foo not found.");
    // A format directive in the argument stays text.
    EXPECT_EQ(FormatScriptMessage("Info: Command name %s.", "%s%n%x"), "Info: Command name %s%n%x.");
    std::string longName(300, 'a');
    EXPECT_EQ(FormatScriptMessage("%s", longName).length(), 255u);
    // 254 ASCII bytes then a two-byte character: the cut drops the half character.
    std::string cut = std::string(254, 'b') + "\xC3\xBC" + "tail";
    // The limit of 255 falls between the two bytes of the last character, so 254 remain.
    wxString message = FormatScriptMessage("%s", cut);
    EXPECT_EQ(message, wxString(std::string(254, 'b')));
}

TEST(ScriptCommandNames, MapsTheScriptNames) {
    // Listed names match in any case and may map to a quite different command, as OCR does. The
    // match covers the whole name, so FileSaveAsX is not taken for FileSaveAs, and an unlisted
    // name keeps its case and only gains ".command".
    const std::pair<const char*, const char*> table[] = {
        {"FileSave", "SaveFile.command"},
        {"filesaveas", "SaveFileAs.command"},
        {"OCR", "SearchableImage.command"},
        {"ReplacePages", "ReplacePages.command"},
        {"ROTATEPAGES", "RotatePages.command"},
        {"InsertPages", "InsertPages.command"},
        {"ExtractPages", "ExtractPages.command"},
        {"DeletePages", "DeletePages.command"},
        {"exit", "Exit.command"},
        {"Combine", "CreatePDFFromMultipleFiles.command"},
        {"Create", "Create.command"},
        {"ReScan", "ReScan.command"},
        {"zoom", "Zoom.command"},
        {"FileOpen", "FileOpen.command"},
        {"fileOpen", "fileOpen.command"},  // any other name as written
        {"FileSaveAsX", "FileSaveAsX.command"},
    };
    for (const auto& [script, command] : table) {
        EXPECT_EQ(ScriptBatch::MapCommandName(script), command) << script;
    }
}

}  // namespace
