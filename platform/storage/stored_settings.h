#pragma once
// The settings the programs store outside the PDF node, one row each: options.ini's keys and the
// registry's other values (the PDF node's values are the rows of options/model/pdf_option_table.h).
// Code names a setting by its row's constant, so a misspelt name does not compile; each name is
// written once here and given in the three string forms its readers take.

namespace platform::stored_settings {

enum class Store {
    OptionsIni,    // <config>/Velbrook/Penvale/options.ini: section, key
    UserRegistry,  // <config>/Velbrook/registry.db: key below storage_paths::kProductKey, value
};

enum class Type {
    Text,
    Number,  // decimal digits in options.ini, a DWORD in the registry
    Flag,    // a Number of 0 or 1
};

struct Name {
    const char* narrow;
    const wchar_t* wide;
    const char16_t* utf16;
};

struct Setting {
    Store where;
    Name section;  // the options.ini section, or the registry key below the product's
    Name name;     // the key or value; empty: one per entry of its owner's list
    Type type;
    const char* defaultValue;  // as stored; null: worked out when first stored
    const char* owner;         // the code that reads and writes it
};

// ROW(constant, where, section, name, type, default, owner)
#define PENVALE_STORED_SETTINGS(ROW)                                                                        \
    ROW(kLanguage, OptionsIni, "exe.options.general", "locale", Text, "",                                   \
        "app/settings, app/client, options/dialogs: the interface language")                                \
    ROW(kAlternateWindowsLayout, OptionsIni, "Preferences", "alternateWindowsLayout", Flag, "0",            \
        "app/settings: the Window menu's layout")                                                           \
    ROW(kViewZoom, OptionsIni, "brenwick.view", "Zoom", Number, "0",                                        \
        "libs/brenwick/src/panes: 0 fit width, 1 fit page, 2 100 %")                                        \
    ROW(kViewLayout, OptionsIni, "brenwick.view", "Layout", Number, "0",                                    \
        "libs/brenwick/src/panes: 0 one page, 1 two pages, 2 two with odd pages on the right")              \
    ROW(kOpenPagesPane, OptionsIni, "brenwick.view", "OpenPagesPane", Flag, "0", "libs/brenwick/src/panes") \
    ROW(kWarnings, OptionsIni, "brenwick.warnings", "", Flag, "1",                                          \
        "libs/brenwick/src/panes: one key per warning, its text key")                                       \
    ROW(kPdfFileName, UserRegistry, "", "PDFFileName", Text, "", "options/model")                           \
    ROW(kLocatorName, UserRegistry, "", "LocatorName", Text, "", "options/model")                           \
    ROW(kApplicationName, UserRegistry, "", "ApplicationName", Text, "", "options/model")                   \
    ROW(kSelectedForm, UserRegistry, "Page", "SelectedForm", Text, nullptr,                                 \
        "options/model: the locale's paper form")                                                           \
    ROW(kSelectedOrientation, UserRegistry, "Page", "SelectedOrientation", Number, "1", "options/model")    \
    ROW(kSelectedWidth, UserRegistry, "Page", "SelectedWidth", Number, "216", "options/model")              \
    ROW(kSelectedHeight, UserRegistry, "Page", "SelectedHeight", Number, "279", "options/model")            \
    ROW(kSizeId, UserRegistry, "Page", "SizeID", Number, "1", "options/model")                              \
    ROW(kScale, UserRegistry, "Page", "Scale", Number, "100", "options/model")                              \
    ROW(kMarginLeft, UserRegistry, "Page\\Margins", "Left", Number, "0", "options/model")                   \
    ROW(kMarginRight, UserRegistry, "Page\\Margins", "Right", Number, "0", "options/model")                 \
    ROW(kMarginTop, UserRegistry, "Page\\Margins", "Top", Number, "0", "options/model")                     \
    ROW(kMarginBottom, UserRegistry, "Page\\Margins", "Bottom", Number, "0", "options/model")               \
    ROW(kProtoPrinter, UserRegistry, "Page\\Margins", "ProtoPrinter", Text, "", "options/model")            \
    ROW(kRunBefore, UserRegistry, "Ostrel", "RunBefore", Flag, "0", "libs/ostrel: the first-run flag")      \
    ROW(kRestart, UserRegistry, "Ostrel", "Restart", Flag, "0", "libs/ostrel")

#define PENVALE_SETTING_ROW(constant, where, section, name, type, fallback, owner)                           \
    inline constexpr Setting constant{                                                                       \
        Store::where, {section, L"" section, u"" section}, {name, L"" name, u"" name}, Type::type, fallback, \
        owner};
PENVALE_STORED_SETTINGS(PENVALE_SETTING_ROW)
#undef PENVALE_SETTING_ROW

// Every row, for the tests.
#define PENVALE_SETTING_ADDRESS(constant, ...) &constant,
inline constexpr const Setting* kAll[] = {PENVALE_STORED_SETTINGS(PENVALE_SETTING_ADDRESS)};
#undef PENVALE_SETTING_ADDRESS

}  // namespace platform::stored_settings
