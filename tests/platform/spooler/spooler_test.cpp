// The emulated spooler: every operation's main path and its Win32 error codes.
#include "platform/storage/folders.h"
#include "platform/registry/registry.h"
#include "platform/spooler/spooler.h"
#include "platform/spooler/spooler_internal.h"
#include "platform/storage/storage_paths.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
namespace sp = platform::spooler;
using penvale::test::ScopedTest;

namespace {

// Fixture for the tests below, which drive the spooler from registering a driver to deleting
// printers, ports and forms, and check the exact Win32 code each step returns. A printer record
// needs a driver that is already registered and a port that exists, so a test calls AddDriver
// before AddPrinter and then works through a handle from Open. Deletion runs the other way:
// printers go before the driver or monitor they use. The helpers build valid input, and the tests
// alter single fields to reach the error paths.
class SpoolerTest : public ScopedTest {
protected:
    // Driver files in a source folder, as an installer brings them.
    sp::DRIVER_INFO_3 MakeDriver(const std::string& name) {
        // The folder name contains the driver's name, so drivers with different names get separate
        // source files.
        const fs::path source = platform::folders::TempPath() / ("src-" + name);
        fs::create_directories(source);
        for (const char* file : {"gfx.so", "data.pcd", "ui.so", "help.hlp", "extra.bin"}) {
            // Name and file name together form the content, for example "Driver Agfx.so", so no
            // two source files are alike.
            std::ofstream(source / file) << name << file;
        }
        sp::DRIVER_INFO_3 driver;
        driver.pName = name;
        driver.pEnvironment = sp::kEnvironment;
        driver.pDriverPath = (source / "gfx.so").string();
        driver.pDataFile = (source / "data.pcd").string();
        driver.pConfigFile = (source / "ui.so").string();
        driver.pHelpFile = (source / "help.hlp").string();
        // The dependent file is given as a bare name while the other files have full paths. It
        // still has to arrive in the driver folder, so it is found beside them in the source
        // folder.
        driver.pDependentFiles = {"extra.bin"};
        driver.pDefaultDataType = "NT EMF 1.008";
        return driver;
    }

    void AddDriver(const std::string& name = "Driver A") {
        // A failing ASSERT leaves only this helper, not the calling test, so a driver that could
        // not be added also shows up as later failures in the test.
        ASSERT_EQ(sp::AddPrinterDriverEx(MakeDriver(name), sp::APD_COPY_ALL_FILES), ERROR_SUCCESS);
    }

    // Only fills a record; nothing is registered until it is passed to AddPrinter. The driver name
    // is fixed to the default of AddDriver, so adding the printer fails with
    // ERROR_UNKNOWN_PRINTER_DRIVER unless that driver was added first.
    sp::PRINTER_INFO_2 PrinterInfo(const std::string& name, const std::string& port = "LPT1:") {
        sp::PRINTER_INFO_2 info;
        info.pPrinterName = name;
        info.pDriverName = "Driver A";
        info.pPortName = port;
        info.pPrintProcessor = "winprint";
        info.pComment = "comment of " + name;
        // The three flags are 0x1, 0x100 and 0x200. Their sum, 0x301, is the value
        // PrinterRecordsRoundTrip expects to read back.
        info.Attributes = sp::PRINTER_ATTRIBUTE_QUEUED | sp::PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS |
                          sp::PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST;
        return info;
    }

    // Closes the handle that adding returns, so a test starts without open handles and chooses its
    // own access through Open.
    void AddPrinter(const std::string& name, const std::string& port = "LPT1:") {
        sp::PrinterHandle handle = nullptr;
        ASSERT_EQ(sp::AddPrinter(PrinterInfo(name, port), &handle), ERROR_SUCCESS);
        ASSERT_EQ(sp::ClosePrinter(handle), ERROR_SUCCESS);
    }

    // Access 0 stands for an ordinary user: reading works, but changing or deleting the printer is
    // refused. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value; after a failure the caller goes on with whatever handle holds, which starts as null.
    sp::PrinterHandle Open(const std::string& name, DWORD access = 0) {
        sp::PRINTER_DEFAULTS defaults;
        defaults.DesiredAccess = access;
        sp::PrinterHandle handle = nullptr;
        EXPECT_EQ(sp::OpenPrinter(name, &handle, &defaults), ERROR_SUCCESS) << name;
        return handle;
    }

    // AddMonitor answers ERROR_MOD_NOT_FOUND until the named library exists in the system folder.
    // A file with placeholder text is enough for it to succeed.
    void InstallMonitorDll(const std::string& dll) {
        const fs::path system = platform::folders::Get(platform::folders::SpecialFolder::System);
        fs::create_directories(system);
        std::ofstream(system / dll) << "monitor";
    }

