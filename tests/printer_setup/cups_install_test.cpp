// The printer set-up against a CUPS server of the test's own: the printer becomes a CUPS queue
// that prints to PDF, and its removal leaves CUPS as it was.
#include "platform/storage/storage_paths.h"
#include "printer_setup/hollin_internal.h"
#include "tests/printer_setup/hollin_test_support.h"
#include "tests/support/private_cupsd.h"

#include <cstdio>
#include <regex>

namespace hollin::test {
namespace {

using penvale::test::Output;
using penvale::test::PrivateCupsd;
using penvale::test::RunProgram;
using penvale::test::WaitUntil;

class CupsInstallTest : public HollinTest {
protected:
    void SetUp() override {
        HollinTest::SetUp();
        cupsd_.emplace(scope_.Root() / "cups");
        if (!cupsd_->Why().empty()) {
            GTEST_SKIP() << "no private CUPS server: " << cupsd_->Why();
        }
        // Another printer, the default before the product's printer comes.
        ASSERT_EQ(Run({"lpadmin", "-p", "Office", "-E", "-v", "socket://127.0.0.1:9"}).code, 0);
        ASSERT_EQ(Run({"lpadmin", "-d", "Office"}).code, 0);
    }
    void TearDown() override {
        cupsd_.reset();
        unsetenv("CUPS_SERVERBIN");
    }

    static Output Run(const std::vector<std::string>& args) { return RunProgram(args); }
    // What lpstat says of the printers and the default, without the times it adds.
    static std::string CupsState() {
        const std::string text = Run({"lpstat", "-p", "-d"}).text;
        return std::regex_replace(text, std::regex(" since .*"), "");
    }
    static std::string DefaultDestination() { return Run({"lpstat", "-d"}).text; }
    static bool Lists(const std::string& printer) {
        return Run({"lpstat", "-p"}).text.find("printer " + printer + " ") != std::string::npos;
    }

    // The queue is shared by every user of the machine: only the removal of its last owner
    // deletes it. An installation's sessions carry its product code and scope, as the package
    // hands them over.
    struct Installation {
        platform::msi::Session install;
        platform::msi::Session remove;
    };
    void Prepare(Installation& installation, const std::string& product, bool allUsers) const {
        const std::string scope = allUsers ? "(1)" : "(0)";
        for (platform::msi::Session* session : {&installation.install, &installation.remove}) {
            session->SetProperty("ProductCode", product);
        }
        installation.install.SetProperty("CustomActionData", scope + medium_.string() + "/");
        installation.remove.SetProperty("CustomActionData", scope);
    }
    using HollinTest::Install;
    using HollinTest::Remove;
    static UINT Install(Installation& i) { return Lib().InstallPrinterDrv(&i.install); }
    static UINT Remove(Installation& i) { return Lib().UnInstallPrinterDrv(&i.remove); }
    // The owners the queue records (its option velbrook-printer-owners: the lines, in hex).
    static std::vector<std::string> Owners() {
        const std::string options = Run({"lpoptions", "-p", "Penvale"}).text;
        std::smatch match;
        std::vector<std::string> owners;
        if (!std::regex_search(options, match, std::regex("(^| )velbrook-printer-owners=([0-9a-f]*)"))) {
            return owners;
        }
        const std::string hex = match[2];
        std::string text;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
            text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        }
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            owners.push_back(text.substr(start, end - start));
        }
        return owners;
    }
    static std::string Hex(const std::string& text) {
        std::string hex;
        char digits[3];
        for (const unsigned char c : text) {
            std::snprintf(digits, sizeof digits, "%02x", c);
            hex += digits;
        }
        return hex;
    }
    static std::string Machine() {
        return platform::storage_paths::MachineFolder().lexically_normal().string();
    }
    static std::string Uid() { return std::to_string(getuid()); }

    std::optional<PrivateCupsd> cupsd_;
};

