/*
 * Drives script batches from raw file bytes to finished commands: text is decoded, parsed into
 * objects, paired into commands, bound to typed parameters and executed through an engine session.
 * A batch is loaded with Assign and then executed with Run, which uses the files up unless no
 * session exists. The base fixture writes scripts into a temporary folder, and a derived one
 * connects a recording client, so a test can compare the calls that arrived with the lines that
 * were traced. Trace sinks, the tracer block, the exit code, the global batch and the locale
 * manager are shared by the whole process, so tests that change them put them back or start from a
 * cleared state.
 */
#include "app/command_line/command_script.h"
#include "app/locale/locale_manager.h"

#include "app/startup/application.h"
#include "app/command_line/command_line.h"
#include "app/tracer/event_tracer.h"
#include "app/command_line/tarvo_parameter.h"
#include "platform/base/utf16.h"
#include "libs/dorvik/pdf_reader.h"
#include "platform/ipc/sharedmem.h"
#include "tests/support/temp_scope.h"

#include "brenwick/client.h"
#include "brenwick/commands.h"
#include "brenwick/model.h"
#include "brenwick/parameters.h"
#include "brenwick/server.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

wxString U(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

class ScriptReading : public penvale::test::ScopedTest {
protected:
    // Stores the bytes exactly as given, which lets a test choose encoding and marks, and returns
    // the full path in the form Assign takes. The path is converted from UTF-8, so a script name
    // outside ASCII comes through as well.
    wxString Write(const std::string& name, const std::string& bytes) {
        auto path = scope_.Temp() / name;
        penvale::test::WriteFile(path, bytes);
        return wxString::FromUTF8(path.string());
    }

    // "keyword<-parameters" for each command, the parameters shown by their kind.
    static std::string Show(const std::vector<ScriptCommand>& commands) {
        // The order of the checks matters. A command without anything before it has its own
        // keyword as parameters, so the pointer comparison has to come before the type check, or
        // "self" would be shown as "keyword". A dictionary is recognised first by its own field,
        // whatever the parameters pointer holds.
        std::string out;
        for (const auto& c : commands) {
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
    // Six objects come from one.pvs and five from two.pvs; a dictionary or an array counts as one.
    // /Name is counted although no command uses it: the last Exit takes only the object directly
    // before it, the string (x).
    EXPECT_EQ(batch_.GetItems().size(), 11u);
    // The first keyword is its own parameters object; two keywords in a row give the second one a
    // keyword; the dictionary at the end of one.pvs belongs to the first command of two.pvs.
    EXPECT_EQ(Show(batch_.GetCommands()),
              "Exit<-self FileOpen<-dict Zoom<-other FileSaveAs<-dict FileSave<-keyword Exit<-other");
    // Index 3 is FileSaveAs, the first command of two.pvs. Finding b.pdf rather than a.pdf shows
    // that it received the dictionary left over at the end of one.pvs, not the one FileOpen had
    // already taken.
    const CPdfItem* name = batch_.GetCommands()[3].dictionary->Find("FileName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(static_cast<const CPdfString*>(name)->GetText(), "b.pdf");
}

TEST_F(ScriptReading, ASyntaxErrorRejectsTheWholeBatchAndSaysWhere) {
    wxString good = Write("good.pvs", "<< /FileName (a.pdf) >> FileOpen");
    // The string opens at column 14 of the second line: "<< " fills columns 1 to 3, "/FileName" 4
    // to 12 and a space 13. With no closing parenthesis it swallows the rest of the file, so the
    // position reported is where the string starts, not where the text ran out.
    wxString bad = Write("bad.pvs", "<< /FileName (b.pdf) >> FileOpen\n<< /FileName (never closed >> Exit\n");
    batch_.Assign({good, bad});
    EXPECT_TRUE(batch_.HasFiles());
    // The two objects of the good file are dropped too, although it was read first and without an
    // error.
    EXPECT_TRUE(batch_.GetItems().empty());
    ASSERT_EQ(batch_.GetReadErrors().size(), 1u);
    EXPECT_EQ(batch_.GetReadErrors()[0],
              "Error: bad syntax in script file " + bad + ", line 2, column 14: unterminated string.");
}

TEST_F(ScriptReading, TruncatedAndTooDeepScriptsAreSyntaxErrors) {
    // Both the dictionary and the array are still open when the text ends. The message names the
    // inner one, whose bracket stands at column 11, after "<< /Files ".
    wxString truncated = Write("t.pvs", "<< /Files [ (a.pdf) (b.pdf)");
    batch_.Assign({truncated});
    ASSERT_EQ(batch_.GetReadErrors().size(), 1u);
    EXPECT_NE(batch_.GetReadErrors()[0].Find("the array that starts at line 1, column 11 is not closed"),
              wxNOT_FOUND);

    // The 500 opening brackets are matched by 500 closing ones, so the depth is the only thing
    // wrong with this script. The Exit behind them must not survive as a command either.
    wxString deep = Write("d.pvs", std::string(500, '[') + std::string(500, ']') + " Exit");
    batch_.Assign({deep});
    ASSERT_EQ(batch_.GetReadErrors().size(), 1u);
    EXPECT_NE(batch_.GetReadErrors()[0].Find("nested deeper than"), wxNOT_FOUND);
    EXPECT_TRUE(batch_.GetItems().empty());
}

// The files are one sequence: without one of them the others do not run either.
TEST_F(ScriptReading, AFileThatCannotBeOpenedLeavesTheWholeBatchEmpty) {
    wxString good = Write("good.pvs", "Exit");
    wxString missing = wxString::FromUTF8((scope_.Temp() / "missing.pvs").string());
    // The missing file comes first and the readable one after it: if the missing one were merely
    // skipped, an Exit would still turn up among the items.
    batch_.Assign({missing, good});
    EXPECT_TRUE(batch_.GetItems().empty());
    ASSERT_EQ(batch_.GetReadErrors().size(), 1u);
    EXPECT_EQ(batch_.GetReadErrors()[0], "Error: cannot open script file " + missing + ".");
}

TEST_F(ScriptReading, AFifoOrAFolderNamedAsAScriptIsRefusedWithoutWaiting) {
    // Nobody ever writes into the FIFO: opening it for reading the usual way would wait for ever.
    const std::filesystem::path fifo = scope_.Temp() / "fifo.pvs";
    // The FIFO gets read and write permission for its owner, so a refusal has to come from the
    // kind of file and not from its access rights.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const wxString fifoName = wxString::FromUTF8(fifo.string());
    const wxString folder = wxString::FromUTF8(scope_.Temp().string());
    wxString good = Write("good.pvs", "Exit");
    batch_.Assign({fifoName, folder, good});
    EXPECT_TRUE(batch_.GetItems().empty());
    // Two errors in the order of the files: refusing the FIFO does not end the checking of the
    // names after it, so one attempt reports each unusable file.
    ASSERT_EQ(batch_.GetReadErrors().size(), 2u);
    EXPECT_EQ(batch_.GetReadErrors()[0], "Error: script file " + fifoName + " is not a regular file.");
    EXPECT_EQ(batch_.GetReadErrors()[1], "Error: script file " + folder + " is not a regular file.");
}

TEST_F(ScriptReading, AFileAboveTheLimitIsRefusedWhole) {
    // The file is five bytes over the limit and Exit lies wholly beyond it. A reader that simply
    // stopped at the limit would see nothing but blanks and could not tell the user that a command
    // had been cut off.
    wxString big = Write("big.pvs", std::string(ScriptBatch::kMaxFileSize + 1, ' ') + "Exit");
    batch_.Assign({big});
    EXPECT_TRUE(batch_.GetItems().empty());
    ASSERT_EQ(batch_.GetReadErrors().size(), 1u);
    EXPECT_EQ(batch_.GetReadErrors()[0], "Error: script file " + big + " is too large.");
}

TEST_F(ScriptReading, NonAsciiFileNamesSurviveEveryEncoding) {
    // The literal is split after \x9C because a hexadecimal escape takes in as many hex digits as
    // follow it: the "b" and "e" of the next word would otherwise become part of the escape.
    const std::string script =
        "<< /FileName (/tmp/\xC3\x9C"
        "berblick \xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82.pdf) >> FileOpen";
    const wxString expected = U("/tmp/Überblick отчёт.pdf");
    const std::wstring wide = wxString::FromUTF8(script).ToStdWstring();
    wxString utf16le;
    {
        std::string bytes = "\xFF\xFE";
        // Writing the low 16 bits of each character is enough for UTF-16 here, since the text has
        // no character that needs a surrogate pair. Ü is U+00DC and becomes DC 00 in this order;
        // the big-endian loop below writes 00 DC.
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
        // Assign replaces what the previous round loaded, so the single command counted next comes
        // from this file alone.
        batch_.Assign({file});
        ASSERT_EQ(batch_.GetCommands().size(), 1u) << file;
        const auto* value = batch_.GetCommands()[0].dictionary->Find("FileName");
        ASSERT_NE(value, nullptr);
        // The parsed string still holds bytes; ScriptTextToString is the step that turns them into
        // characters. Comparing after it checks decoding and conversion together, and a UTF-16
        // script must give the same name as a UTF-8 one.
        EXPECT_EQ(ScriptTextToString(static_cast<const CPdfString*>(value)->GetText()), expected) << file;
    }
}

TEST(ScriptText, DecodesByteOrderMarks) {
    // Inputs with zero bytes are built with an explicit length, because a string made from the
    // bare literal would end at the first zero. FF FE 00 00 begins with the UTF-16 mark FF FE but
    // has to be read as UTF-32: taken as UTF-16, the eight bytes would give a zero character, "E"
    // and another zero instead of just "E".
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
        // The preset text makes the bare-mark case meaningful: its expected result is empty, which
        // would not match if a successful decode left the output alone. After a failed decode the
        // output is not looked at.
        std::string out = "unchanged";
        EXPECT_EQ(DecodeScriptText(c.bytes, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, c.utf8);
        }
    }
}

TEST(ScriptText, StringsThatAreNotUtf8ReadAsLatin1) {
    // UTF-8 is tried first, so C3 BC reads as one ü and not as two Latin-1 characters. A lone FC
    // cannot be UTF-8, and only then does the byte stand for the Latin-1 character with the same
    // number, U+00FC.
    EXPECT_EQ(ScriptTextToString("\xC3\xBC"), U("ü"));
    EXPECT_EQ(ScriptTextToString("\xFC"), U("ü"));  // as from (\374) or <FC>
    EXPECT_EQ(ScriptTextToString(""), "");
}

TEST(ScriptText, MessagesAreCutAtACharacterBoundary) {
    EXPECT_EQ(FormatScriptMessage("Error: Command %s not found.", "Foo"), "Error: Command Foo not found.");
    // A format directive in the argument stays text.
    EXPECT_EQ(FormatScriptMessage("Info: Command name %s.", "%s%n%x"), "Info: Command name %s%n%x.");
    // The limit is 255 and counts UTF-8 bytes, not characters. The string built below shows the
    // difference: 254 letters and one ü are 255 characters but 256 bytes, and the result keeps
    // 254.
    std::string longName(300, 'a');
    EXPECT_EQ(FormatScriptMessage("%s", longName).length(), 255u);
    // 254 ASCII bytes then a two-byte character: the cut drops the half character.
    std::string cut = std::string(254, 'b') + "\xC3\xBC" + "tail";
    wxString message = FormatScriptMessage("%s", cut);
    EXPECT_EQ(message, wxString(std::string(254, 'b')));
}

TEST(ScriptCommandNames, MapsTheScriptNames) {
    // Listed names are recognised regardless of case and give a fixed command name, so ROTATEPAGES
    // becomes RotatePages.command and FileSave becomes SaveFile.command. Other names only get
    // ".command" appended, with their spelling kept. FileSaveAsX shows that the whole name is
    // compared: it starts with a listed name and still falls through.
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

// ---- Filling typed parameters and running batches against the engine.

namespace {

// Trace lines of the batch, and the engine's own (the setters' messages), as "level:text".
class TraceRecorder {
public:
    // Hooks both sinks for the recorder's lifetime, after emptying the list. Keep one recorder
    // alive at a time: a second one would erase the lines of the first, and its destructor would
    // unhook the sinks for both.
    TraceRecorder() {
        Lines().clear();
        ScriptBatch::Tests_SetTraceSink([](int level, const wxString& text) {
            Lines().push_back(std::to_string(level) + ":" + text.utf8_string());
        });
        // The "engine" prefix keeps the engine's lines apart from the batch's own, so a test can
        // tell who reported a problem. Neither lambda captures anything; they reach the list
        // through the static function.
        TarvoSetTraceSink([](int level, const wxString& text) {
            Lines().push_back("engine" + std::to_string(level) + ":" + text.utf8_string());
        });
    }
    ~TraceRecorder() {
        ScriptBatch::Tests_SetTraceSink({});
        TarvoSetTraceSink(nullptr);
    }
    // The list belongs to the function and not to a recorder, so lines can still be read after the
    // recorder is gone, until the next one clears them. Callers get a reference and have to copy
    // what they want to keep.
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
};

// One object read from script text.
std::unique_ptr<CPdfItem> Parse(const std::string& text) {
    // Stream, scanner and reader are local and end with this call, while the item is handed to the
    // caller. Text after the first object is not examined. The error check is an EXPECT because
    // gtest's ASSERT macros need a function that returns void.
    std::istringstream in(text);
    CPdfScaner scanner(in);
    CPdfReader reader(scanner);
    auto item = reader.ReadItem();
    EXPECT_FALSE(reader.HasError()) << reader.GetError().ToString();
    return item;
}

// A parameter's kind, set flag and value as text: "unset", "int:2", "str:a.pdf", ...
std::string Show(const CTarvoParameterBase& p) {
    // This check comes before the value is read: a parameter that was never filled would otherwise
    // show its default, and a test could not tell "left alone" from "set to the same value".
    if (!p.isSet()) {
        return "unset";
    }
    switch (p.getType()) {
        case tarvo::engine::param::kBoolean:
            return static_cast<const CTarvoBooleanParameter&>(p).getValue() ? "true" : "false";
        case tarvo::engine::param::kInteger:
            return "int:" + std::to_string(static_cast<const CTarvoIntegerParameter&>(p).getValue());
        case tarvo::engine::param::kDword:
            return "dword:" + std::to_string(static_cast<const CTarvoDwordParameter&>(p).getValue());
        case tarvo::engine::param::kEnum:
            return "enum:" + std::to_string(static_cast<const CTarvoEnumParameter&>(p).getValue());
        // A stream prints 0.25 as "0.25"; std::to_string would give "0.250000" and make the
        // expected texts clumsy.
        case tarvo::engine::param::kDouble: {
            std::ostringstream out;
            out << "double:" << static_cast<const CTarvoDoubleParameter&>(p).getValue();
            return out.str();
        }
        case tarvo::engine::param::kString:
        case tarvo::engine::param::kStringTemp:
            return "str:" + static_cast<const CTarvoStringParameter&>(p).getValue().utf8_string();
        case tarvo::engine::param::kArray:
        case tarvo::engine::param::kList: {
            std::string out = "[";
            for (const auto* e : static_cast<const CTarvoArrayParameter&>(p).getElements()) {
                // The opening bracket is already in the text, so a length above one means that an
                // element came before and a space is due. Elements go through this same function,
                // which is why an unfilled group shows as "[unset]".
                out += (out.size() > 1 ? " " : "") + Show(*e);
            }
            return out + "]";
        }
    }
    return "?";
}

// Builds a fresh parameter for each case, so no value carries over between cases. A kind not
// listed here gives null, which the test asserts against instead of passing it on.
std::unique_ptr<CTarvoParameterBase> MakeParameter(const std::string& kind) {
    if (kind == "bool")
        return std::make_unique<CTarvoBooleanParameter>("Flag", false);
    // With false as the last argument only the listed values fit: 9 is refused. The "anyenum"
    // variant below passes true and takes numbers outside its names, such as -7.
    if (kind == "enum")
        return std::make_unique<CTarvoEnumParameter>(
            "Mode", CTarvoEnumParameter::Names{{"Actual", 1}, {"Width", 2}, {"Height", 3}}, 1, false);
    if (kind == "anyenum")
        return std::make_unique<CTarvoEnumParameter>(
            "Page", CTarvoEnumParameter::Names{{"Current", 0}, {"Last", -1}}, 0, true);
    if (kind == "string")
        return std::make_unique<CTarvoStringParameter>("FileName");
    if (kind == "temp")
        return std::make_unique<CTarvoStringTempParameter>("OutputFolder");
    // The last two arguments are the limits. The range -100 to 100 makes 101 a number that
    // converts without trouble and is refused by the parameter's own setter.
    if (kind == "int")
        return std::make_unique<CTarvoIntegerParameter>("Count", 0, -100, 100);
    if (kind == "double")
        return std::make_unique<CTarvoDoubleParameter>("Opacity", 0.5, 0, 1);
    if (kind == "dword")
        return std::make_unique<CTarvoDwordParameter>("location", 1, 0, 0xFFFFFFFFu);
    return nullptr;
}

// In the rows that expect a refusal, the shown state is "unset": FillParameter has to leave the
// parameter untouched when it returns false, not store a half-converted value.
struct FillCase {
    const char* kind;
    const char* value;  // script text of the value; "" for a missing key
    bool ok;
    const char* shown;
    const char* trace;  // the lines written, joined by " | "
};

class ScriptFillParameter : public ::testing::TestWithParam<FillCase> {};

TEST_P(ScriptFillParameter, StoresOrReports) {
    const FillCase& c = GetParam();
    TraceRecorder trace;
    auto parameter = MakeParameter(c.kind);
    ASSERT_NE(parameter, nullptr);
    // A null value is how FillParameter sees a key that the dictionary does not have. For an
    // optional parameter that is a success which leaves it unset.
    auto value = *c.value ? Parse(c.value) : nullptr;
    EXPECT_EQ(ScriptBatch::FillParameter(value.get(), parameter.get()), c.ok);
    EXPECT_EQ(Show(*parameter), c.shown);
    std::string lines;
    for (const auto& l : TraceRecorder::Lines()) {
        lines += (lines.empty() ? "" : " | ") + l;
    }
    // The setters' own messages are the engine's wording; only their level and subject are ours
    // to check ("engine3:~Name").
    const std::string expected = c.trace;
    // rfind with position 0 works as a starts-with test. The marker "engine3:~" is nine characters
    // long, so substr(9) of "engine3:~Mode" leaves "Mode", which must occur somewhere in the
    // engine's line.
    if (expected.rfind("engine3:~", 0) == 0) {
        EXPECT_EQ(lines.rfind("engine3:", 0), 0u) << lines;
        EXPECT_NE(lines.find(expected.substr(9)), std::string::npos) << lines;
    } else {
        EXPECT_EQ(lines, expected);
    }
}

// Fractions are cut towards zero, so 3.7 selects 3 and -2.9 becomes -2. The range check has to
// work on the wide number: 4294967298 is 2 to the power 32 plus 2, so narrowing it first would
// give 2, which lies within -100 to 100 and would be accepted. For the unsigned kind, 4294967295
// is the largest value that fits, and a negative number is reported as a sign mistake rather than
// as out of range.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ScriptFillParameter,
    ::testing::Values(
        FillCase{"bool", "true", true, "true", ""}, FillCase{"bool", "false", true, "false", ""},
        FillCase{"bool", "1", false, "unset",
                 "1:Error: Invalid type of argument - Flag. Expected PDF_BOOLEAN"},
        FillCase{"enum", "/Width", true, "enum:2", ""}, FillCase{"enum", "3.7", true, "enum:3", ""},
        FillCase{"enum", "/Sideways", false, "unset", "engine3:~Mode"},
        FillCase{"enum", "9", false, "unset", "engine3:~Mode"},
        FillCase{"anyenum", "-7", true, "enum:-7", ""},
        FillCase{"enum", "(Width)", false, "unset",
                 "1:Error: Invalid type of argument - Mode. Expected PDF_NAMED or PDF_NUMERIC"},
        FillCase{"string", "(/tmp/a b.pdf)", true, "str:/tmp/a b.pdf", ""},
        FillCase{"string", "(\xC3\x9C.pdf)", true, "str:\xC3\x9C.pdf", ""},
        FillCase{"string", "<FC2E706466>", true, "str:\xC3\xBC.pdf", ""},  // not UTF-8: Latin-1
        FillCase{"string", "/a.pdf", false, "unset",
                 "1:Error: Invalid type of argument - FileName. Expected PDF_STRING"},
        FillCase{"temp", "/Name", true, "str:Name", ""},
        FillCase{"temp", "(/tmp/out)", true, "str:/tmp/out", ""},
        FillCase{"temp", "1", false, "unset",
                 "1:Error: Invalid type of argument - OutputFolder. Expected PDF_STRING or PDF_NAMED"},
        FillCase{"int", "2.9", true, "int:2", ""}, FillCase{"int", "-2.9", true, "int:-2", ""},
        FillCase{"int", "(2)", false, "unset",
                 "1:Error: Invalid type of argument - Count. Expected PDF_NUMERIC"},
        FillCase{"int", "101", false, "unset", "engine3:~Count"},
        // Too large for 32 bits: refused before it is narrowed.
        FillCase{"int", "4294967298", false, "unset",
                 "1:Error: Invalid value of argument - Count. Number out of range"},
        FillCase{"double", "0.25", true, "double:0.25", ""}, FillCase{"dword", "5.5", true, "dword:5", ""},
        FillCase{"dword", "4294967295", true, "dword:4294967295", ""},
        FillCase{"dword", "-1", false, "unset",
                 "1:Error: Invalid type of argument - location. Signed/unsigned type mistake"},
        FillCase{"dword", "4294967296", false, "unset",
                 "1:Error: Invalid value of argument - location. Number out of range"},
        // Missing keys.
        FillCase{"string", "", true, "unset", ""}, FillCase{"bool", "", true, "unset", ""},
        FillCase{"int", "", true, "unset", ""}));

TEST(ScriptFillParameter, MissingValues) {
    TraceRecorder trace;
    // The third argument makes the parameter required, which turns a missing value from a success
    // into an error with its own message.
    CTarvoStringParameter required("FileName", wxString(), true);
    EXPECT_FALSE(ScriptBatch::FillParameter(nullptr, &required));
    EXPECT_EQ(TraceRecorder::Lines(), std::vector<std::string>{"1:Error: Parameter FileName is required."});

    // Optional booleans a script leaves out: the batch neither waits nor asks.
    const std::pair<const char*, const char*> defaults[] = {
        {"closeprogress", "true"},
        {"ShowWarnings", "false"},
        {"ShowScannedDocWarning", "false"},
        {"ShowSymbolicFontWarning", "false"},
        {"ShowOfficeVersionWarning", "false"},
        {"PromptBeforeOverwriting", "false"},
        {"PROMPTOPTIONS", "false"},
        {"PdfA", "unset"},
    };
    for (const auto& [name, shown] : defaults) {
        // Each flag is built with true, so a "false" can only come from the batch filling it in.
        // "true" for closeprogress likewise means it was really set, as an untouched flag shows
        // "unset". PdfA is the counterexample: a flag without a special rule stays unset.
        CTarvoBooleanParameter flag(name, true);
        EXPECT_TRUE(ScriptBatch::FillParameter(nullptr, &flag));
        EXPECT_EQ(Show(flag), shown) << name;
    }
}

// The single element is the model for the group. Filling puts the value of FileName into it and
// then looks for FileName1, FileName2 and so on, adding an element for each key it finds.
std::unique_ptr<CTarvoParameterBase> FilesArray() {
    auto files = std::make_unique<CTarvoArrayParameter>("Files");
    files->append(new CTarvoStringParameter("FileName"));
    return files;
}

// Unlike the file group, a list takes its values from one key: [3 1 2] gives three integers in
// that order, and a plain 4 gives a list of one. The model element supplies the kind and the
// limits.
std::unique_ptr<CTarvoParameterBase> PagesList() {
    auto pages = std::make_unique<CTarvoListParameter>("SourcePages");
    pages->append(new CTarvoIntegerParameter("SourcePages", 0, 0, 1000));
    return pages;
}

struct GroupCase {
    const char* dictionary;
    bool ok;
    const char* files;
    const char* pages;
};

class ScriptFillGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(ScriptFillGroups, ArraysAndLists) {
    TraceRecorder trace;
    TarvoParameterList parameters;
    parameters.append(FilesArray());
    parameters.append(PagesList());
    auto dictionary = Parse(GetParam().dictionary);
    EXPECT_EQ(ScriptBatch::FillParameters(parameters, dictionary.get()), GetParam().ok);
    // Checked for failures too. What was stored before the failing value stays: with a number
    // under FileName2, a.pdf and b.pdf are still in the array. The caller therefore has to go by
    // the return value and not by the contents.
    EXPECT_EQ(Show(*parameters[0]), GetParam().files);
    // The page list comes after the files, so its state is compared only when the whole filling
    // succeeded.
    if (GetParam().ok) {
        EXPECT_EQ(Show(*parameters[1]), GetParam().pages);
    }
}

// A missing FileName does not end the group, since FileName1 is still read and the first element
// stays unset. A missing FileName1 does end it, and FileName2 is ignored. An empty page array is
// an error, whereas leaving the key out is fine.
INSTANTIATE_TEST_SUITE_P(
    Groups, ScriptFillGroups,
    ::testing::Values(GroupCase{"<< /FileName (a.pdf) /FileName1 (b.pdf) /FileName2 (c.pdf) >>", true,
                                "[str:a.pdf str:b.pdf str:c.pdf]", "[unset]"},
                      GroupCase{"<< /FileName (a.pdf) /FileName2 (c.pdf) >>", true, "[str:a.pdf]",
                                "[unset]"},  // a gap ends them
                      GroupCase{"<< /filename (a.pdf) /FileName1 (b.pdf) >>", true, "[unset str:b.pdf]",
                                "[unset]"},  // exact keys
                      // A group value that does not fit fails the filling instead of dropping the file.
                      GroupCase{"<< /FileName (a.pdf) /FileName1 (b.pdf) /FileName2 7 >>", false,
                                "[str:a.pdf str:b.pdf]", ""},
                      GroupCase{"<< /FileName 7 >>", false, "[unset]", ""},
                      GroupCase{"<< /SourcePages [3 1 2] >>", true, "[unset]", "[int:3 int:1 int:2]"},
                      GroupCase{"<< /SourcePages 4 >>", true, "[unset]", "[int:4]"},
                      GroupCase{"<< /SourcePages [] >>", false, "[unset]", ""},
                      GroupCase{"<< /SourcePages [1 (x)] >>", false, "[unset]", ""},
                      GroupCase{"Exit", true, "[unset]", "[unset]"}));  // no dictionary: every key missing

// Without a model element the list has nothing that says what kind its values are, so a value for
// it cannot be stored and the filling fails instead of ignoring the pages.
TEST(ScriptFillGroups, AListWithoutAModelFails) {
    TarvoParameterList parameters;
    parameters.append(std::make_unique<CTarvoListParameter>("SourcePages"));
    auto dictionary = Parse("<< /SourcePages [1] >>");
    EXPECT_FALSE(ScriptBatch::FillParameters(parameters, dictionary.get()));
}

}  // namespace

namespace {

// The program's side of the engine, reduced to what scripts reach: help, about and closing are
// recorded in order.
class RecordingClient : public ITarvoClientApp {
public:
    // One entry per call, in order of arrival: "help" with the topic number, "about" or "close".
    // Tests that run several scripts clear it between rounds.
    std::vector<std::string> calls;
    // What showAbout returns. Setting it to E_FAIL makes the About command fail, and S_FALSE makes
    // it count as cancelled; the call is recorded in either case.
    HRESULT aboutResult = S_OK;

    HRESULT queryInterface(const char* id, void** out) override {
        if (!out) {
            return E_POINTER;
        }
        // The three interfaces are answered with the same pointer. It is cast to the interface
        // type before it is stored as void*, because the caller will read it back as an interface
        // pointer and not as a pointer to this class.
        if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoVendorInfo::iid) ||
            TarvoIidEquals(id, ITarvoClientApp::iid)) {
            *out = static_cast<ITarvoClientApp*>(this);
            // A pointer handed out carries its own reference, which the caller gives back with
            // release.
            addRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return --refs_; }  // lives on the test's stack
    HRESULT getVendorText1(wxString& text) override {
        text = "script test";
        return S_OK;
    }
    HRESULT getVendorText2(wxString&) override { return E_NOTIMPL; }
    HRESULT getVendorText3(wxString&) override { return E_NOTIMPL; }
    HRESULT getVendorData(const void**) override { return E_NOTIMPL; }
    HRESULT connect(ITarvoServerApp**) override { return E_NOTIMPL; }
    HRESULT disconnectFromServer() override { return E_NOTIMPL; }
    HRESULT clearConfigurationRecord(TarvoServerConfigRecord*) override { return E_NOTIMPL; }
    HRESULT createDocumentWindow(ITarvoModelInfo*, ITarvoClientWindow**) override { return E_NOTIMPL; }
    HRESULT closeClientWindow(ITarvoClientWindow*) override { return E_NOTIMPL; }
    HRESULT closeWindowsOfModel(int32_t) override { return E_NOTIMPL; }
    HRESULT findClientWindow(ITarvoModelInfo*, ITarvoClientWindow**) override { return E_NOTIMPL; }
    HRESULT activateClientWindow(ITarvoClientWindow*) override { return E_NOTIMPL; }
    HRESULT refreshUi() override { return S_OK; }
    HRESULT getLocale(int32_t*) override { return E_NOTIMPL; }
    HRESULT setLocale(int32_t) override { return E_NOTIMPL; }
    HRESULT addRecentFile(const wchar_t*) override { return E_NOTIMPL; }
    wxWindow* getMainWindowHandle() override { return nullptr; }
    int isMetricSystem() override { return 1; }
    int isFirstRun() override { return 0; }
    HRESULT getApplicationName(wxString& name) override {
        name = "Penvale";
        return S_OK;
    }
    wxString getTempFolder() override { return wxString(); }
    wxString getSettingsFolder() override { return wxString(); }
    wxString getDocumentsFolderA() override { return wxString(); }
    wxString getDocumentsFolderB() override { return wxString(); }
    HRESULT showAbout() override {
        calls.push_back("about");
        return aboutResult;
    }
    HRESULT showInfo() override { return E_NOTIMPL; }
    HRESULT showHelpById(int32_t topic) override {
        calls.push_back("help " + std::to_string(topic));
        return S_OK;
    }
    HRESULT showHelpByKeyword(const wchar_t*) override { return E_NOTIMPL; }
    HRESULT getAppOptions(CTarvoAppOptions**) override { return E_NOTIMPL; }
    HRESULT loadPdfOptions() override { return E_NOTIMPL; }
    HRESULT savePdfOptions() override { return E_NOTIMPL; }
    // Only notes the request. Nothing is closed, so commands that follow an Exit in a batch can
    // still reach this client unless Run is told to stop.
    HRESULT closeApplication() override {
        calls.push_back("close");
        return S_OK;
    }
    HRESULT renameDocumentWindow(const wchar_t*, const wchar_t*) override { return E_NOTIMPL; }
    HRESULT showSwitchWindowMenu(int, int, ITarvoUiCommand* const*, uint32_t, void*, intptr_t) override {
        return E_NOTIMPL;
    }
    int32_t getNewsCount() override { return 0; }
    HRESULT getNewsItem(int32_t, wxString&, wxString&, wxString&) override { return E_NOTIMPL; }
    HRESULT getSpecialOffer(wxString&, wxString&, wxString&) override { return E_NOTIMPL; }
    bool initialize() override { return true; }

private:
    // Starts at one for the test that owns the object. Release deletes nothing, so the count
    // reaching zero has no effect.
    uint32_t refs_ = 1;
};

// The stand-in engine with a session for the recording client while the fixture lives.
class ScriptRun : public ScriptReading {
protected:
    void SetUp() override {
        server_ = ITarvoComPtr<ITarvoServerApp>(GetTarvoServerApp());
        ASSERT_TRUE(server_);
        // The engine is started before a client connects. Each later step needs the result of the
        // one before, so the checks are ASSERTs that end the set-up at the first failure.
        server_->startEngine();
        ITarvoSession* session = nullptr;
        ASSERT_EQ(server_->connectClient(&client_, &session), S_OK);
        // connectClient returns the plain session interface, while the tests need the extended
        // one. The query gives session_ a reference of its own, after which the plain one is
        // released so that no reference is left over.
        ASSERT_EQ(session->queryInterface(ITarvoSessionExt::iid, reinterpret_cast<void**>(session_.put())),
                  S_OK);
        session->release();
    }
    void TearDown() override {
        // gtest calls TearDown even when an ASSERT in SetUp failed, so either pointer may still be
        // empty here. The session is released at the server first, and only then does the fixture
        // drop its pointer.
        if (server_ && session_) {
            server_->releaseSession(session_.get());
        }
        session_ = nullptr;
    }

    // Runs the script text as one batch; the lines it traced go to `trace`.
    bool RunScript(const std::string& text) {
        // Has to be in place before Assign and Run to catch their lines. They are then copied into
        // the fixture, because the next recorder empties the shared list.
        TraceRecorder recorder;
        batch_.Assign({Write("sample.pvs", text)});
        bool ran = batch_.Run();
        trace = TraceRecorder::Lines();
        return ran;
    }

    // Declared before the server and session pointers and therefore destroyed after them: the
    // engine was given this object's address when the client connected.
    RecordingClient client_;
    ITarvoComPtr<ITarvoServerApp> server_;
    ITarvoComPtr<ITarvoSessionExt> session_;
    std::vector<std::string> trace;
};

TEST_F(ScriptRun, RunsTheCommandsInOrderWithTheirParameters) {
    const char* script =
        "% a sample batch\n"
        "<< /TopicId 7 >> Help\n"
        "<< /TopicId 12.9 /Unused (x) >> HELP\n"
        "About\n"
        "Exit\n";
    EXPECT_TRUE(RunScript(script));
    // 12.9 is cut to topic 12, the unknown key /Unused is ignored, and HELP finds the same command
    // as Help although the trace keeps the script's spelling. The comment line at the top adds no
    // object.
    EXPECT_EQ(client_.calls, (std::vector<std::string>{"help 7", "help 12", "about", "close"}));
    EXPECT_EQ(trace, (std::vector<std::string>{"4:Info: Command name Help.", "4:Info: Command name HELP.",
                                               "4:Info: Command name About.", "4:Info: Command name Exit."}));
    // A batch runs once.
    EXPECT_FALSE(batch_.HasFiles());
    EXPECT_FALSE(batch_.Run());
    EXPECT_EQ(client_.calls.size(), 4u);
}

TEST_F(ScriptRun, AScriptOfOnlyExitRunsIt) {
    EXPECT_TRUE(RunScript("Exit"));
    EXPECT_EQ(client_.calls, std::vector<std::string>{"close"});
}

TEST_F(ScriptRun, AFailingCommandStopsTheBatch) {
    client_.aboutResult = E_FAIL;
    // About is announced and called before its failure is known, so it appears in both lists. The
    // second Help and the Exit leave no mark in either.
    EXPECT_FALSE(RunScript("<< /TopicId 3 >> Help About << /TopicId 4 >> Help Exit"));
    EXPECT_EQ(client_.calls, (std::vector<std::string>{"help 3", "about"}));
    EXPECT_EQ(trace,
              (std::vector<std::string>{"4:Info: Command name Help.", "4:Info: Command name About.",
                                        "1:Error: Command failed.", "1:Error: stop script processing."}));
}

// Pins a script loop that ran every command of a batch after the program was asked to close.
TEST_F(ScriptRun, ACloseStopsTheBatchBeforeItsNextCommand) {
    // Each row moves the moment of the close. With 0 it is there before the first command, so
    // nothing is called and all 4 count as not run. With 1, Help is done and 3 remain. With 2 and
    // S_OK, About is done and 2 remain; with S_FALSE or E_FAIL, About itself counts as not done,
    // so 3 remain. With 4 the close arrives with the last command, nothing is left to stop, and
    // the run is a success.
    struct Case {
        size_t closeAfter;  // the close is asked once this many commands have reached the client
        HRESULT aboutResult;
        const char* calls;
        size_t notRun;  // 0: the batch ran to its end
        const char* from;
        int line;
    } cases[] = {
        {0, S_OK, "", 4, "Help", 1},
        {1, S_OK, "help 1", 3, "About", 2},
        {2, S_OK, "help 1,about", 2, "Help", 3},
        // Cancelled (its question ended, say) once the close came: not done either.
        {2, S_FALSE, "help 1,about", 3, "About", 2},
        {2, E_FAIL, "help 1,about", 3, "About", 2},
        {4, S_OK, "help 1,about,help 2,close", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        // The close condition counts these entries, so leftovers from the previous row would make
        // it true too early.
        client_.calls.clear();
        client_.aboutResult = c.aboutResult;
        batch_.Assign({Write("closed.pvs", "<< /TopicId 1 >> Help\nAbout\n<< /TopicId 2 >> Help\nExit\n")});
        const bool ran = batch_.Run([&] { return client_.calls.size() >= c.closeAfter; });
        std::string calls;
        for (const auto& call : client_.calls)
            calls += (calls.empty() ? "" : ",") + call;
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(ran, c.notRun == 0);
        // Belongs to the batch and describes its latest run, so it is read before the next round
        // assigns a new script.
        const ScriptBatch::Failure& failure = batch_.GetFailure();
        EXPECT_EQ(failure.closed, c.notRun != 0);
        EXPECT_EQ(failure.notRun, c.notRun);
        if (c.notRun == 0)
            continue;
        EXPECT_EQ(failure.commands, 4u);
        EXPECT_EQ(failure.command, c.from);
        EXPECT_EQ(failure.line, c.line);
        EXPECT_EQ(failure.fileName, wxString::FromUTF8((scope_.Temp() / "closed.pvs").string()));
    }
}

TEST_F(ScriptRun, StopMessagesOfEveryKind) {
    struct Case {
        const char* script;
        const char* calls;
        std::vector<std::string> trace;
    } cases[] = {
        {"<< /TopicId 1 >> Help NoSuchThing Exit",
         "help 1",
         {"4:Info: Command name Help.", "1:Error: Command NoSuchThing not found.",
          "1:Error: stop script processing."}},
        {"[1 2] Help Exit",
         "",
         {"4:Info: Command name Help.", "1:Error: Unexpected type of PDF Item. Expected type - dictionary.",
          "1:Error: stop script processing."}},
        {"<< /TopicId (seven) >> Help Exit",
         "",
         {"4:Info: Command name Help.", "1:Error: Invalid type of argument - TopicId. Expected PDF_NUMERIC",
          "1:Error: cannot convert commandline to command params.", "1:Error: stop script processing."}},
        {"<< /TopicId 1 >> Help\n<< /TopicId (never closed >> Exit",
         "",
         {"1:Error: bad syntax in script file " + (scope_.Temp() / "sample.pvs").string() +
              ", line 2, column 13: unterminated string.",
          "1:Error: invalid pvscript file content.", "1:Error: stop script processing."}},
        {"", "", {"1:Error: invalid pvscript file content.", "1:Error: stop script processing."}},
    };
    for (const auto& c : cases) {
        client_.calls.clear();
        EXPECT_FALSE(RunScript(c.script)) << c.script;
        std::string calls;
        for (const auto& call : client_.calls) {
            calls += (calls.empty() ? "" : ",") + call;
        }
        EXPECT_EQ(calls, c.calls) << c.script;
        EXPECT_EQ(trace, c.trace) << c.script;
    }
}

// The dictionary goes to About, directly behind it, and is not passed on. A keyword in the place
// of parameters counts as having none and is accepted, whereas an array there stops the batch with
// a type error.
TEST_F(ScriptRun, TwoKeywordsInARowLeaveTheSecondWithoutParameters) {
    // "Help" takes "About" as its parameters object: no dictionary, so the topic stays 0.
    EXPECT_TRUE(RunScript("<< /TopicId 5 >> About Help"));
    EXPECT_EQ(client_.calls, (std::vector<std::string>{"about", "help 0"}));
}

TEST_F(ScriptRun, ADictionaryAtTheEndOfOneFileBelongsToTheNextFile) {
    TraceRecorder recorder;
    // Both files are needed in one Assign, so RunScript, which writes a single file, does not fit
    // here. The recorded close does not hold back the Help after it, because Run was given no
    // close condition.
    batch_.Assign({Write("first.pvs", "Exit\n<< /TopicId 9 >>"), Write("second.pvs", "Help")});
    EXPECT_TRUE(batch_.Run());
    EXPECT_EQ(client_.calls, (std::vector<std::string>{"close", "help 9"}));
}

TEST_F(ScriptRun, TheLinesReachTheEventTracer) {
    // Route this process's tracer to a log file, as a tool outside the process would.
    platform::SharedMemory tool;
    // The tracer's control block is found by a name made from the process id, so this opens the
    // block the running test process already uses instead of creating a new one.
    ASSERT_TRUE(tool.OpenExisting(EventTracer::BlockName(static_cast<std::uint32_t>(getpid())),
                                  sizeof(TracerControlBlock)));
    auto* block = static_cast<TracerControlBlock*>(tool.Data());
    // The block steers tracing for the whole process. The copy is written back right after the
    // run, and the checks before that point are EXPECTs, which do not leave the test early and
    // skip the restoring.
    const TracerControlBlock saved = *block;
    // The "Command name" lines are traced at level 4, so a lower setting here would lose the first
    // text looked for below.
    block->level = 4;
    block->output = EventTracer::kOutputLogFile;
    block->noEventLog = 1;
    const std::string path = (scope_.Temp() / "trace.log").string();
    // Clearing the whole buffer first ends the path with a zero and removes the rest of a longer
    // path that may have been there. The copy that follows widens byte by byte, which is correct
    // only for ASCII.
    std::fill(std::begin(block->logFile), std::end(block->logFile), u'\0');
    std::copy(path.begin(), path.end(), block->logFile);  // an ASCII path
    batch_.Assign({Write("traced.pvs", "Exit NoSuchThing")});
    EXPECT_FALSE(batch_.Run());
    *block = saved;
    EXPECT_EQ(client_.calls, std::vector<std::string>{"close"});
    const std::string text = penvale::test::ReadFile(scope_.Temp() / "trace.log");
    EXPECT_NE(text.find("Info: Command name Exit."), std::string::npos) << text;
    EXPECT_NE(text.find("Error: Command NoSuchThing not found."), std::string::npos) << text;
    EXPECT_NE(text.find("Error: stop script processing."), std::string::npos) << text;
}

// Pins the modal "save the changes?" box the engine showed with nobody there to answer it.
TEST_F(ScriptRun, AChangedDocumentStaysOpenWhenNobodyIsThereToAsk) {
    ITarvoComPtr<ITarvoModelInfo> model;
    ASSERT_EQ(Tests_BrenwickAddModel("/tmp/changed.pdf", true, model.put()), S_OK);
    TraceRecorder recorder;
    // False means that the document was not closed, and the model count below confirms that it is
    // still in the session. Without anyone to ask, unsaved changes are kept rather than thrown
    // away.
    EXPECT_FALSE(CSessionUIHelper::closeDocument(model.get()));
    uint32_t count = 0;
    session_->getModelCount(&count);
    EXPECT_EQ(count, 1u);
    const auto& lines = TraceRecorder::Lines();
    // Looks for one engine line at level 2 that mentions a question and names the document. The
    // remaining wording is left open, so rephrasing the message does not break the test.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("engine2:") && line.find("question") != std::string::npos &&
               line.find("/tmp/changed.pdf") != std::string::npos;
    })) << ::testing::PrintToString(lines);
}

TEST_F(ScriptRun, AFailedBatchAfterStartUpEndsWithExitCodeTwo) {
    TraceRecorder recorder;
    // The return value says whether there were scripts to run, not whether they succeeded: it is
    // true for the failing batch as well, and the failure shows only in the exit code.
    EXPECT_FALSE(RunScriptsAfterStart());  // no scripts: the post-start work goes on
    GetScriptBatch().Assign({Write("ok.pvs", "<< /TopicId 2 >> Help")});
    EXPECT_TRUE(RunScriptsAfterStart());
    EXPECT_EQ(GetExitCode(), 0);
    // This uses the program-wide batch, not the fixture's own. Help is the first object in the
    // file and has no dictionary, so it runs with topic 0 before the unknown command fails.
    GetScriptBatch().Assign({Write("bad.pvs", "Help NoSuchThing")});
    EXPECT_TRUE(RunScriptsAfterStart());
    EXPECT_EQ(GetExitCode(), 2);
    EXPECT_FALSE(RunScriptsAfterStart());  // ran once
    // The exit code belongs to the process, so a 2 left behind would be seen by later tests.
    SetExitCode(0);
    EXPECT_EQ(client_.calls, (std::vector<std::string>{"help 2", "help 0"}));
}

// Pins that the engine reads a plain text record no further than the size the record gives.
TEST_F(ScriptRun, APlainTextRecordIsReadWithinItsSize) {
    ITarvoComPtr<ITarvoCommand> help;
    ASSERT_EQ(session_->findCommand(L"Help.command", help.put()), S_OK);
    static const char16_t kText[] = u"12345";
    // Sizes are in bytes and a unit takes two. The full text is 12 bytes with its terminator; 4
    // bytes hold "12", and 3 bytes hold one whole unit, so only "1" is read. The topic is an
    // integer, so the text is also converted to a number on the way.
    struct Case {
        uint32_t size;
        const char* call;
    } cases[] = {
        {sizeof kText, "help 12345"},
        {2 * sizeof(char16_t), "help 12"},  // no terminator within the record
        {3, "help 1"},                      // half a unit does not count
        {0, "help 0"},                      // nothing to read: the default stays
    };
    for (const Case& c : cases) {
        client_.calls.clear();
        TarvoParameter record(tarvo::engine::param::kString, c.size);
        // The record only points at the text. The characters are static, so they outlast each
        // execute call.
        record.value.p = kText;
        TarvoParameter* records[] = {&record};
        EXPECT_EQ(session_->execute(help.get(), records, 1, nullptr, 0), S_OK) << c.size;
        EXPECT_EQ(client_.calls, std::vector<std::string>{c.call}) << c.size;
    }
}

std::vector<std::string> g_engineLines;
// A plain function with a list at namespace scope, since there is no object that could carry the
// state. It drops the level, which this test does not need.
void CollectEngineLine(int, const wxString& text) {
    g_engineLines.push_back(text.utf8_string());
}

// Pins that a typed number no integer can hold is not turned into another number on its way to
// an integer parameter.
TEST_F(ScriptRun, ATypedNumberBeyondTheIntegersIsNotBound) {
    ITarvoComPtr<ITarvoCommand> help;
    ASSERT_EQ(session_->findCommand(L"Help.command", help.put()), S_OK);
    TarvoSetTraceSink(CollectEngineLine);
    // The first two are one beyond each end of the 32-bit range, the third is far outside it, and
    // the last two are not finite numbers. In each case the command still runs and its topic keeps
    // the default 0.
    for (const char16_t* text : {u"2147483648", u"-2147483649", u"1e300", u"nan", u"-inf"}) {
        const std::string typed = wxString::FromUTF8(platform::Utf16ToUtf8(text)).utf8_string();
        SCOPED_TRACE(typed);
        client_.calls.clear();
        g_engineLines.clear();
        auto record = tarvo::objects::MakeTextParameter(text);
        TarvoParameter* records[] = {record.get()};
        EXPECT_EQ(session_->execute(help.get(), records, 1, nullptr, 0), S_OK);
        EXPECT_EQ(client_.calls, std::vector<std::string>{"help 0"});
        // The lowest 32-bit integer is what a conversion of an unrepresentable floating-point
        // number commonly yields. Its appearance in an engine line would show that the typed text
        // had been converted before it was checked. None of the inputs contains that text itself.
        for (const std::string& line : g_engineLines)
            EXPECT_EQ(line.find("-2147483648"), std::string::npos) << line;
    }
    TarvoSetTraceSink(nullptr);
}

// Uses the reading fixture, which connects no client, so Run finds no session. Unlike a batch that
// failed at a command, this one keeps its files.
TEST_F(ScriptReading, WithoutASessionNothingRuns) {
    batch_.Assign({Write("s.pvs", "Exit")});
    EXPECT_FALSE(batch_.Run());
    EXPECT_TRUE(batch_.HasFiles());  // nothing ran, so it may run later
}

}  // namespace

