// The workspace attributes that describe windows: rectangles and the visible flag.
#include "ui/framework/controls/framework_utils.h"

#include <wx/window.h>
#include <wx/xml/xml.h>

#include <algorithm>

namespace tarvo::ui {

void XmlSetRectAttrs(wxXmlNode* node, const wxRect& rect) {
    XmlSetIntAttr(node, "left", rect.x);
    XmlSetIntAttr(node, "top", rect.y);
    XmlSetIntAttr(node, "width", rect.width);
    XmlSetIntAttr(node, "height", rect.height);
}

wxRect XmlGetRectAttrs(const wxXmlNode* node) {
    // A hand-edited file must not give a window a negative size.
    return wxRect(XmlGetIntAttr(node, "left", 0), XmlGetIntAttr(node, "top", 0),
                  std::max(0, XmlGetIntAttr(node, "width", 0)),
                  std::max(0, XmlGetIntAttr(node, "height", 0)));
}

void XmlApplyWindowRect(const wxXmlNode* node, wxWindow* window) {
    if (!window)
        return;
    window->SetSize(XmlGetRectAttrs(node), wxSIZE_AUTO);
    window->Show(XmlGetBoolAttr(node, "visible", true));
}

void XmlSaveWindowRect(wxXmlNode* node, const wxWindow* window) {
    if (!window)
        return;
    XmlSetRectAttrs(node, window->GetRect());
    XmlSetBoolAttr(node, "visible", window->IsShown());
}

}  // namespace tarvo::ui