TEST_F(CupsInstallTest, InstallsAQueueThatPrintsToPdfAndRemovesIt) {
    EXPECT_EQ(Install(), ERROR_SUCCESS);
    ASSERT_TRUE(Lists("Penvale")) << CupsState() << Log();
    const std::string spooler = "\r\nSpooler: CUPS at " + std::string(std::getenv("CUPS_SERVER")) + ".";
    EXPECT_TRUE(InOrder(Log(), {spooler,
                                "\r\nPrinterSetup: CUPS keeps no driver files, port monitor or port: the INF "
                                "file, the file copies, the print monitor and the port are skipped.",
                                "\r\nPenvale was succesfully installed."}));
    // Its description and make and model come from the printer environment.
    const std::string details = Run({"lpstat", "-l", "-p", "Penvale"}).text;
    EXPECT_NE(details.find("Description: Penvale"), std::string::npos) << details;
    const std::string options = Run({"lpoptions", "-p", "Penvale"}).text;
    EXPECT_TRUE(std::regex_search(options, std::regex("(^| )printer-make-and-model=Penvale( |$)")))
        << options;
    EXPECT_NE(Run({"lpstat", "-v", "Penvale"}).text.find("cups-pdf:/"), std::string::npos);
    EXPECT_EQ(UserString(kProductKey, "PrevDefPrinter"), "Office");
    EXPECT_EQ(DefaultDestination(), "system default destination: Office\n");
    // Nothing of the emulated spooler is made.
    EXPECT_FALSE(HasMonitor(kMonitorName));
    EXPECT_FALSE(fs::exists(DriverFolder() / kDriverFiles.front()));

    // Any program prints to it: each job is a PDF in the back end's folder.
    const fs::path text = scope_.Root() / "some.txt";
    WriteFile(text, "A line for the virtual printer.\n");
    ASSERT_EQ(Run({"lp", "-d", "Penvale", text.string()}).code, 0);
    fs::path pdf;
    EXPECT_TRUE(WaitUntil([&] {
        for (const auto& entry : fs::directory_iterator(cupsd_->OutputFolder())) {
            if (entry.path().extension() == ".pdf" && Run({"pdfinfo", entry.path().string()}).code == 0) {
                pdf = entry.path();
                return true;
            }
        }
        return false;
    })) << ReadFile(scope_.Root() / "cups/log/error_log");
    EXPECT_NE(Run({"pdfinfo", pdf.string()}).text.find("Pages:"), std::string::npos);

    // Made the default, its removal gives the default back.
    ASSERT_EQ(Run({"lpadmin", "-d", "Penvale"}).code, 0);
    EXPECT_EQ(Remove(), ERROR_SUCCESS);
    EXPECT_FALSE(Lists("Penvale")) << CupsState();
    EXPECT_TRUE(Lists("Office"));
    EXPECT_EQ(DefaultDestination(), "system default destination: Office\n");
    EXPECT_EQ(UserDword(kProductKey, "DefaultFlag"), 1u);
    EXPECT_TRUE(
        InOrder(Log(), {"Start Printer Uninstallation", spooler,
                        "\r\nPrinterSetDown: CUPS keeps no printer driver, port or port monitor: skipped."}));
}

TEST_F(CupsInstallTest, InstallingAndRemovingTwiceLeavesCupsAsItWas) {
    const std::string before = CupsState();
    EXPECT_EQ(Install(), ERROR_SUCCESS);
    EXPECT_EQ(Install(), ERROR_SUCCESS);
    // The second finds it there and says so: no failure.
    EXPECT_TRUE(InOrder(
        Log(), {"succesfully installed.", "Penvale is installed already: it is kept as it is and used."}));
    EXPECT_EQ(Log().find("Failure when installing"), std::string::npos) << Log();
    EXPECT_TRUE(Lists("Penvale"));
    EXPECT_EQ(Remove(), ERROR_SUCCESS);
    EXPECT_EQ(Remove(), ERROR_SUCCESS);
    EXPECT_EQ(CupsState(), before);
    EXPECT_FALSE(UserDword(kProductKey, "DefaultFlag").has_value())
        << "never the default: nothing to remember";
}

