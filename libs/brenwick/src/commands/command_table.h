#pragma once
// The engine's command table: its UI commands, lookup, execution and placement in the client's
// menus and toolbars.

#include "brenwick/command_row.h"
#include "brenwick/commands.h"

#include <wx/arrstr.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class ITarvoAppCommandEmbedder;
class TarvoParameter;
class CTarvoParameterBase;

namespace brenwick {

class Session;

using Parameters = std::vector<CTarvoParameterBase*>;

using tarvo::engine::kAlt;
using tarvo::engine::kCtrl;
using tarvo::engine::kShift;
using tarvo::engine::MenuGroup;
using tarvo::engine::ToolbarGroup;
namespace category = tarvo::engine::category;

// One command of the table: its row (brenwick/command_row.h: name, keys, category, shortcut,
// picture, menu and toolbar group), its built-in English and what runs it.
struct CommandSpec : tarvo::engine::CommandRow {
    const char* menuText;  // built-in English when the catalogs have none
    const char* hint;
    std::function<void(Parameters&)> declare;
    std::function<HRESULT(Session&, const Parameters&)> run;
    std::function<bool()> enabled = nullptr;  // empty: always enabled
    std::function<bool()> checked = nullptr;  // empty: never checked
    // Text-driven commands: the text for a context (a document, or null for the active one).
    std::function<wxString(ITarvoUnknown*)> text = nullptr;
    // Option-driven commands: the offered options and the current one for a context.
    std::vector<std::pair<wxString, int32_t>> options = {};
    std::function<std::pair<wxString, int32_t>(ITarvoUnknown*)> currentOption = nullptr;
};
void AddCommand(CommandSpec spec);
// The commands on documents, their views and pages (document_commands.cpp).
void AddDocumentCommands();
// Saving documents (save_commands.cpp).
void AddSaveCommands();
// Converting to rich text (convert_commands.cpp).
void AddConvertCommands();

// What a file dialog offers: PDF documents and then all files, or all files alone (to make a
// document from).
enum class Offer { PdfFirst, AllFiles };

// Asks for files to open under the title (a command's name key and its English), through the UI
// hook when a test set one; empty when the user cancelled.
wxArrayString AskForFiles(Session& session, bool multiple, const wchar_t* titleKey, const char* title,
                          Offer offer);

// The file dialogs' filter of PDF documents, in the user's language ("PDF documents (*.pdf)|*.pdf").
wxString PdfDocumentsFilter();

// Builds the commands once (startEngine).
void BuildCommandTable();
uint32_t CommandCount();
// Borrowed; null past the end.
ITarvoUiCommand* CommandAt(uint32_t index);
// Case ignored; borrowed; null when unknown.
ITarvoUiCommand* FindUiCommand(const wxString& name);
// Binds the parameters and runs a command of the table.
HRESULT ExecuteCommand(Session& session, ITarvoCommand* command, TarvoParameter* const* parameters,
                       uint32_t count);
// Registers the commands with the client and places them in its menus and toolbars.
HRESULT PlaceCommands(ITarvoAppCommandEmbedder* embedder);

}  // namespace brenwick
