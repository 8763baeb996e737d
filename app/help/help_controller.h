#pragma once
// The program's help controller: the CHM help file's pages are extracted into the cache folder
// and shown by wxWidgets' HTML help viewer, in a frame of its own without a parent.

#include "app/help/help_chm.h"

#include <wx/html/helpctrl.h>

#include <optional>

class wxCHMTarvoHelpController : public wxHtmlHelpController {
public:
    wxCHMTarvoHelpController();
    ~wxCHMTarvoHelpController() override;

    // Extracts the CHM (full path) into the cache folder, unless the pages of that very file are
    // there already, and loads the book; false when the file cannot be read as a CHM.
    bool Initialize(const wxString& file) override;
    // Names the CHM (full path) that Initialize loads when help is first asked for: a start that
    // shows no help does not pay for extracting and reading the book.
    void InitializeOnFirstUse(const wxString& file) { pendingFile = file; }
    // The page of the context number; the contents when the number names none.
    bool DisplaySection(int sectionNo) override;
    // The book's default page with its contents; false (nothing shown) without a book.
    bool DisplayContents() override;

    // The book loaded by Initialize (now, if it waits for its first use); null when there is none.
    const tarvo::help::ChmBook* GetBook() {
        LoadPendingBook();
        return book ? &*book : nullptr;
    }

    // "<product cache>/help/<file name>" (platform/storage/storage_paths.h).
    static std::filesystem::path ExtractFolderFor(const wxString& file);

protected:
    // The viewer's frame, put over the main window and wholly inside the screen's work area.
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;

private:
    void LoadPendingBook();

    std::optional<tarvo::help::ChmBook> book;
    std::optional<wxString> pendingFile;
};

// "<program folder>docs/<help>/" when it holds the help file, else the English help's folder: a
// language whose help is not installed, or that has none (`help` empty, the language table's help
// column), reads the English help.
wxString HelpFolderFor(const wxString& programFolder, const wxString& help, const wxString& helpFile);

// The help controller of the run (the one its owner set, or the one a test set); null when none.
wxCHMTarvoHelpController* GetProgramHelpController();
// The owner (the application) names its controller here, and null before it deletes it.
void SetProgramHelpController(wxCHMTarvoHelpController* controller);
// Null gives the application's back.
void Tests_SetHelpController(wxCHMTarvoHelpController* controller);