namespace {

// Fault pinned: a failing script told standard error why in English whatever the interface
// language, then repeated it in the fixed lines that follow a failure, and named neither script
// nor line as a hand-over does; the trace keeps its fixed English lines.
TEST_F(ScriptRun, StandardErrorSaysWhyInTheInterfaceLanguage) {
    // The locale manager is built on this folder, so the test is skipped and not failed where the
    // variable is missing.
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    if (!bin)
        GTEST_SKIP() << "PENVALE_BIN_DIR is not set";
    const std::string script = (scope_.Temp() / "stop.pvs").string();
    // The expected text starts at the colon, which leaves out the program's name in front of it.
    // Script path and line number have to appear in both languages.
    struct Case {
        int32_t language;
        std::string said;
    } cases[] = {
        {56, ": The command NoSuchThing in line 2 of the script " + script +
                 " failed: there is no such command.\n"},
        {156, ": Команда NoSuchThing в строке 2 сценария " + script + " не выполнена: такой команды нет.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        CPdfKestrelLocaleManager::Sources sources;
        sources.clientLanguage = [language = c.language] { return language; };
        CPdfKestrelLocaleManager manager(bin, sources);
        // The manager is local to this round, so the previous pointer has to be put back before
        // the round ends; otherwise the program would keep a pointer to a destroyed object.
        ILocaleManager* before = GetLocaleManager();
        SetLocaleManager(&manager);
        TraceRecorder recorder;
        GetScriptBatch().Assign({Write("stop.pvs", "Exit\nNoSuchThing")});
        // Capturing starts just before the run and ends right after it, so only what the failing
        // batch wrote is compared.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(RunScriptsAfterStart());
        const std::string said = testing::internal::GetCapturedStderr();
        trace = TraceRecorder::Lines();
        SetLocaleManager(before);
        EXPECT_EQ(GetExitCode(), 2);
        SetExitCode(0);
        // One line: the program's name, then the sentence.
        EXPECT_EQ(said.find(c.said), said.size() - c.said.size()) << said;
        // The first newline is also the last character, so the reason is given once and nothing
        // follows it.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        // The trace line is the same English text in both rounds: the interface language changes
        // what the user reads on standard error, not what the trace records.
        EXPECT_NE(std::find(trace.begin(), trace.end(), "1:Error: Command NoSuchThing not found."),
                  trace.end());
    }
}

}  // namespace
