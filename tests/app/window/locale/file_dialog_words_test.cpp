// The toolkit's file choosers that Open and Save As show carry a title and name their filters in
// the interface language, PDF documents first. The chooser is read while it is up (from a timer
// of its modal loop) and cancelled from there.
#include "tests/app/window/application_fixture.h"
#include "tests/support/scoped_language.h"

#include "brenwick/commands.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/timer.h>

#include <string>
#include <vector>

namespace {

// The few GTK calls the test needs, looked up in the toolkit the program runs on.
struct GList {
    // The members follow GLib's own order, because the nodes are allocated by the library and read
    // here in place.
    void* data;
    GList* next;
    GList* prev;
};
struct GSList {
    void* data;
    GSList* next;
};
// Gives null when no loaded library has the name. The cast checks nothing, so Fn must match the C
// function's real signature.
template <typename Fn>
Fn Gtk(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}
// GTK's own number for the Cancel response.
constexpr int kGtkResponseCancel = -6;

struct ChooserWords {
    const char* lang;
    const char* openTitle;
    const char* saveTitle;
    const char* pdfFilter;
    const char* allFilter;
};

// The flag tells a chooser that never came up from one that has no title or filters.
struct SeenChooser {
    bool seen = false;
    std::string title;
    std::vector<std::string> filters;
};

// Watches for the file chooser, reads it and cancels it.
class ChooserReader final : public wxTimer {
public:
    // The timer repeats every 20 ms because the chooser appears some time after the command
    // starts. It has to be running before that, as the command returns only when the chooser is
    // closed.
    explicit ChooserReader(SeenChooser& seen) : seen_(seen) { Start(20); }
    void Notify() override {
        static const auto toplevels = Gtk<GList* (*)()>("gtk_window_list_toplevels");
        static const auto chooserType = Gtk<unsigned long (*)()>("gtk_file_chooser_dialog_get_type");
        static const auto isA = Gtk<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
        static const auto visible = Gtk<int (*)(void*)>("gtk_widget_get_visible");
        static const auto title = Gtk<const char* (*)(void*)>("gtk_window_get_title");
        static const auto filters = Gtk<GSList* (*)(void*)>("gtk_file_chooser_list_filters");
        static const auto filterName = Gtk<const char* (*)(void*)>("gtk_file_filter_get_name");
        static const auto respond = Gtk<void (*)(void*, int)>("gtk_dialog_response");
        static const auto freeList = Gtk<void (*)(GList*)>("g_list_free");
        static const auto freeSList = Gtk<void (*)(GSList*)>("g_slist_free");
        if (!toplevels || !chooserType || !isA || !visible || !title || !filters || !filterName || !respond ||
            !freeList || !freeSList) {
            Stop();
            return;
        }
        GList* windows = toplevels();
        for (GList* w = windows; w; w = w->next) {
            // The list holds all of the program's top-level windows, the main frame among them, so
            // anything that is not a visible file chooser is passed over.
            if (!isA(w->data, chooserType()) || !visible(w->data))
                continue;
            const char* shown = title(w->data);
            // The text belongs to GTK and may go with the dialog, so it is copied before the
            // chooser is cancelled. A null title becomes an empty string.
            seen_.title = shown ? shown : "";
            GSList* list = filters(w->data);
            for (GSList* f = list; f; f = f->next) {
                const char* name = filterName(f->data);
                seen_.filters.emplace_back(name ? name : "");
            }
            // The caller owns the nodes of this list but not the filters in it, so only the nodes
            // are freed.
            freeSList(list);
            seen_.seen = true;
            // Stopped before the answer is sent, so that no later tick reads the same chooser
            // again and adds its filters twice.
            Stop();
            respond(w->data, kGtkResponseCancel);
            // After the answer the window may be gone, so the walk ends here. The list nodes are
            // separate from the windows and are still freed below.
            break;
        }
        freeList(windows);
    }

private:
    SeenChooser& seen_;
};

class FileDialogWordsTest : public penvale::test::ApplicationFixture,
                            public testing::WithParamInterface<ChooserWords> {
protected:
    // Runs the command with no file named, so that it asks for one.
    static HRESULT Run(const wchar_t* name) {
        ITarvoComPtr<ITarvoCommand> command = CSessionInfo::findCommand(name);
        if (!command)
            return E_NOINTERFACE;
        return CSessionInfo::getSession()->execute(command.get(), nullptr, 0, nullptr, 0);
    }
    // The command blocks in the chooser's modal loop, and the reader's timer fires inside that
    // loop to fill the result and cancel. The result is declared before the reader, which holds a
    // reference to it, and so outlives it. S_FALSE is what the command gives for a cancelled
    // chooser; a command that was not found gives E_NOINTERFACE and fails the check.
    static SeenChooser Shown(const wchar_t* name) {
        SeenChooser seen;
        penvale::test::AllowModalDialogs modal;
        ChooserReader reader(seen);
        EXPECT_EQ(Run(name), S_FALSE) << "the cancelled chooser did not end the command";
        return seen;
    }
};

TEST_P(FileDialogWordsTest, OpenAndSaveAsChoosersHaveTitlesAndPdfFirst) {
    const ChooserWords& words = GetParam();
    // Set before the application starts, so that it starts in this language.
    penvale::test::ScopedLanguage language(words.lang);
    ASSERT_NO_FATAL_FAILURE(StartWithDocument(scope_.Home() / "one.pdf"));

    const SeenChooser open = Shown(L"FileOpen.command");
    ASSERT_TRUE(open.seen) << "Open showed no file chooser";
    EXPECT_EQ(open.title, words.openTitle);
    // Comparing whole vectors also checks the order and that no further filter is offered.
    EXPECT_EQ(open.filters, (std::vector<std::string>{words.pdfFilter, words.allFilter}));

    const SeenChooser save = Shown(L"SaveFileAs.command");
    ASSERT_TRUE(save.seen) << "Save As showed no file chooser";
    EXPECT_EQ(save.title, words.saveTitle);
    EXPECT_EQ(save.filters, std::vector<std::string>{words.pdfFilter});
}

INSTANTIATE_TEST_SUITE_P(Languages, FileDialogWordsTest,
                         testing::Values(ChooserWords{"en_US.UTF-8", "Open", "Save the Document As",
                                                      "PDF documents (*.pdf)", "All files (*)"},
                                         ChooserWords{"ru_RU.UTF-8", "Открыть", "Сохранить документ как",
                                                      "Документы PDF (*.pdf)", "Все файлы (*)"}),
                         [](const testing::TestParamInfo<ChooserWords>& info) {
                             // Test names may not hold the dot and hyphen of a locale name, so
                             // "ru_RU.UTF-8" becomes "ru". Names must differ, so two rows of the
                             // same language would clash.
                             return std::string(info.param.lang).substr(0, 2);
                         });

}  // namespace
