#include "ui/commands/core/internal_command.h"

#include "resources/embedded.h"
#include "ui/commands/core/command_services.h"
#include "ui/framework/controls/translation.h"

#include "brenwick/session.h"

#include <wx/artprov.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>

namespace tarvo::ui::commands {

namespace {

wxBitmapBundle LoadIcon(const wxString& name, int pixels) {
    const auto bytes = penvale::res::Find("", "ICON", name.utf8_string());
    if (!bytes || bytes->empty())
        return wxBitmapBundle();
    const auto* data = reinterpret_cast<const char*>(bytes->data());
    const wxString head = wxString::FromUTF8(data, std::min<std::size_t>(bytes->size(), 64));
    if (head.Contains("<svg") || head.StartsWith("<?xml"))
        return wxBitmapBundle::FromSVG(data, wxSize(pixels, pixels));
    wxMemoryInputStream stream(bytes->data(), bytes->size());
    wxImage image;
    {
        wxLogNull quiet;  // a picture no handler reads leaves the icon empty
        if (!image.LoadFile(stream, wxBITMAP_TYPE_ANY))
            return wxBitmapBundle();
    }
    if (image.GetWidth() != pixels || image.GetHeight() != pixels)
        image.Rescale(pixels, pixels, wxIMAGE_QUALITY_HIGH);
    return wxBitmapBundle::FromBitmap(wxBitmap(image));
}

// The pictures the program's resources lack come from the desktop's icon theme, as the engine's
// do, so the buttons show one set.
wxBitmapBundle ThemeIcon(const wxString& baseName, int pixels, bool grey) {
    static const std::pair<const char*, const char*> kThemeNames[] = {
        {"IDI_NEW_VSPLIT_GROUP", "sidebar-show-right-symbolic"},
        {"IDI_NEW_HSPLIT_GROUP", "view-continuous-symbolic"},
        {"IDI_CLOSE_ALL_DOCUMENTS", "window-close-symbolic"},
    };
    for (const auto& [base, art] : kThemeNames) {
        if (baseName != base)
            continue;
        const wxBitmap bitmap = wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(pixels, pixels));
        if (!bitmap.IsOk())
            return wxBitmapBundle();
        return wxBitmapBundle::FromBitmap(grey ? bitmap.ConvertToDisabled() : bitmap);
    }
    return wxBitmapBundle();
}

}  // namespace

InternalCommand::InternalCommand(const wxString& name, const wxString& hintId, const wxString& menuTextId,
                                 const wxString& category)
    : Command(name, category), menuTextId_(menuTextId), hintId_(hintId) {}

void InternalCommand::LoadIcons(const wxString& baseName) {
    iconBase_ = baseName;
    icons_ = {};
    iconRead_ = {};
}

wxBitmapBundle InternalCommand::GetIcon(int kind) {
    if (kind < 0 || kind >= static_cast<int>(icons_.size()))
        return wxBitmapBundle();
    const auto index = static_cast<std::size_t>(kind);
    if (!iconRead_[index] && !iconBase_.empty()) {
        static const char* const kSuffixes[] = {"_SMALL", "_SMALL_GRAY", "_LARGE", "_LARGE_GRAY"};
        const int pixels = kind < 2 ? 18 : 26;
        icons_[index] = LoadIcon(iconBase_ + kSuffixes[index], pixels);
        if (!icons_[index].IsOk())
            icons_[index] = ThemeIcon(iconBase_, pixels, kind % 2 == 1);
    }
    iconRead_[index] = true;
    return icons_[index];
}

wxString InternalCommand::GetMenuText() {
    return tarvo::ui::res::Translate(menuTextId_);
}

wxString InternalCommand::GetHint() {
    return tarvo::ui::res::Translate(hintId_);
}

void InternalCommand::AfterExecute() {
    ITarvoSessionExt* session = GetCommandSession();
    if (!session)
        return;
    ITarvoComPtr<ITarvoEventManager> events;
    if (SUCCEEDED(session->getEventManager(events.put())) && events)
        events->fire(tarvo::engine::events::kCommandExecuted, nullptr);
}

}  // namespace tarvo::ui::commands