    // Sends a command that takes only a port name and returns no data. There are two results: the
    // return value says whether the call got through to the monitor, and status holds the outcome
    // of the command itself. Callers have to check both.
    static DWORD Xcv(sp::PrinterHandle handle, const char* command, std::u16string_view port, DWORD* status) {
        std::u16string text(port);
        // The terminator belongs to the data and is counted in the size, which is in bytes:
        // "TEST:" has 5 units, 6 with the terminator, so 12 bytes are passed.
        text += u'\0';
        DWORD needed = 0;
        return sp::XcvData(handle, command, text.data(), static_cast<DWORD>(text.size() * 2), nullptr, 0,
                           &needed, status);
    }
};

// An empty name opens the print server itself. Names that begin with ",XcvMonitor " or ",XcvPort "
// open a monitor or a port for XcvData, and fail like an unknown printer when there is no such
// monitor or port.
TEST_F(SpoolerTest, OpeningAndClosingHandles) {
    sp::PrinterHandle handle = nullptr;
    EXPECT_EQ(sp::OpenPrinter("Nobody", &handle), ERROR_INVALID_PRINTER_NAME);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(sp::OpenPrinter("Nobody", nullptr), ERROR_INVALID_PARAMETER);
    ASSERT_EQ(sp::OpenPrinter("", &handle), ERROR_SUCCESS);
    EXPECT_EQ(sp::ClosePrinter(handle), ERROR_SUCCESS);
    // Closing a handle twice has to give an error code rather than touch released state, so a
    // closed handle must still be recognised as invalid.
    EXPECT_EQ(sp::ClosePrinter(handle), ERROR_INVALID_HANDLE);
    EXPECT_EQ(sp::ClosePrinter(nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(sp::OpenPrinter(",XcvMonitor Local Port", &handle), ERROR_SUCCESS);
    sp::ClosePrinter(handle);
    EXPECT_EQ(sp::OpenPrinter(",XcvMonitor Missing", &handle), ERROR_INVALID_PRINTER_NAME);
    EXPECT_EQ(sp::OpenPrinter(",XcvPort LPT1:", &handle), ERROR_SUCCESS);
    sp::ClosePrinter(handle);
    EXPECT_EQ(sp::OpenPrinter(",XcvPort LPT9:", &handle), ERROR_INVALID_PRINTER_NAME);
}

TEST_F(SpoolerTest, AddingPrintersChecksNameDriverPortAndProcessor) {
    AddDriver();
    struct Case {
        const char* what;
        sp::PRINTER_INFO_2 info;
        DWORD error;
    };
    // Each case starts from a fresh valid record and changes one field, so the expected error can
    // only come from that field.
    auto with = [&](auto change) {
        sp::PRINTER_INFO_2 info = PrinterInfo("Office");
        change(info);
        return info;
    };
    const Case cases[] = {
        {"empty name", with([](auto& i) { i.pPrinterName = ""; }), ERROR_INVALID_PRINTER_NAME},
        {"comma", with([](auto& i) { i.pPrinterName = "a,b"; }), ERROR_INVALID_PRINTER_NAME},
        {"backslash", with([](auto& i) { i.pPrinterName = "a\\b"; }), ERROR_INVALID_PRINTER_NAME},
        {"driver", with([](auto& i) { i.pDriverName = "Other"; }), ERROR_UNKNOWN_PRINTER_DRIVER},
        {"port", with([](auto& i) { i.pPortName = "LPT7:"; }), ERROR_UNKNOWN_PORT},
        {"processor", with([](auto& i) { i.pPrintProcessor = "custom"; }), sp::ERROR_UNKNOWN_PRINTPROCESSOR},
    };
    for (const auto& c : cases) {
        sp::PrinterHandle handle = nullptr;
        EXPECT_EQ(sp::AddPrinter(c.info, &handle), c.error) << c.what;
        // The handle is reset to null for each case, so this shows that a refused printer does not
        // hand out a handle.
        EXPECT_EQ(handle, nullptr);
    }
    AddPrinter("Office");
    sp::PrinterHandle handle = nullptr;
    // Names are compared without regard to case, so "OFFICE" collides with "Office".
    EXPECT_EQ(sp::AddPrinter(PrinterInfo("OFFICE"), &handle), ERROR_PRINTER_ALREADY_EXISTS);
    // The handle is optional when adding: a null pointer still creates the printer.
    EXPECT_EQ(sp::AddPrinter(PrinterInfo("Second"), nullptr), ERROR_SUCCESS);
}

TEST_F(SpoolerTest, PrinterRecordsRoundTrip) {
    AddDriver();
    sp::PRINTER_INFO_2 info = PrinterInfo("Office");
    info.pDevMode = {1, 2, 3};
    info.pLocation = "2nd floor";
    ASSERT_EQ(sp::AddPrinter(info, nullptr), ERROR_SUCCESS);
    // Opening by a differently cased name finds the printer, and the record still returns the
    // spelling it was created with.
    sp::PrinterHandle handle = Open("office");
    sp::PRINTER_INFO_2 read;
    ASSERT_EQ(sp::GetPrinter(handle, read), ERROR_SUCCESS);
    EXPECT_EQ(read.pPrinterName, "Office");
    EXPECT_EQ(read.pDriverName, "Driver A");
    EXPECT_EQ(read.pPortName, "LPT1:");
    EXPECT_EQ(read.pComment, "comment of Office");
    EXPECT_EQ(read.pLocation, "2nd floor");
    EXPECT_EQ(read.pDevMode, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(read.Attributes, 0x301u);
    // PrinterInfo leaves the data type unset, and the record reads back as "RAW".
    EXPECT_EQ(read.pDatatype, "RAW");
    sp::ClosePrinter(handle);

    // The element type of the vector selects the information level, so the same call with the same
    // flags yields levels 5, 4, 1 and 2 here.
    std::vector<sp::PRINTER_INFO_5> level5;
    ASSERT_EQ(sp::EnumPrinters(sp::PRINTER_ENUM_LOCAL, level5), ERROR_SUCCESS);
    ASSERT_EQ(level5.size(), 1u);
    EXPECT_EQ(level5[0].pPrinterName, "Office");
    EXPECT_EQ(level5[0].pPortName, "LPT1:");
    std::vector<sp::PRINTER_INFO_4> level4;
    ASSERT_EQ(sp::EnumPrinters(sp::PRINTER_ENUM_LOCAL, level4), ERROR_SUCCESS);
    EXPECT_EQ(level4.at(0).Attributes, 0x301u);
    std::vector<sp::PRINTER_INFO_1> level1;
    ASSERT_EQ(sp::EnumPrinters(sp::PRINTER_ENUM_LOCAL, level1), ERROR_SUCCESS);
    // The level 1 description is put together from name, driver and comment, separated by commas.
    EXPECT_EQ(level1.at(0).pDescription, "Office,Driver A,comment of Office");
    std::vector<sp::PRINTER_INFO_2> connections;
    // Having no network connections is not an error: the call succeeds with an empty list, and the
    // local printer does not leak into it.
    ASSERT_EQ(sp::EnumPrinters(sp::PRINTER_ENUM_CONNECTIONS, connections), ERROR_SUCCESS);
    EXPECT_TRUE(connections.empty());
}

TEST_F(SpoolerTest, SetPrinterNeedsAdministerAccessAndPurgesTheQueue) {
    AddDriver();
    AddPrinter("Office");
    // Two jobs waiting.
    platform::RegKey key;
    // The job count is written straight into the printer's registry key, as the test submits no
    // print job. GetPrinter must then report it as cJobs.
    ASSERT_EQ(platform::RegKey::Open(platform::RegHive::LocalMachine, sp::detail::PrinterPath("Office"), key),
              ERROR_SUCCESS);
    ASSERT_EQ(key.SetDword("Jobs", 2), ERROR_SUCCESS);

    sp::PrinterHandle user = Open("Office");
    EXPECT_EQ(sp::SetPrinter(user, nullptr, sp::PRINTER_CONTROL_PURGE), ERROR_ACCESS_DENIED);
    sp::ClosePrinter(user);

    sp::PrinterHandle admin = Open("Office", sp::PRINTER_ALL_ACCESS);
    // Command 0 means that the record is to be written, so it needs one; without it the call is
    // invalid. An unknown command such as 99 gives the same error.
    EXPECT_EQ(sp::SetPrinter(admin, nullptr, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(sp::SetPrinter(admin, nullptr, 99), ERROR_INVALID_PARAMETER);
    sp::PRINTER_INFO_2 info;
    ASSERT_EQ(sp::GetPrinter(admin, info), ERROR_SUCCESS);
    EXPECT_EQ(info.cJobs, 2u);
    EXPECT_EQ(sp::SetPrinter(admin, nullptr, sp::PRINTER_CONTROL_PURGE), ERROR_SUCCESS);
    EXPECT_EQ(sp::SetPrinter(admin, nullptr, sp::PRINTER_CONTROL_PAUSE), ERROR_SUCCESS);
    // This read also refills info with the paused status, which matters below: the record is
    // passed back after the resume.
    ASSERT_EQ(sp::GetPrinter(admin, info), ERROR_SUCCESS);
    EXPECT_EQ(info.cJobs, 0u);
    EXPECT_EQ(info.Status, sp::PRINTER_STATUS_PAUSED);
    EXPECT_EQ(sp::SetPrinter(admin, nullptr, sp::PRINTER_CONTROL_RESUME), ERROR_SUCCESS);

    info.pComment = "changed";
    info.pPortName = "NOWHERE:";
    // An unknown port rejects the record. The corrected record is then written through the same
    // handle.
    EXPECT_EQ(sp::SetPrinter(admin, &info, 0), ERROR_UNKNOWN_PORT);
    info.pPortName = "FILE:";
    info.pPrinterName = "Renamed";
    ASSERT_EQ(sp::SetPrinter(admin, &info, 0), ERROR_SUCCESS);
    sp::PRINTER_INFO_2 read;
    // The handle opened as "Office" still reaches the printer after the rename, so a rename must
    // not leave open handles pointing at the old name.
    ASSERT_EQ(sp::GetPrinter(admin, read), ERROR_SUCCESS);
    EXPECT_EQ(read.pPrinterName, "Renamed");
    EXPECT_EQ(read.pComment, "changed");
    EXPECT_EQ(read.pPortName, "FILE:");
    // The record written above still carried PRINTER_STATUS_PAUSED from the earlier read, yet the
    // status is 0. Pausing is therefore controlled by the commands and not by the Status field of
    // a written record.
    EXPECT_EQ(read.Status, 0u);
    std::string def;
    EXPECT_EQ(sp::GetDefaultPrinter(def), ERROR_SUCCESS);
    // "Office" became the default as the first printer added, and the default has to follow it to
    // its new name.
    EXPECT_EQ(def, "Renamed");
    sp::ClosePrinter(admin);
}

// Deletion needs a handle opened with administer access, just as SetPrinter does.
TEST_F(SpoolerTest, DeletingAPrinter) {
    AddDriver();
    AddPrinter("First");
    AddPrinter("Second");
    sp::PrinterHandle user = Open("First");
    EXPECT_EQ(sp::DeletePrinter(user), ERROR_ACCESS_DENIED);
    sp::PrinterHandle admin = Open("First", sp::PRINTER_ALL_ACCESS);
    EXPECT_EQ(sp::DeletePrinter(admin), ERROR_SUCCESS);
    sp::PRINTER_INFO_2 info;
    // Handles outlive the printer they were opened on. The answer is then
    // ERROR_INVALID_PRINTER_NAME and not ERROR_INVALID_HANDLE, and both handles still have to be
    // closed.
    EXPECT_EQ(sp::GetPrinter(user, info), ERROR_INVALID_PRINTER_NAME);
    EXPECT_EQ(sp::DeletePrinter(admin), ERROR_INVALID_PRINTER_NAME);
    sp::ClosePrinter(user);
    sp::ClosePrinter(admin);
    // The default printer moves on to one that is left.
    std::string def;
    ASSERT_EQ(sp::GetDefaultPrinter(def), ERROR_SUCCESS);
    EXPECT_EQ(def, "Second");
    sp::PrinterHandle handle = nullptr;
    EXPECT_EQ(sp::OpenPrinter("First", &handle), ERROR_INVALID_PRINTER_NAME);
}

// The seed the spooler's first use writes goes again once nothing uses it (what a run that took all
// it added back leaves), never while a driver or a printer is there; the machine's registry is then
// empty and goes too.
TEST_F(SpoolerTest, TheSeedGoesOnlyWhenItServesNothing) {
    std::vector<sp::PORT_INFO_2> ports;
    // Listing the ports counts as first use and writes the seed, so there is something to remove
    // later.
    ASSERT_EQ(sp::EnumPorts(ports), ERROR_SUCCESS);
    ASSERT_FALSE(ports.empty()) << "nothing was seeded";
    AddDriver();
    AddPrinter("Office");
    EXPECT_FALSE(sp::RemoveUnusedSeed()) << "with a printer";
    sp::PrinterHandle admin = Open("Office", sp::PRINTER_ALL_ACCESS);
    // The printer has to go before the driver, because a driver in use cannot be deleted. Between
    // the two steps the driver alone must be enough to keep the seed.
    ASSERT_EQ(sp::DeletePrinter(admin), ERROR_SUCCESS);
    sp::ClosePrinter(admin);
    EXPECT_FALSE(sp::RemoveUnusedSeed()) << "with a driver";
    ASSERT_EQ(sp::DeletePrinterDriverEx("", "Driver A", sp::DPD_DELETE_ALL_FILES), ERROR_SUCCESS);
    EXPECT_TRUE(sp::RemoveUnusedSeed());
    // The registry file can go only after the seed has been removed, since it is deleted just when
    // nothing is left in it.
    EXPECT_TRUE(platform::RemoveRegistryWhenEmpty(platform::RegHive::LocalMachine));
    EXPECT_FALSE(fs::exists(platform::storage_paths::MachineRegistryFile()));
    // Used again, it is seeded again.
    ASSERT_EQ(sp::EnumPorts(ports), ERROR_SUCCESS);
    EXPECT_FALSE(ports.empty());
}

TEST_F(SpoolerTest, TheDefaultPrinterBelongsToTheUser) {
    std::string name;
    // Without any printer there is no default, which is reported as ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(sp::GetDefaultPrinter(name), ERROR_FILE_NOT_FOUND);
    AddDriver();
    AddPrinter("First");
    AddPrinter("Second");
    ASSERT_EQ(sp::GetDefaultPrinter(name), ERROR_SUCCESS);
    EXPECT_EQ(name, "First");  // the first printer became the default
    // The name is matched without regard to case, and the printer's own spelling is what gets
    // stored: "second" reads back as "Second".
    EXPECT_EQ(sp::SetDefaultPrinter("second"), ERROR_SUCCESS);
    ASSERT_EQ(sp::GetDefaultPrinter(name), ERROR_SUCCESS);
    EXPECT_EQ(name, "Second");
    EXPECT_EQ(sp::SetDefaultPrinter("Missing"), ERROR_INVALID_PRINTER_NAME);
    // An empty name asks the spooler to choose. The default moves from "Second" back to "First",
    // so the current default is not simply kept.
    EXPECT_EQ(sp::SetDefaultPrinter(""), ERROR_SUCCESS);
    ASSERT_EQ(sp::GetDefaultPrinter(name), ERROR_SUCCESS);
    EXPECT_EQ(name, "First");
    platform::RegKey key;
    std::string device;
    ASSERT_EQ(platform::RegKey::Open(platform::RegHive::CurrentUser,
                                     "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", key),
              ERROR_SUCCESS);
    ASSERT_EQ(key.GetString("Device", device), ERROR_SUCCESS);
    // Programs that read the registry directly expect the device string in the form name,
    // "winspool", port. It is kept under the current user, so each user has their own default.
    EXPECT_EQ(device, "First,winspool,LPT1:");
}

TEST_F(SpoolerTest, DriversAndTheirFolder) {
    std::string folder;
    EXPECT_EQ(sp::GetPrinterDriverDirectory("Windows IA64", folder), sp::ERROR_INVALID_ENVIRONMENT);
    ASSERT_EQ(sp::GetPrinterDriverDirectory(sp::kEnvironment, folder), ERROR_SUCCESS);
    EXPECT_EQ(fs::path(folder), platform::storage_paths::MachineFolder() / "spool" / "drivers");
    // Asking for the folder is enough to have it exist, even before a driver is installed.
    EXPECT_TRUE(fs::is_directory(folder));

    // One valid driver is the base for three broken copies, each with a single fault: a source
    // file that does not exist, a required path that is empty, and a foreign environment.
    sp::DRIVER_INFO_3 driver = MakeDriver("Driver A");
    sp::DRIVER_INFO_3 missing = driver;
    missing.pDataFile = (platform::folders::TempPath() / "nowhere.pcd").string();
    EXPECT_EQ(sp::AddPrinterDriverEx(missing, sp::APD_COPY_ALL_FILES), ERROR_FILE_NOT_FOUND);
    sp::DRIVER_INFO_3 incomplete = driver;
    incomplete.pConfigFile.clear();
    EXPECT_EQ(sp::AddPrinterDriverEx(incomplete, sp::APD_COPY_ALL_FILES), ERROR_INVALID_PARAMETER);
    sp::DRIVER_INFO_3 foreign = driver;
    foreign.pEnvironment = "Windows x64 ARM";
    EXPECT_EQ(sp::AddPrinterDriverEx(foreign, sp::APD_COPY_ALL_FILES), sp::ERROR_INVALID_ENVIRONMENT);

    ASSERT_EQ(sp::AddPrinterDriverEx(driver, sp::APD_COPY_ALL_FILES), ERROR_SUCCESS);
    for (const char* file : {"gfx.so", "data.pcd", "ui.so", "help.hlp", "extra.bin"}) {
        EXPECT_TRUE(fs::exists(fs::path(folder) / file)) << file;
    }
    // Adding the same driver again is refused under APD_STRICT_UPGRADE but accepted without it, so
    // the outcome of a repeated installation depends on the flag.
    EXPECT_EQ(sp::AddPrinterDriverEx(driver, sp::APD_COPY_ALL_FILES | sp::APD_STRICT_UPGRADE),
              ERROR_PRINTER_DRIVER_ALREADY_INSTALLED);
    EXPECT_EQ(sp::AddPrinterDriverEx(driver, sp::APD_COPY_ALL_FILES), ERROR_SUCCESS);  // an upgrade

    std::vector<sp::DRIVER_INFO_3> drivers;
    ASSERT_EQ(sp::EnumPrinterDrivers("", drivers), ERROR_SUCCESS);
    // Still one driver after two successful additions: the second replaced the entry rather than
    // adding another. The empty environment in the call above stands for the emulated one.
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_EQ(drivers[0].pName, "Driver A");
    // The recorded path points to the installed copy, not to the source folder the installer
    // supplied.
    EXPECT_EQ(fs::path(drivers[0].pDriverPath), fs::path(folder) / "gfx.so");
    EXPECT_EQ(drivers[0].pDependentFiles, std::vector<std::string>{"extra.bin"});
    EXPECT_EQ(drivers[0].pDefaultDataType, "NT EMF 1.008");

    AddPrinter("Office");
    sp::PrinterHandle handle = Open("Office");
    sp::DRIVER_INFO_3 used;
    ASSERT_EQ(sp::GetPrinterDriver(handle, "", used), ERROR_SUCCESS);
    EXPECT_EQ(used.pName, "Driver A");
    EXPECT_EQ(sp::DeletePrinterDriverEx("", "Driver A", sp::DPD_DELETE_ALL_FILES),
              ERROR_PRINTER_DRIVER_IN_USE);
    sp::ClosePrinter(handle);
    // The first handle was opened with access 0 and could not delete the printer, so it is opened
    // again with full access.
    handle = Open("Office", sp::PRINTER_ALL_ACCESS);
    ASSERT_EQ(sp::DeletePrinter(handle), ERROR_SUCCESS);
    sp::ClosePrinter(handle);
    EXPECT_EQ(sp::DeletePrinterDriverEx("", "Driver A", sp::DPD_DELETE_ALL_FILES), ERROR_SUCCESS);
    // DPD_DELETE_ALL_FILES removes the copied files along with the registration.
    EXPECT_FALSE(fs::exists(fs::path(folder) / "gfx.so"));
    EXPECT_EQ(sp::DeletePrinterDriverEx("", "Driver A", 0), ERROR_UNKNOWN_PRINTER_DRIVER);
}

// A monitor can be added only when its library is present, cannot be deleted while a printer uses
// one of its ports, and takes its ports along when it goes.
TEST_F(SpoolerTest, MonitorsNeedTheirLibraryAndGoWithTheirPorts) {
    std::vector<sp::MONITOR_INFO_2> monitors;
    ASSERT_EQ(sp::EnumMonitors(monitors), ERROR_SUCCESS);
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].pName, sp::kLocalMonitor);

    const sp::MONITOR_INFO_2 monitor{"Test Port Monitor", sp::kEnvironment, "testmon.so"};
    EXPECT_EQ(sp::AddMonitor(monitor), ERROR_MOD_NOT_FOUND);
    InstallMonitorDll("testmon.so");
    ASSERT_EQ(sp::AddMonitor(monitor), ERROR_SUCCESS);
    EXPECT_EQ(sp::AddMonitor(monitor), ERROR_PRINT_MONITOR_ALREADY_INSTALLED);
    ASSERT_EQ(sp::EnumMonitors(monitors), ERROR_SUCCESS);
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[1].pDLLName, "testmon.so");

    // Adding a port needs administer access on the monitor's handle. Access 0 would open the
    // handle but AddPort would then be denied.
    sp::PrinterHandle xcv = Open(",XcvMonitor Test Port Monitor", sp::SERVER_ACCESS_ADMINISTER);
    DWORD status = 0;
    ASSERT_EQ(Xcv(xcv, "AddPort", u"TEST:", &status), ERROR_SUCCESS);
    EXPECT_EQ(status, ERROR_SUCCESS);
    sp::ClosePrinter(xcv);
    AddDriver();
    AddPrinter("Office", "TEST:");
    EXPECT_EQ(sp::DeleteMonitor("", "Test Port Monitor"), ERROR_PRINT_MONITOR_IN_USE);
    sp::PrinterHandle printer = Open("Office", sp::PRINTER_ALL_ACCESS);
    ASSERT_EQ(sp::DeletePrinter(printer), ERROR_SUCCESS);
    sp::ClosePrinter(printer);
    EXPECT_EQ(sp::DeleteMonitor("", "Test Port Monitor"), ERROR_SUCCESS);
    EXPECT_EQ(sp::DeleteMonitor("", "Test Port Monitor"), ERROR_UNKNOWN_PRINT_MONITOR);
    std::vector<sp::PORT_INFO_2> ports;
    ASSERT_EQ(sp::EnumPorts(ports), ERROR_SUCCESS);
    // The port was not deleted separately, so its absence shows that deleting the monitor removed
    // it.
    for (const auto& port : ports) {
        EXPECT_NE(port.pPortName, "TEST:");
    }
}

TEST_F(SpoolerTest, PortsThroughXcvData) {
    std::vector<sp::PORT_INFO_2> ports;
    ASSERT_EQ(sp::EnumPorts(ports), ERROR_SUCCESS);
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].pPortName, "LPT1:");
    EXPECT_EQ(ports[0].pMonitorName, sp::kLocalMonitor);

    sp::PrinterHandle user = Open(",XcvMonitor Local Port");
    DWORD status = 0;
    // Missing access is reported by the return value, before the command has an outcome. Failures
    // of the command itself, such as a duplicate port, arrive in status while the call returns
    // ERROR_SUCCESS.
    EXPECT_EQ(Xcv(user, "AddPort", u"PDF:", &status), ERROR_ACCESS_DENIED);
    sp::ClosePrinter(user);

    sp::PrinterHandle xcv = Open(",XcvMonitor Local Port", sp::SERVER_ACCESS_ADMINISTER);
    // The accented letter checks that the UTF-16 name survives conversion and storage, since the
    // later calls must find the same port again.
    ASSERT_EQ(Xcv(xcv, "AddPort", u"PDF \u00e9:", &status), ERROR_SUCCESS);
    EXPECT_EQ(status, ERROR_SUCCESS);
    ASSERT_EQ(Xcv(xcv, "AddPort", u"PDF \u00e9:", &status), ERROR_SUCCESS);
    EXPECT_EQ(status, ERROR_ALREADY_EXISTS);

    DWORD exists = 0;
    DWORD needed = 0;
    const std::u16string name = u"PDF \u00e9:";
    // Called directly because this command returns data, for which the Xcv helper has no buffer.
    // The name has 6 units, so with its terminator 14 bytes go in and one DWORD comes back.
    ASSERT_EQ(sp::XcvData(xcv, "PortExists", name.c_str(), static_cast<DWORD>((name.size() + 1) * 2), &exists,
                          sizeof exists, &needed, &status),
              ERROR_SUCCESS);
    EXPECT_EQ(status, ERROR_SUCCESS);
    EXPECT_EQ(exists, 1u);
    EXPECT_EQ(needed, sizeof(DWORD));

    AddDriver();
    AddPrinter("Office", "LPT1:");
    ASSERT_EQ(Xcv(xcv, "DeletePort", u"LPT1:", &status), ERROR_SUCCESS);
    // A port that a printer is using cannot be deleted; the refusal comes through status.
    EXPECT_EQ(status, sp::ERROR_BUSY);
    ASSERT_EQ(Xcv(xcv, "DeletePort", u"PDF \u00e9:", &status), ERROR_SUCCESS);
    EXPECT_EQ(status, ERROR_SUCCESS);
    ASSERT_EQ(Xcv(xcv, "DeletePort", u"PDF \u00e9:", &status), ERROR_SUCCESS);
    EXPECT_EQ(status, ERROR_UNKNOWN_PORT);
    // Pins a port deleted through the monitor that does not own it: "Local Port" deleted the
    // product monitor's port and answered success.
    InstallMonitorDll("othermon.so");
    ASSERT_EQ(sp::AddMonitor({"Other Monitor", sp::kEnvironment, "othermon.so"}), ERROR_SUCCESS);
    sp::PrinterHandle other = Open(",XcvMonitor Other Monitor", sp::SERVER_ACCESS_ADMINISTER);
    ASSERT_EQ(Xcv(other, "AddPort", u"OTHER:", &status), ERROR_SUCCESS);
    ASSERT_EQ(status, ERROR_SUCCESS);
    ASSERT_EQ(Xcv(xcv, "DeletePort", u"OTHER:", &status), ERROR_SUCCESS);
    EXPECT_EQ(status, ERROR_UNKNOWN_PORT);
    // The owning monitor can delete the port, and the lower-case spelling is accepted.
    ASSERT_EQ(Xcv(other, "DeletePort", u"other:", &status), ERROR_SUCCESS);
    EXPECT_EQ(status, ERROR_SUCCESS);
    sp::ClosePrinter(other);
    ASSERT_EQ(Xcv(xcv, "MonitorUI", u"", &status), ERROR_SUCCESS);
    // An unsupported command is reported in status too, so the call itself still succeeds.
    EXPECT_EQ(status, ERROR_NOT_SUPPORTED);
    sp::ClosePrinter(xcv);

    sp::PrinterHandle printer = Open("Office");
    // An ordinary printer handle does not accept Xcv commands, whatever its access.
    EXPECT_EQ(Xcv(printer, "AddPort", u"X:", &status), ERROR_INVALID_HANDLE);
    sp::ClosePrinter(printer);
}

// The position of a built-in form is its Win32 paper size number minus one: A4 is paper size 9 and
// stands at index 8, A6 is 70 and stands at index 69. Inserting or sorting forms would break that
// relation.
TEST_F(SpoolerTest, BuiltInFormsComeInPaperSizeOrder) {
    sp::PrinterHandle server = Open("");
    std::vector<sp::FORM_INFO_1> forms;
    ASSERT_EQ(sp::EnumForms(server, forms), ERROR_SUCCESS);
    ASSERT_EQ(forms.size(), 118u);
    EXPECT_EQ(forms[0].pName, "Letter");
    // Form sizes are in thousandths of a millimetre: 215900 is 215.9 mm, the 8.5 inches of Letter.
    EXPECT_EQ(forms[0].Size.cx, 215900);
    EXPECT_EQ(forms[0].Size.cy, 279400);
    EXPECT_EQ(forms[4].pName, "Legal");
    EXPECT_EQ(forms[7].pName, "A3");
    EXPECT_EQ(forms[8].pName, "A4");
    EXPECT_EQ(forms[8].Size.cx, 210000);
    EXPECT_EQ(forms[8].Size.cy, 297000);
    EXPECT_EQ(forms[10].pName, "A5");
    EXPECT_EQ(forms[69].pName, "A6");
    for (const auto& form : forms) {
        EXPECT_EQ(form.Flags, sp::FORM_BUILTIN);
        EXPECT_EQ(form.ImageableArea.right, form.Size.cx);
    }
    sp::FORM_INFO_1 a4;
    ASSERT_EQ(sp::GetForm(server, "a4", a4), ERROR_SUCCESS);
    EXPECT_EQ(a4.pName, "A4");
    // Built-in forms are read-only: neither deleting nor changing them is allowed, even when the
    // record passed in is unchanged.
    EXPECT_EQ(sp::DeleteForm(server, "A4"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(sp::SetForm(server, "A4", a4), ERROR_INVALID_PARAMETER);
    sp::ClosePrinter(server);
    EXPECT_EQ(sp::EnumForms(nullptr, forms), ERROR_INVALID_HANDLE);
}

TEST_F(SpoolerTest, UserForms) {
    sp::PrinterHandle server = Open("");
    sp::FORM_INFO_1 form;
    form.pName = "Card";
    // A card of 100 by 150 mm. The printable area covers it exactly, so one unit more, as in the
    // "area outside" case, already lies off the sheet.
    form.Size = {100000, 150000};
    form.ImageableArea = {0, 0, 100000, 150000};
    struct Case {
        const char* what;
        sp::FORM_INFO_1 form;
        DWORD error;
    };
    auto with = [&](auto change) {
        sp::FORM_INFO_1 f = form;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"built-in flag", with([](auto& f) { f.Flags = sp::FORM_BUILTIN; }), ERROR_INVALID_PARAMETER},
        {"no name", with([](auto& f) { f.pName = ""; }), ERROR_INVALID_FORM_NAME},
        {"zero width", with([](auto& f) { f.Size.cx = 0; }), ERROR_INVALID_FORM_SIZE},
        {"area outside", with([](auto& f) { f.ImageableArea.right = 100001; }), ERROR_INVALID_FORM_SIZE},
        {"built-in name", with([](auto& f) { f.pName = "letter"; }), ERROR_FILE_EXISTS},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sp::AddForm(server, c.form), c.error) << c.what;
    }
    ASSERT_EQ(sp::AddForm(server, form), ERROR_SUCCESS);
    EXPECT_EQ(sp::AddForm(server, with([](auto& f) { f.pName = "CARD"; })), ERROR_FILE_EXISTS);

    // Forms are one list for the whole machine: a printer handle sees the same.
    AddDriver();
    AddPrinter("Office");
    sp::PrinterHandle printer = Open("Office");
    std::vector<sp::FORM_INFO_1> forms;
    ASSERT_EQ(sp::EnumForms(printer, forms), ERROR_SUCCESS);
    // The 118 built-in forms plus the new one, which is appended so that the built-in positions
    // stay as they are.
    ASSERT_EQ(forms.size(), 119u);
    EXPECT_EQ(forms.back().pName, "Card");
    EXPECT_EQ(forms.back().Flags, sp::FORM_USER);

    // Only the sheet grows; the printable area stays 100000 wide and still fits within 120000.
    sp::FORM_INFO_1 bigger = with([](auto& f) { f.Size = {120000, 150000}; });
    ASSERT_EQ(sp::SetForm(printer, "card", bigger), ERROR_SUCCESS);
    sp::FORM_INFO_1 read;
    ASSERT_EQ(sp::GetForm(printer, "Card", read), ERROR_SUCCESS);
    EXPECT_EQ(read.Size.cx, 120000);
    EXPECT_EQ(sp::GetForm(printer, "None", read), ERROR_INVALID_FORM_NAME);
    EXPECT_EQ(sp::SetForm(printer, "None", bigger), ERROR_INVALID_FORM_NAME);
    EXPECT_EQ(sp::DeleteForm(printer, "Card"), ERROR_SUCCESS);
    EXPECT_EQ(sp::DeleteForm(printer, "Card"), ERROR_INVALID_FORM_NAME);
    sp::ClosePrinter(printer);
    sp::ClosePrinter(server);
}

// Metrics are read by printer name but written through a handle, which needs administer access.
TEST_F(SpoolerTest, DeviceMetrics) {
    sp::DEVICE_CAPS caps;
    EXPECT_EQ(sp::GetPrinterDeviceCaps("Office", caps), ERROR_INVALID_PRINTER_NAME);
    AddDriver();
    AddPrinter("Office");
    ASSERT_EQ(sp::GetPrinterDeviceCaps("Office", caps), ERROR_SUCCESS);
    EXPECT_EQ(caps.logPixelsX, 600);
    // The default page is 8.5 inches wide: 5100 dots at 600 dots per inch.
    EXPECT_EQ(caps.physicalWidth, 5100);
    sp::PrinterHandle user = Open("Office");
    EXPECT_EQ(sp::SetPrinterDeviceCaps(user, {300, 300, 200, 280, 2550, 3300, 50, 50, 2450, 3200}),
              ERROR_ACCESS_DENIED);
    sp::ClosePrinter(user);
    sp::PrinterHandle admin = Open("Office", sp::PRINTER_ALL_ACCESS);
    // The new values describe the same Letter sheet at 300 dots per inch: 2550 is 8.5 times 300
    // and 3300 is 11 times 300. Margins of 50 dots on both sides leave 2450 by 3200.
    ASSERT_EQ(sp::SetPrinterDeviceCaps(admin, {300, 300, 200, 280, 2550, 3300, 50, 50, 2450, 3200}),
              ERROR_SUCCESS);
    sp::ClosePrinter(admin);
    ASSERT_EQ(sp::GetPrinterDeviceCaps("office", caps), ERROR_SUCCESS);
    EXPECT_EQ(caps.logPixelsX, 300);
    EXPECT_EQ(caps.physicalOffsetX, 50);
}

TEST_F(SpoolerTest, ARestartInvalidatesHandlesAndWaitsABoundedTime) {
    AddDriver();
    AddPrinter("Office");
    sp::PrinterHandle handle = Open("Office");
    ASSERT_EQ(sp::RestartSpooler(1000), ERROR_SUCCESS);
    sp::PRINTER_INFO_2 info;
    // After a restart the old handle is unknown, so every call with it, closing included, gives
    // ERROR_INVALID_HANDLE. Callers have to open the printer again.
    EXPECT_EQ(sp::GetPrinter(handle, info), ERROR_INVALID_HANDLE);
    EXPECT_EQ(sp::ClosePrinter(handle), ERROR_INVALID_HANDLE);
    handle = Open("Office");  // the printers are still there
    sp::ClosePrinter(handle);

    // A call that does not finish in time makes the restart give up: it comes back while the
    // call still holds the spooler.
    std::timed_mutex& lock = sp::detail::Lock();
    lock.lock();
    EXPECT_EQ(sp::RestartSpooler(50), ERROR_TIMEOUT);
    lock.unlock();
}

}  // namespace
