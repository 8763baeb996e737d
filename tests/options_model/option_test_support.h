/*
 * Gives the option-model tests their fixtures and probes. CollectValued walks a COpt tree and
 * pairs each valued node with its registry key, ValuedNodes runs that walk from a root, and
 * SetDistinctValues uses the result to mark every number and string so that a mixed-up value
 * shows. InstallPrinter puts a driver and printer into the spooler, QueryRaw reads stored bytes
 * without going through the model, and TraceCapture redirects the model's trace into one static
 * list shared by all captures.
 */
#pragma once
// Helpers shared by the option-model tests.

#include "options/model/opt.h"
#include "options/model/option_trace.h"
#include "platform/base/utf16.h"
#include "platform/storage/folders.h"
#include "platform/registry/registry.h"
#include "platform/spooler/spooler.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace penvale::test {

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

inline constexpr char16_t kRootKey[] = u"SOFTWARE\\Velbrook\\Penvale";

// Every valued node of a tree with the registry key its value lives in, in pre-order.
struct ValuedNode {
    // Borrowed from the tree, so the entry is usable only while that tree lives.
    COpt* node;
    std::u16string keyPath;
};

// A node without a value adds no entry, but its children are still visited with the path it gives
// them.
inline void CollectValued(COpt& node, const std::u16string& keyPath, std::vector<ValuedNode>& out) {
    if (node.GetValue().type != OptionValue::kNone) {
        out.push_back({&node, keyPath});
    }
    const std::u16string childPath = node.ChildKeyPath(keyPath);
    for (const auto& child : node.GetChildren()) {
        CollectValued(*child, childPath, out);
    }
}

inline std::vector<ValuedNode> ValuedNodes(COpt& root, const std::u16string& keyPath = kRootKey) {
    std::vector<ValuedNode> out;
    CollectValued(root, keyPath, out);
    return out;
}

// Gives every valued node a value that differs from its default and from every other node's.
inline void SetDistinctValues(COpt& root) {
    // One counter runs over numbers and strings alike, so no two nodes share a mark.
    DWORD n = 0;
    for (const auto& [node, path] : ValuedNodes(root)) {
        ++n;
        OptionValue& value = node->GetValue();
        if (value.type == OptionValue::kNumber) {
            value.number = 7000 + n;
        } else if (value.type == OptionValue::kString) {
            // For a third valued node named Title this gives "v3 é中 Title". The two non-ASCII
            // characters take two and three bytes in UTF-8, so a narrow or lossy conversion on the
            // way to storage shows up.
            value.text = u"v" + Utf8ToUtf16(std::to_string(n)) + u" \u00e9\u4e2d " + node->GetName();
        }
    }
}

// Installs the spooler driver and a printer named `name` on LPT1:.
inline void InstallPrinter(const std::string& name) {
    namespace sp = platform::spooler;
    std::string folder;
    // A failing ASSERT leaves only this helper, so the calling test goes on with the failure
    // recorded.
    ASSERT_EQ(sp::GetPrinterDriverDirectory("", folder), ERROR_SUCCESS);
    const auto source = platform::folders::TempPath() / "driver-src";
    std::filesystem::create_directories(source);
    for (const char* file : {"drv.so", "data.pcd", "ui.so"}) {
        std::ofstream(source / file) << file;
    }
    sp::DRIVER_INFO_3 driver;
    driver.pName = "Test Driver";
    driver.pDriverPath = (source / "drv.so").string();
    driver.pDataFile = (source / "data.pcd").string();
    driver.pConfigFile = (source / "ui.so").string();
    ASSERT_EQ(sp::AddPrinterDriverEx(driver, sp::APD_COPY_ALL_FILES), ERROR_SUCCESS);
    // The driver has to be registered before this point, because the printer refers to it by name
    // and the two strings must match.
    sp::PRINTER_INFO_2 info;
    info.pPrinterName = name;
    info.pDriverName = "Test Driver";
    info.pPortName = "LPT1:";
    sp::PrinterHandle handle = nullptr;
    ASSERT_EQ(sp::AddPrinter(info, &handle), ERROR_SUCCESS);
    sp::ClosePrinter(handle);
}

// The raw registry value under HKCU.
inline bool QueryRaw(const std::string& keyPath, const std::string& name, DWORD& type,
                     std::vector<std::uint8_t>& data) {
    platform::RegKey key;
    DWORD size = 0;
    if (platform::RegKey::Open(platform::RegHive::CurrentUser, keyPath, key) != ERROR_SUCCESS ||
        key.QueryValue(name, &type, nullptr, &size) != ERROR_SUCCESS) {
        return false;
    }
    // The first query passes no buffer and only learns the size. An empty value counts as found
    // and skips the second query.
    data.resize(size);
    return size == 0 || key.QueryValue(name, &type, data.data(), &size) == ERROR_SUCCESS;
}

// Collects what the option model traces while it lives.
class TraceCapture {
public:
    TraceCapture() {
        previous_ = SetOptionTraceSink(&TraceCapture::Sink);
        // The list outlives each capture, so lines left by an earlier one are dropped here.
        Lines().clear();
    }
    // Captures must end in the reverse order of their creation, or a stale sink is put back.
    ~TraceCapture() { SetOptionTraceSink(previous_); }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    bool Contains(std::string_view part) const {
        for (const auto& line : Lines()) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    static void Sink(std::string_view text) { Lines().emplace_back(text); }
    OptionTraceSink previous_;
};

}  // namespace penvale::test
