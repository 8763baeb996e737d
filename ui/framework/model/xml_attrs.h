#pragma once

// The attribute functions through which every element of the workspace file is read and written.
// They need wxWidgets' XML library only, so the layout model and its tests stay headless.

#include <wx/string.h>

class wxXmlAttribute;
class wxXmlNode;

namespace tarvo::ui {

// The integer value of an attribute: its leading decimal number ("12px" gives 12), 0 when it does
// not start with one. Absent, empty or out of the int range: `defaultValue`.
int XmlGetIntAttr(const wxXmlNode* node, const wxString& name, int defaultValue);
// Absent or empty: `defaultValue`; otherwise true exactly for "true" (case counts: "TRUE" is false).
bool XmlGetBoolAttr(const wxXmlNode* node, const wxString& name, bool defaultValue);
// New attribute objects; the caller owns them.
wxXmlAttribute* NewXmlAttr(const wxString& name, const wxString& value);
wxXmlAttribute* NewXmlIntAttr(const wxString& name, int value);
// Append an attribute after the ones the node has.
void XmlSetIntAttr(wxXmlNode* node, const wxString& name, int value);
void XmlSetBoolAttr(wxXmlNode* node, const wxString& name, bool value);

}  // namespace tarvo::ui
