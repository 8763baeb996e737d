// The attribute functions through which every element of the workspace file is read and written.
#include "ui/framework/model/xml_attrs.h"

#include <wx/xml/xml.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace tarvo::ui {

namespace {

wxString AttrValue(const wxXmlNode* node, const wxString& name) {
    return node ? node->GetAttribute(name, wxString()) : wxString();
}

// The leading decimal number of the text as _wtoi reads it (blanks, a sign, digits): 0 when
// there is none; false when it does not fit an int, so the caller keeps its default.
bool LeadingInt(const wxString& text, int& value) {
    const std::string s = text.utf8_string();
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    if (*digits < '0' || *digits > '9') {
        value = 0;
        return true;
    }
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(p, &end, 10);
    if (errno == ERANGE || n < INT_MIN || n > INT_MAX)
        return false;
    value = static_cast<int>(n);
    return true;
}

}  // namespace

int XmlGetIntAttr(const wxXmlNode* node, const wxString& name, int defaultValue) {
    const wxString text = AttrValue(node, name);
    int value = 0;
    return !text.empty() && LeadingInt(text, value) ? value : defaultValue;
}

bool XmlGetBoolAttr(const wxXmlNode* node, const wxString& name, bool defaultValue) {
    const wxString value = AttrValue(node, name);
    // Only the exact word counts: "TRUE" or "1" read as false.
    return value.empty() ? defaultValue : value == "true";
}

wxXmlAttribute* NewXmlAttr(const wxString& name, const wxString& value) {
    return new wxXmlAttribute(name, value);
}

wxXmlAttribute* NewXmlIntAttr(const wxString& name, int value) {
    return NewXmlAttr(name, wxString::Format("%d", value));
}

void XmlSetIntAttr(wxXmlNode* node, const wxString& name, int value) {
    if (node)
        node->AddAttribute(NewXmlIntAttr(name, value));
}

void XmlSetBoolAttr(wxXmlNode* node, const wxString& name, bool value) {
    if (node)
        node->AddAttribute(NewXmlAttr(name, value ? "true" : "false"));
}

}  // namespace tarvo::ui
