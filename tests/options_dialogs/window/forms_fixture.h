#pragma once
// What the paper-forms, printer-list and page tests share: the program's XRC resources, the
// virtual printer in the emulated spooler, the user's measurement system, message boxes
// answered by the test, and scripts that run inside a dialog's modal loop.
#include "options/dialogs/dialog_support.h"
#include "platform/storage/folders.h"
#include "platform/desktop/message_box.h"
#include "platform/registry/registry.h"
#include "platform/spooler/spooler.h"
#include "ui/framework/xrc/xrc_loader.h"

#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace penvale::test {

// Runs `script` once, from a timer, as soon as a shown top-level window of type T exists and the
// window manager has placed it (also inside a modal loop that another script started).
template <typename T>
class ScriptOn {
public:
    explicit ScriptOn(std::function<void(T&)> script) : script_(std::move(script)) {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (ran_)
                return;
            for (wxWindow* w : wxTopLevelWindows) {
                if (auto* dialog = dynamic_cast<T*>(w); dialog && dialog->IsShown()) {
                    ran_ = true;
                    timer_.Stop();
                    // The window manager places and frames the dialog some time after it shows.
                    ASSERT_TRUE(WaitForPlacement(dialog));
                    script_(*dialog);
                    return;
                }
            }
        });
        timer_.Start(20);
    }
    bool Ran() const { return ran_; }

private:
    std::function<void(T&)> script_;
    wxTimer timer_;
    bool ran_ = false;
};

// No CUPS server answers inside the tests, whatever the machine runs.
inline void SilenceCups() {
    setenv("CUPS_SERVER", "/nonexistent/penvale-test/cups.sock", 1);
}

inline void SetMeasurementSystem(bool metric) {
    platform::RegKey key;
    ASSERT_EQ(platform::RegKey::Create(platform::RegHive::CurrentUser, "Control Panel\\International", key),
              ERROR_SUCCESS);
    ASSERT_EQ(key.SetString("iMeasure", metric ? "0" : "1"), ERROR_SUCCESS);
}

// A printer of the emulated spooler with a driver of its own.
inline void AddEmulatedPrinter(const std::string& name) {
    namespace sp = platform::spooler;
    const std::filesystem::path source = platform::folders::TempPath() / ("driver-" + name);
    std::filesystem::create_directories(source);
    for (const char* file : {"gfx.so", "data.pcd", "ui.so"})
        std::ofstream(source / file) << file;
    sp::DRIVER_INFO_3 driver;
    driver.pName = "Driver " + name;
    driver.pEnvironment = sp::kEnvironment;
    driver.pDriverPath = (source / "gfx.so").string();
    driver.pDataFile = (source / "data.pcd").string();
    driver.pConfigFile = (source / "ui.so").string();
    ASSERT_EQ(sp::AddPrinterDriverEx(driver, sp::APD_COPY_ALL_FILES), ERROR_SUCCESS);
    sp::PRINTER_INFO_2 info;
    info.pPrinterName = name;
    info.pDriverName = driver.pName;
    info.pPortName = "LPT1:";
    sp::PrinterHandle handle = nullptr;
    ASSERT_EQ(sp::AddPrinter(info, &handle), ERROR_SUCCESS);
    sp::ClosePrinter(handle);
}

inline bool VirtualPrinterForm(const std::string& name, platform::spooler::FORM_INFO_1& form) {
    namespace sp = platform::spooler;
    sp::PrinterHandle handle = nullptr;
    if (sp::OpenPrinter("Penvale", &handle) != ERROR_SUCCESS)
        return false;
    const bool found = sp::GetForm(handle, name, form) == ERROR_SUCCESS;
    sp::ClosePrinter(handle);
    return found;
}

inline void ClickOn(wxWindow* window) {
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Click(window)) << window->GetName().utf8_string();
}

// A real double click on a list's item of a modal dialog, once the pointer is over it, until the
// dialog ends. On a busy machine the simulator's second click can come after the toolkit's
// double-click time, so it sees two single clicks: then the user's way, clicking again. A dialog
// still open after a few tries ends with Cancel rather than holding the test.
inline void DoubleClickItem(wxListCtrl* list, long item) {
    ASSERT_NE(list, nullptr);
    auto* dialog = dynamic_cast<wxDialog*>(wxGetTopLevelParent(list));
    ASSERT_NE(dialog, nullptr);
    wxRect r;
    ASSERT_TRUE(list->GetItemRect(item, r));
    ASSERT_TRUE(MovePointerTo(list, wxPoint(r.x + 8, r.y + r.height / 2)));
    wxUIActionSimulator mouse;
    if (RepeatUntil([&] { mouse.MouseDblClick(); }, [&] { return !dialog->IsModal(); }, 5000))
        return;
    dialog->EndModal(wxID_CANCEL);
    FAIL() << "a double click on item " << item << " did not close the dialog";
}

// Replaces a field's text by typing, as the user does.
inline void TypeInto(wxTextCtrl* field, const wxString& text) {
    ASSERT_NE(field, nullptr);
    field->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == field; }));
    field->SelectAll();
    wxUIActionSimulator keys;
    keys.Text(text.utf8_str());
    ASSERT_TRUE(WaitFor([&] { return field->GetValue() == text; }));
}

class FormsTestBase : public ScopedTest {
protected:
    void SetUp() override {
        if (!tarvo::ui::res::GetModuleResourcesLoader())
            tarvo::ui::res::InitResourceLoader();
        platform::Tests_SetMessageBoxHook([this](const wxString& text, const wxString& caption, long) {
            messages_.push_back(caption + ": " + text);
            return wxOK;
        });
        SilenceCups();
        AddPrinter("Penvale");
        frame_ = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(300, 200));
        frame_->Show();
        // Until the window manager has placed the owner, a dialog shown now can end up under it
        // (it happens after clicks of an earlier test), and input meant for the dialog lands on
        // the owner.
        ASSERT_TRUE(WaitForPlacement(frame_));
    }
    void TearDown() override {
        platform::Tests_SetMessageBoxHook(nullptr);
        frame_->Destroy();
        PumpEvents();
    }

    static void SetMetric(bool metric) { SetMeasurementSystem(metric); }
    static void AddPrinter(const std::string& name) { AddEmulatedPrinter(name); }
    static bool SpoolerForm(const std::string& name, platform::spooler::FORM_INFO_1& form) {
        return VirtualPrinterForm(name, form);
    }
    static void Click(wxWindow* window) { ClickOn(window); }
    static void Type(wxTextCtrl* field, const wxString& text) { TypeInto(field, text); }

    wxFrame* frame_ = nullptr;
    std::vector<wxString> messages_;
};

}  // namespace penvale::test