TEST_F(CupsInstallTest, AMissingPdfBackEndFailsNamingItsPackage) {
    const fs::path emptyServerBin = scope_.Root() / "no-backends";
    fs::create_directories(emptyServerBin / "backend");
    setenv("CUPS_SERVERBIN", emptyServerBin.c_str(), 1);
    const std::string before = CupsState();
    EXPECT_EQ(Install(), ERROR_SUCCESS);
    EXPECT_TRUE(
        InOrder(Log(), {"AddMyPrinterDriver: The PDF back end of CUPS is missing: install the package "
                        "printer-driver-cups-pdf.",
                        "Failure when installing Penvale."}));
    EXPECT_EQ(CupsState(), before);
}

TEST_F(CupsInstallTest, TheQueueFormsAreItsMedia) {
    ASSERT_EQ(Install(), ERROR_SUCCESS);
    sp::PrinterHandle handle = nullptr;
    ASSERT_EQ(sp::OpenPrinter("Penvale", &handle), ERROR_SUCCESS);
    std::vector<sp::FORM_INFO_1> forms;
    EXPECT_EQ(sp::EnumForms(handle, forms), ERROR_SUCCESS);
    sp::FORM_INFO_1 a4;
    EXPECT_EQ(sp::GetForm(handle, "A4", a4), ERROR_SUCCESS);
    sp::ClosePrinter(handle);
    EXPECT_EQ(a4.Flags, sp::FORM_PRINTER);
    // The back end's PPD gives A4 in whole points: within half a millimetre.
    EXPECT_NEAR(a4.Size.cx, 210000, 500);
    EXPECT_NEAR(a4.Size.cy, 297000, 500);
    ASSERT_FALSE(forms.empty());
    EXPECT_LT(forms.size(), 118u) << "the queue's papers, not the built-in list";
    EXPECT_TRUE(
        std::all_of(forms.begin(), forms.end(), [](const auto& f) { return f.Flags == sp::FORM_PRINTER; }));

    // Margins taken from it are those of its default paper, as for any printer of the list.
    sp::DEVICE_CAPS caps;
    ASSERT_EQ(sp::GetPrinterDeviceCaps("Penvale", caps), ERROR_SUCCESS);
    EXPECT_EQ(caps.logPixelsX, 600);
    // CUPS picks the default paper by the server's locale: one of the queue's forms.
    const auto dots = [](LONG thousandthsMm) { return static_cast<LONG>(thousandthsMm * 600LL / 25400); };
    EXPECT_TRUE(std::any_of(forms.begin(), forms.end(),
                            [&](const auto& f) {
                                return std::abs(dots(f.Size.cx) - caps.physicalWidth) <= 1 &&
                                       std::abs(dots(f.Size.cy) - caps.physicalHeight) <= 1;
                            }))
        << caps.physicalWidth << "x" << caps.physicalHeight;
}

TEST_F(CupsInstallTest, TwoInstallationsShareTheQueueAndTheLastRemovalDeletesIt) {
    Installation perUser;
    Installation everyone;
    Prepare(perUser, "{11111111-2222-3333-4444-555555555555}", false);
    Prepare(everyone, "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}", true);
    const std::string before = CupsState();

    EXPECT_EQ(Install(perUser), ERROR_SUCCESS);
    EXPECT_TRUE(Lists("Penvale")) << CupsState() << Log();
    EXPECT_EQ(Install(everyone), ERROR_SUCCESS);
    EXPECT_EQ(Owners(), (std::vector<std::string>{
                            "{11111111-2222-3333-4444-555555555555};per-user;" + Uid() + ";" + Machine(),
                            "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE};all-users;" + Uid() + ";" + Machine()}));

    EXPECT_EQ(Remove(perUser), ERROR_SUCCESS);
    EXPECT_TRUE(Lists("Penvale")) << "the other installation still uses it\n" << Log();
    EXPECT_EQ(Remove(perUser), ERROR_SUCCESS);
    EXPECT_TRUE(Lists("Penvale")) << "a second removal of the same installation owns nothing";
    EXPECT_EQ(Remove(everyone), ERROR_SUCCESS);
    EXPECT_FALSE(Lists("Penvale")) << Log();
    EXPECT_EQ(CupsState(), before);
    EXPECT_TRUE(Owners().empty());
}

