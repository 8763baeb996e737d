/*
 * Implements the registry's WindowCreateInfo over four stored values: the constructor fills them,
 * the getters hand them back, and a setter changes its own value and tells nobody.
 */
#pragma once

// A plain window-registry record for tests: it keeps what it is given.

#include "ui/framework/frame/window_registry.h"

#include <utility>

namespace penvale::test {

class WindowRecord : public tarvo::ui::layout::WindowCreateInfo {
public:
    WindowRecord(wxString id, wxString param, wxWindow* window, wxString title = {})
        : id_(std::move(id)), param_(std::move(param)), window_(window), title_(std::move(title)) {}
    wxString GetId() const override { return id_; }
    wxString GetParam() const override { return param_; }
    void SetParam(const wxString& param) override { param_ = param; }
    wxWindow* GetWindow() const override { return window_; }
    wxBitmapBundle GetIcon() const override { return {}; }
    wxString GetTitle() const override { return title_; }
    void SetTitle(const wxString& title) override { title_ = title; }

private:
    wxString id_;
    wxString param_;
    // Not owned: the record neither deletes the window nor learns of its end, so GetWindow() is
    // good only while the window lives.
    wxWindow* window_;
    wxString title_;
};

}  // namespace penvale::test
