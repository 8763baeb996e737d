// The workspace document's root with fake readers and writers: the version rule, the write order
// with empty parts left out, document-order dispatch and a reader that fails midway.
#include "ui/framework/model/workspace_document.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace tarvo::ui::layout;

namespace {

// Saves with an indentation step of one, which is why child elements in the expected text start
// with a single space.
std::string Text(const wxXmlDocument& doc) {
    wxStringOutputStream out;
    // An EXPECT, since the fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(doc.Save(out, 1));
    return out.GetString().utf8_string();
}

// Returns false for text that is not well-formed XML, so a test can stop on a typing error in its
// own input.
bool Parse(wxXmlDocument& doc, const std::string& xml) {
    wxStringInputStream in(wxString::FromUTF8(xml));
    return doc.Load(in, "UTF-8");
}

// Every reader notes its element's name (and "id" attribute) in `applied`.
struct Recorder {
    // Filled in the order in which the readers are called, which makes it the record of the
    // dispatch order.
    std::vector<std::string> applied;
    // Sets load alone and leaves save empty. The reader keeps a pointer to this Recorder, so the
    // Recorder must outlive the parts built from it; throwOn is kept as a pointer too and is given
    // string literals here.
    WorkspaceElementIo Reader(const char* throwOn = nullptr) {
        WorkspaceElementIo io;
        io.load = [this, throwOn](const wxXmlNode& element) {
            // Thrown before anything is noted, so the failing element itself does not appear in
            // applied. With a null throwOn the reader does not throw here.
            if (throwOn && element.GetName() == throwOn)
                throw std::runtime_error("broken element");
            std::string entry = element.GetName().utf8_string();
            // An id tells repeated elements apart: a shortcuts element with id 2 is noted as
            // "shortcuts:2", one without id as plain "shortcuts".
            if (element.HasAttribute("id"))
                entry += ":" + element.GetAttribute("id").utf8_string();
            applied.push_back(entry);
        };
        return io;
    }
    // Gives every part the same kind of reader. With throwOn set, the reader still fails only for
    // the element of that name.
    WorkspaceParts All(const char* throwOn = nullptr) {
        WorkspaceParts parts;
        // Goes over pointers so that the assignment reaches the members of parts and not copies of
        // them.
        for (WorkspaceElementIo* io : {&parts.mainFrame, &parts.toolWindows, &parts.toolBars, &parts.dockBars,
                                       &parts.toolbarFrames, &parts.recentFiles, &parts.shortcuts})
            *io = Reader(throwOn);
        return parts;
    }
};

// A null name gives a writer that returns no node, meaning a part with nothing to keep. That
// differs from a part with no writer at all, and the document must leave out both.
WorkspaceElementIo Writer(const char* name) {
    WorkspaceElementIo io;
    io.save = [name]() -> wxXmlNode* { return name ? new wxXmlNode(wxXML_ELEMENT_NODE, name) : nullptr; };
    return io;
}

struct VersionCase {
    // Just the opening tag; the test appends two child elements and the closing tag.
    const char* root;
    bool applied;
};

class WorkspaceVersionTest : public ::testing::TestWithParam<VersionCase> {};

// Each case has the same two readable elements, so whether they are applied depends on the version
// alone.
TEST_P(WorkspaceVersionTest, OnlyVersionFourOrMoreIsApplied) {
    wxXmlDocument doc;
    ASSERT_TRUE(Parse(doc, std::string(GetParam().root) + "<mainframe/><docbars/></workspace>"));
    Recorder recorder;
    const WorkspaceApplyResult result = ApplyWorkspaceDocument(doc, recorder.All());
    if (GetParam().applied) {
        EXPECT_EQ(result, WorkspaceApplyResult::Applied);
        EXPECT_EQ(recorder.applied, (std::vector<std::string>{"mainframe", "docbars"}));
    } else {
        EXPECT_EQ(result, WorkspaceApplyResult::Rejected);
        // Rejected means untouched: no reader may run before the version is accepted.
        EXPECT_TRUE(recorder.applied.empty());
    }
}

// 4 and 3 lie on either side of the limit, and 17 shows that later versions are taken as well.
// With -4 the sign counts, and an empty, a non-numeric and a missing version are all refused.
INSTANTIATE_TEST_SUITE_P(Roots, WorkspaceVersionTest,
                         ::testing::Values(VersionCase{"<workspace version=\"4\">", true},
                                           VersionCase{"<workspace version=\"17\">", true},
                                           VersionCase{"<workspace version=\"3\">", false},
                                           VersionCase{"<workspace version=\"-4\">", false},
                                           VersionCase{"<workspace version=\"\">", false},
                                           VersionCase{"<workspace version=\"four\">", false},
                                           VersionCase{"<workspace>", false}));

TEST(WorkspaceDocumentTest, WritesVersionFourAndTheElementsInTheirOrderLeavingOutEmptyParts) {
    WorkspaceParts parts;
    // Set up in a different order from the one written; the toolbars, the recent files and the
    // shortcuts have nothing to keep, the toolbar frames no writer.
    parts.shortcuts = Writer(nullptr);
    parts.dockBars = Writer("docbars");
    parts.recentFiles = Writer(nullptr);
    parts.toolWindows = Writer("toolwindows");
    parts.mainFrame = Writer("mainframe");
    parts.toolBars = Writer(nullptr);
    wxXmlDocument doc;
    BuildWorkspaceDocument(doc, parts);
    // The whole text is compared, so an empty element for a part without content would fail as
    // well as a wrong order.
    EXPECT_EQ(Text(doc),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<workspace version=\"4\">\n"
              " <mainframe/>\n"
              " <toolwindows/>\n"
              " <docbars/>\n"
              "</workspace>\n");

    // Fills the parts left out above, so that all seven are written and the complete order can be
    // checked.
    parts.toolBars = Writer("toolbars");
    parts.toolbarFrames = Writer("toolbarFrames");
    parts.recentFiles = Writer("mru");
    parts.shortcuts = Writer("shortcuts");
    // A new document, so that nothing of the first build can show up in the second.
    wxXmlDocument full;
    BuildWorkspaceDocument(full, parts);
    std::vector<std::string> names;
    for (const wxXmlNode* child = full.GetRoot()->GetChildren(); child; child = child->GetNext())
        names.push_back(child->GetName().utf8_string());
    // The order is that of the builder, not of the assignments: the document bars were set before
    // the toolbars but follow them here. The recent files appear under the name their writer gave,
    // "mru".
    EXPECT_EQ(names, (std::vector<std::string>{"mainframe", "toolwindows", "toolbars", "docbars",
                                               "toolbarFrames", "mru", "shortcuts"}));
}

TEST(WorkspaceDocumentTest, AppliesElementsInDocumentOrderAndSkipsUnknownNames) {
    wxXmlDocument doc;
    // Holds two unknown elements, palettes and later, a comment node and two shortcuts elements
    // that are not neighbours.
    ASSERT_TRUE(Parse(doc,
                      "<workspace version=\"4\"><docbars/><palettes/><shortcuts id=\"1\"/><mainframe/>"
                      "<!-- note --><later/><toolwindows/><shortcuts id=\"2\"/><mru/></workspace>"));
    Recorder recorder;
    EXPECT_EQ(ApplyWorkspaceDocument(doc, recorder.All()), WorkspaceApplyResult::Applied);
    // The order is the document's, not the one used for writing. Both shortcuts elements are
    // applied, each at its own place, and the unknown names do not spoil the result.
    EXPECT_EQ(recorder.applied, (std::vector<std::string>{"docbars", "shortcuts:1", "mainframe",
                                                          "toolwindows", "shortcuts:2", "mru"}));
}

TEST(WorkspaceDocumentTest, AnElementWithoutReaderIsSkipped) {
    wxXmlDocument doc;
    ASSERT_TRUE(Parse(doc, "<workspace version=\"4\"><toolbars/><mainframe/></workspace>"));
    Recorder recorder;
    WorkspaceParts parts = recorder.All();
    // Replaces the reader with an empty one: the name is known, but nobody takes the element.
    parts.toolBars = WorkspaceElementIo();
    // A known element without a reader is no failure, and the elements after it are still applied.
    EXPECT_EQ(ApplyWorkspaceDocument(doc, parts), WorkspaceApplyResult::Applied);
    EXPECT_EQ(recorder.applied, std::vector<std::string>{"mainframe"});
}

TEST(WorkspaceDocumentTest, AReaderThatThrowsEndsTheApplicationAndKeepsWhatWentBefore) {
    wxXmlDocument doc;
    ASSERT_TRUE(
        Parse(doc, "<workspace version=\"4\"><mainframe/><toolwindows/><toolbars/><docbars/></workspace>"));
    Recorder recorder;
    // Failed differs from Rejected in that earlier elements may already be applied. The exception
    // does not leave ApplyWorkspaceDocument.
    EXPECT_EQ(ApplyWorkspaceDocument(doc, recorder.All("toolbars")), WorkspaceApplyResult::Failed);
    // The toolbars reader threw, so docbars after it was not reached. What the first two readers
    // did is not undone.
    EXPECT_EQ(recorder.applied, (std::vector<std::string>{"mainframe", "toolwindows"}));
}

// Pins the handler that dropped what the reader threw without a word.
TEST(WorkspaceDocumentTest, WhatAReaderThrewIsLoggedAsAWarning) {
    // Overrides the record level of wxLog, so the text arrives with its level and without the time
    // stamp or prefix that formatting adds.
    struct Captured : wxLog {
        std::vector<std::pair<wxLogLevel, std::string>> records;
        void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override {
            records.emplace_back(level, text.utf8_string());
        }
    } captured;
    wxXmlDocument doc;
    ASSERT_TRUE(Parse(doc, "<workspace version=\"4\"><mainframe/><docbars/></workspace>"));
    Recorder recorder;
    // Returns the previous target without deleting it. The captured one is a local object, so it
    // must be taken out again before the test ends.
    wxLog* previous = wxLog::SetActiveTarget(&captured);
    const WorkspaceApplyResult result = ApplyWorkspaceDocument(doc, recorder.All("docbars"));
    // Restored before the checks, so that nothing logged from here on lands in the captured
    // records.
    wxLog::SetActiveTarget(previous);
    EXPECT_EQ(result, WorkspaceApplyResult::Failed);
    // Exactly one record is expected, a warning that ends with the text of the exception thrown by
    // the Recorder's reader.
    EXPECT_EQ(captured.records,
              (std::vector<std::pair<wxLogLevel, std::string>>{
                  {wxLOG_Warning,
                   "ApplyWorkspaceDocument - the workspace was not applied whole: broken element"}}));
}

TEST(WorkspaceDocumentTest, ADocumentWithoutRootIsRejected) {
    // A newly made document has no root element, so there is no version to look at and it must be
    // refused without touching a null root.
    wxXmlDocument doc;
    Recorder recorder;
    EXPECT_EQ(ApplyWorkspaceDocument(doc, recorder.All()), WorkspaceApplyResult::Rejected);
}

}  // namespace
