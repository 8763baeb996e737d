/*
 * Declares an interface of name getters and the one implementation behind it. Code that needs a
 * name calls GetPrinterEnvironment and asks through the base class pointer, so it does not depend
 * on the concrete class. The pointer is to const and the getters are const, so a caller can read
 * the names but not change them.
 */
#pragma once
// The one table of names of the virtual PDF printer's parts, shared by the program and the
// printer set-up library so both always agree. Every text lives as long as the process.

#include <string_view>

// A u16string_view does not promise a terminator, so a caller that needs a C string should copy
// the text into a std::u16string first. A new name needs a pure virtual here and an override in
// CStdPrinterEnvironment, otherwise that class turns abstract and the static object in
// GetPrinterEnvironment no longer compiles.
class CPrinterEnvironment {
public:
    virtual ~CPrinterEnvironment() = default;
    virtual std::u16string_view GetPrinterName() const = 0;
    virtual std::u16string_view GetCreatorDllName() const = 0;
    virtual std::u16string_view GetLocatorName() const = 0;
    virtual std::u16string_view GetSecondLocatorName() const = 0;
    virtual std::u16string_view GetPrintProcessorDllName() const = 0;
    virtual std::u16string_view GetPrintProcessorName() const = 0;
    virtual std::u16string_view GetSetupDllName() const = 0;
    virtual std::u16string_view GetServiceExeName() const = 0;
    virtual std::u16string_view GetRegistryKey() const = 0;
    virtual std::u16string_view GetDriverName() const = 0;
    virtual std::u16string_view GetGraphicsDriverName() const = 0;
    virtual std::u16string_view GetUIDriverName() const = 0;
    virtual std::u16string_view GetDataFileName() const = 0;
    virtual std::u16string_view GetHelpFileName() const = 0;
    virtual std::u16string_view GetInfFileName() const = 0;
    virtual std::u16string_view GetCreatorModuleName() const = 0;
    virtual std::u16string_view GetShortcutName() const = 0;
    virtual std::u16string_view GetThirdLocatorName() const = 0;
    virtual std::u16string_view GetProductName() const = 0;
};

// Has no data members, so one const instance can serve the whole process.
class CStdPrinterEnvironment : public CPrinterEnvironment {
public:
    std::u16string_view GetPrinterName() const override;
    std::u16string_view GetCreatorDllName() const override;
    std::u16string_view GetLocatorName() const override;
    // Gives the same text as GetLocatorName, as does GetThirdLocatorName.
    std::u16string_view GetSecondLocatorName() const override;
    std::u16string_view GetPrintProcessorDllName() const override;
    std::u16string_view GetPrintProcessorName() const override;
    std::u16string_view GetSetupDllName() const override;
    std::u16string_view GetServiceExeName() const override;
    std::u16string_view GetRegistryKey() const override;
    std::u16string_view GetDriverName() const override;
    std::u16string_view GetGraphicsDriverName() const override;
    std::u16string_view GetUIDriverName() const override;
    std::u16string_view GetDataFileName() const override;
    std::u16string_view GetHelpFileName() const override;
    std::u16string_view GetInfFileName() const override;
    // Gives the same text as GetCreatorDllName.
    std::u16string_view GetCreatorModuleName() const override;
    std::u16string_view GetShortcutName() const override;
    std::u16string_view GetThirdLocatorName() const override;
    std::u16string_view GetProductName() const override;
};

// The process-wide environment, made on the first call; never freed by a caller.
const CPrinterEnvironment* GetPrinterEnvironment();
