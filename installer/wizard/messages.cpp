#include "installer/wizard/messages.h"

#include "installer/wizard/gui.h"
#include "installer/wizard/gui_call.h"
#include "installer/core/installer_log.h"
#include "installer/core/options.h"
#include "installer/core/translation.h"
#include "installer/setup/setup_signals.h"
#include "installer/setup/sfx_cabinet.h"

#include "ui/framework/controls/framework_utils.h"

#include <wx/app.h>
#include <wx/dcscreen.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/stockitem.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace quenby {

namespace {

MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

// The modal dialogs open besides the main window, and the boxes being asked; a close signal ends
// them and runs its close once the last of them has returned to the code that asked.
class OpenDialogs : public wxModalDialogHook {
public:
    static OpenDialogs& Get() {
        // Never destroyed: the toolkit's list of hooks may be gone before static destructors run.
        static OpenDialogs* dialogs = [] {
            auto* made = new OpenDialogs;
            made->Register();
            return made;
        }();
        return *dialogs;
    }

    void EndAll(std::function<void()> close) {
        ending_ = true;
        close_ = std::move(close);
        // The newest first: an older one's loop cannot end while a newer one runs inside it.
        for (auto dialog = open_.rbegin(); dialog != open_.rend(); ++dialog)
            tarvo::ui::EndDialogAsCancelled(*dialog);
        CloseWhenNoneOpen();
    }
    bool Ending() const { return ending_; }
    void ShowAgain() {
        ending_ = false;
        close_ = nullptr;
    }
    // A box is being asked: the close waits for the code that asked it.
    void BoxAsked() { ++asking_; }
    void BoxAnswered() {
        --asking_;
        CloseWhenNoneOpen();
    }

protected:
    int Enter(wxDialog* dialog) override {
        if (dialog == GetMainWindow())
            return wxID_NONE;
        if (ending_)
            return wxID_CANCEL;
        open_.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        std::erase(open_, dialog);
        CloseWhenNoneOpen();
    }

private:
    void CloseWhenNoneOpen() {
        if (!close_ || !open_.empty() || asking_ > 0)
            return;
        // After the code that asked has gone on with its answer.
        if (wxTheApp)
            wxTheApp->CallAfter([close = std::exchange(close_, nullptr)] { close(); });
    }

    std::vector<wxDialog*> open_;
    int asking_ = 0;
    bool ending_ = false;
    std::function<void()> close_;
};

// The longest word a box's line may hold: a part of the screen's width in the dialog font's
// average characters, leaving room for the icon and the borders.
std::size_t BoxLineChars() {
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const int charWidth = std::max(1, dc.GetCharWidth());
    return static_cast<std::size_t>(std::max(20, wxGetDisplaySize().GetWidth() / 2 / charWidth));
}

int DefaultMessageBox(const std::string& text, const std::string& caption, unsigned style) {
    const bool question = (style & 0xF) == kMbYesNo;
    if (EnsureGui()) {
        long wxStyle = question ? wxYES_NO : wxOK;
        switch (style & 0xF0) {
            case kMbIconError:
                wxStyle |= wxICON_ERROR;
                break;
            case kMbIconQuestion:
                wxStyle |= wxICON_QUESTION;
                break;
            case kMbIconWarning:
                wxStyle |= wxICON_WARNING;
                break;
            case kMbIconInformation:
                wxStyle |= wxICON_INFORMATION;
                break;
            default:
                break;
        }
        wxMessageDialog box(GetMainWindow(), wxString::FromUTF8(FitWords(text, BoxLineChars())),
                            wxString::FromUTF8(caption), wxStyle | wxCENTRE);
        LabelBoxButtons(box);
        const int answer = box.ShowModal();
        return answer == wxID_YES  ? kIdYes
               : answer == wxID_NO ? kIdNo
               : answer == wxID_OK ? kIdOk
                                   : kIdCancel;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return question ? kIdYes : kIdOk;
}

}  // namespace

std::string FitWords(const std::string& text, std::size_t maxChars) {
    std::string fitted;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of(" \t\n", at), text.size());
        if (end == at) {
            fitted += text[at++];
            continue;
        }
        fitted += CompactPath(text.substr(at, end - at), maxChars + 1);
        at = end;
    }
    return fitted;
}

