/*
 * Supplies the fixed names of the virtual printer's parts as views onto constants. The getters
 * read no state, so their results do not depend on call order. Names that must agree come from one
 * shared constant, while the rest are literals inside their getter. Callers reach the getters
 * through the single object that GetPrinterEnvironment returns.
 */
#include "options/model/printer_environment.h"

#include "platform/storage/storage_paths.h"

namespace {
// Answers for printer, driver and product name alike, so changing it renames all three together.
constexpr std::u16string_view kProduct = u"Penvale";
constexpr std::u16string_view kCreator = u"PVPDFCreatorV4.dll";
// The first, second and third locator getters all return this one text.
constexpr std::u16string_view kLocator = u"PenvaleLocator";
}  // namespace

std::u16string_view CStdPrinterEnvironment::GetPrinterName() const {
    return kProduct;
}
std::u16string_view CStdPrinterEnvironment::GetCreatorDllName() const {
    return kCreator;
}
std::u16string_view CStdPrinterEnvironment::GetLocatorName() const {
    return kLocator;
}
std::u16string_view CStdPrinterEnvironment::GetSecondLocatorName() const {
    return kLocator;
}
std::u16string_view CStdPrinterEnvironment::GetPrintProcessorDllName() const {
    return u"TarvoPP6.dll";
}
std::u16string_view CStdPrinterEnvironment::GetPrintProcessorName() const {
    return u"TarvoPP6";
}
std::u16string_view CStdPrinterEnvironment::GetSetupDllName() const {
    return u"Hollin.dll";
}
std::u16string_view CStdPrinterEnvironment::GetServiceExeName() const {
    return u"PenvaleService.exe";
}
std::u16string_view CStdPrinterEnvironment::GetRegistryKey() const {
    // Taken from the storage paths rather than spelled out here, so both places use the same key.
    return platform::storage_paths::kOptionsKey;
}
std::u16string_view CStdPrinterEnvironment::GetDriverName() const {
    return kProduct;
}
std::u16string_view CStdPrinterEnvironment::GetGraphicsDriverName() const {
    return u"TarvoGraphics6.dll";
}
std::u16string_view CStdPrinterEnvironment::GetUIDriverName() const {
    return u"TarvoUI6.dll";
}
std::u16string_view CStdPrinterEnvironment::GetDataFileName() const {
    return u"tarvo6.pcd";
}
std::u16string_view CStdPrinterEnvironment::GetHelpFileName() const {
    return u"TarvoUI6.hlp";
}
std::u16string_view CStdPrinterEnvironment::GetInfFileName() const {
    return u"TarvoPrinter6.inf";
}
std::u16string_view CStdPrinterEnvironment::GetCreatorModuleName() const {
    return kCreator;
}
std::u16string_view CStdPrinterEnvironment::GetShortcutName() const {
    return u"PenvaleCreator.lnk";
}
std::u16string_view CStdPrinterEnvironment::GetThirdLocatorName() const {
    return kLocator;
}
std::u16string_view CStdPrinterEnvironment::GetProductName() const {
    return kProduct;
}

const CPrinterEnvironment* GetPrinterEnvironment() {
    // The language initialises a local static once, even when several threads make the first call
    // together.
    static const CStdPrinterEnvironment environment;
    return &environment;
}
