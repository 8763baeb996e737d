#include "ui/framework/controls/control_tooltip.h"

#include "ui/framework/controls/tooltip.h"

namespace tarvo::ui::widgets {

namespace {

// Delay before the tooltip is displayed again, after it first appears at the cursor.
constexpr int kToolTipDelayMs = 500;

class SharedToolTip : public ControlToolTip {
public:
    void Hide() override { ToolTip::Hide(); }
    void ShowText(const wxString& text) override {
        ToolTip::SetText(text);
        ToolTip::MoveToCursor(false);
        ToolTip::Show(kToolTipDelayMs);
    }
};

SharedToolTip g_shared;
ControlToolTip* g_current = nullptr;

}  // namespace

ControlToolTip& ControlToolTip::Get() {
    return g_current ? *g_current : g_shared;
}

ControlToolTip* ControlToolTip::Tests_Set(ControlToolTip* toolTip) {
    ControlToolTip* previous = g_current ? g_current : &g_shared;
    g_current = toolTip;
    return previous;
}

}  // namespace tarvo::ui::widgets