void LabelBoxButtons(wxMessageDialog& box) {
    // Texts, not stock ids, which GTK would translate in the process's locale.
    box.SetYesNoLabels(wxString(wxGetStockLabel(wxID_YES)), wxString(wxGetStockLabel(wxID_NO)));
    box.SetOKLabel(wxString(wxGetStockLabel(wxID_OK)));
}

bool CanShowBoxes() {
    return CallOnGuiThread([] { return static_cast<bool>(Handler()) || EnsureGui(); });
}

int QuenbyMessageBox(const std::string& text, const std::string& caption, unsigned style) {
    // Boxes belong to the toolkit's thread; the install worker waits there for the answer.
    return CallOnGuiThread([&] {
        // The toolkit starts with the first box a run shows (a silent run's), which is tracked too.
        if (Handler() ? !IsGuiRunning() : !EnsureGui())
            return Handler() ? Handler()(text, caption, style) : DefaultMessageBox(text, caption, style);
        // After a close signal no box waits for a button; the log has what it would have said.
        OpenDialogs& dialogs = OpenDialogs::Get();
        const auto closing = [&] { return dialogs.Ending() || CloseSignalCame(); };
        if (closing()) {
            WriteLog("A close signal answered the box \"" + caption + "\" as its Cancel would.");
            return kIdCancel;
        }
        dialogs.BoxAsked();
        const int answer =
            Handler() ? Handler()(text, caption, style) : DefaultMessageBox(text, caption, style);
        dialogs.BoxAnswered();
        if (answer == kIdCancel && closing())
            WriteLog("A close signal closed the box \"" + caption + "\" as its Cancel would.");
        return answer;
    });
}

void TrackDialogs() {
    OpenDialogs::Get();
}

void EndDialogsForClose(std::function<void()> close) {
    OpenDialogs::Get().EndAll(std::move(close));
}

void EndDialogsForCloseFromAnyThread() {
    if (IsGuiRunning() && wxTheApp)
        wxTheApp->CallAfter([] { EndDialogsForClose([] {}); });
}

void Tests_ShowDialogsAgain() {
    OpenDialogs::Get().ShowAgain();
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    MessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void ShowMessage(Options& options, const std::string& text, const std::string& captionSuffix,
                 bool withSystemError) {
    if (withSystemError)
        WriteLog(options, "Error code is " + std::to_string(errno));
    WriteLog(options, text);
    std::string caption = options.LabelProductName();
    if (!captionSuffix.empty())
        caption += " - " + captionSuffix;
    QuenbyMessageBox(text, caption, kMbIconWarning);
}

ErrorTexts ErrorTableEntry(int error) {
    static constexpr ErrorTexts kTable[] = {
        {14, 15}, {31, 31}, {16, 17}, {18, 19}, {20, 21}, {22, 23}, {24, 23},
        {26, 27}, {28, 29}, {30, 0},  {64, 65}, {73, 0},  {111, 0},
    };
    if (error < 0 || error >= static_cast<int>(std::size(kTable)))
        return {31, 31};
    return kTable[error];
}

void ReportError(Options& options, int error, bool withSystemError) {
    ReportErrorWithText(options, error, std::string(), withSystemError);
}

void ReportErrorWithText(Options& options, int error, const std::string& extra, bool withSystemError) {
    const ErrorTexts texts = ErrorTableEntry(error);
    const std::string caption = texts.caption ? Translation::LoadString(texts.caption) : std::string();
    ShowMessage(options, Translation::LoadString(texts.message) + extra, caption, withSystemError);
}

}  // namespace quenby