TEST_F(CupsInstallTest, ARemovalThatDidNotAddTheQueueLeavesIt) {
    // A queue of that name that no installation added.
    ASSERT_EQ(Run({"lpadmin", "-p", "Penvale", "-E", "-v", "socket://127.0.0.1:9"}).code, 0);
    Installation stranger;
    Prepare(stranger, "{11111111-2222-3333-4444-555555555555}", false);
    const std::string planted = CupsState();

    // Installing over it does not make it this installation's, so its removal has no printer step
    // and writes nothing to the log.
    EXPECT_EQ(Install(stranger), ERROR_SUCCESS);
    const std::string logged = Log();
    EXPECT_EQ(Remove(stranger), ERROR_SUCCESS);
    EXPECT_EQ(CupsState(), planted) << Log();
    EXPECT_EQ(Log(), logged);

    // Nor does a record that names other installations or cannot be read.
    const std::vector<std::string> records = {
        Hex("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE};all-users;0;/elsewhere\n"),
        "garbage",
    };
    for (const auto& record : records) {
        ASSERT_EQ(Run({"lpadmin", "-p", "Penvale", "-o", "velbrook-printer-owners-default=" + record}).code,
                  0);
        const std::string recorded = CupsState();
        EXPECT_EQ(Remove(stranger), ERROR_SUCCESS);
        EXPECT_EQ(CupsState(), recorded) << record << Log();
        EXPECT_NE(Run({"lpoptions", "-p", "Penvale"}).text.find("velbrook-printer-owners=" + record),
                  std::string::npos);
    }
}

// Two installations in two machine folders (two users, or one user's two) share the machine's
// queue: the first removal leaves it to the second, which deletes it. Pins the queue deleted
// under the second installation, whose machine folder held no record of it.
TEST_F(CupsInstallTest, InstallationsInTwoMachineFoldersShareTheQueue) {
    Installation first;
    Installation second;
    Prepare(first, "{6F274144-D431-4E67-BC32-360F1648E999}", true);
    Prepare(second, "{6F274144-D431-4E67-BC32-360F1648E999}", true);
    const std::string before = CupsState();
    const std::string firstMachine = Machine();
    const fs::path secondMachine = scope_.Root() / "second-machine";

    EXPECT_EQ(Install(first), ERROR_SUCCESS);
    setenv("VELBROOK_MACHINE_DIR", secondMachine.c_str(), 1);
    EXPECT_EQ(Install(second), ERROR_SUCCESS);
    EXPECT_EQ(Owners().size(), 2u) << Log();

    setenv("VELBROOK_MACHINE_DIR", firstMachine.c_str(), 1);
    EXPECT_EQ(Remove(first), ERROR_SUCCESS);
    EXPECT_TRUE(Lists("Penvale")) << "the second installation still uses it\n" << Log();
    EXPECT_EQ(Owners(), (std::vector<std::string>{"{6F274144-D431-4E67-BC32-360F1648E999};all-users;" +
                                                  Uid() + ";" + secondMachine.lexically_normal().string()}));
    EXPECT_NE(Log().find("1 other installation(s) still use the queue"), std::string::npos) << Log();

    setenv("VELBROOK_MACHINE_DIR", secondMachine.c_str(), 1);
    EXPECT_EQ(Remove(second), ERROR_SUCCESS);
    EXPECT_FALSE(Lists("Penvale")) << Log();
    EXPECT_EQ(CupsState(), before);
}

}  // namespace
}  // namespace hollin::test
