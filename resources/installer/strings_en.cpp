// English string table of the set-up program (language 1033). Misspellings are part of the texts.
#include "resources/installer/installer_resources.h"

namespace quenby::res {

// A const array at namespace scope has internal linkage in C++. This declaration gives the name
// external linkage, so that another source file can refer to it; without it such a reference would
// fail to link. The size is kLastStringId + 1, that is 176 entries for the indexes 0 to 175, and
// has to agree with the definition below.
extern const char* const kStrings_en[kLastStringId + 1];
// The position alone gives a string its id; the numbers in the comments are not checked. A dropped
// entry, or a missing comma that joins two literals, shifts every later id, and the compiler just
// fills the end with null. Keep the placeholders: %s is filled in order, so 118 needs three
// arguments, while numbered ones may move or repeat, as %1 does in 150. Entry 16 holds literal
// percent signs and must not serve as a printf format. Edge spaces matter where a text is a
// fragment, as in 3 and 51; 144 to 147 are worded to complete 143.
const char* const kStrings_en[kLastStringId + 1] = {
    nullptr,
    /* 1 */ "&Next >",
    /* 2 */ "Product Installation",
    /* 3 */ "Welcome to the installation for ",
    /* 4 */ "Please select an installation type:",
    /* 5 */ "click Next.",
    /* 6 */ "&Cancel",
    /* 7 */ " - Extracting Files",
    /* 8 */
    "Please wait while the Wizard extracts the files needed to install %s on yout computer. This may take a "
    "few moments.",
    /* 9 */ "Extracting ",
    /* 10 */ " File name: ",
    /* 11 */ " - Browse for Folder",
    /* 12 */ "Select Folder:",
    /* 13 */ "\nError occured: ",
    /* 14 */ "The extraction has been aborted.",
    /* 15 */ "Operation canceled.",
    /* 16 */
    "The path cannot be found in the file system. Check the ini file to correct the system "
    "paths(%ProgramFile%, %SystemRoot%, etc.).",
    /* 17 */ "Incorrect system path.",
    /* 18 */ "Could not open file on the disk for writing data from one of CAB file.",
    /* 19 */ "File open error.",
    /* 20 */ "You do not have permission to view this folder.",
    /* 21 */ "Access denied.",
    /* 22 */ "Could not extract the package. Maybe the internal CAB data is corrupt.",
    /* 23 */ "Corrupted data.",
    /* 24 */ "The internal CAB data is corrupt.",
    /* 25 */ "Overwrite Files",
    /* 26 */ "Extraction failed. Internal CAB is not a cabinet file.",
    /* 27 */ "Not CAB file.",
    /* 28 */ "Could not copy file from internal CAB file.",
    /* 29 */ "Copy failed.",
    /* 30 */ "Could not delete FDI content. ",
    /* 31 */ "Canceling",
    /* 32 */
    "Please wait while the Wizard extracts the files needed to install Lumrick on your computer. This may "
    "take a few moments.",
    /* 33 */ "Extracting complete",
    /* 34 */ "The contents of this package are been extracted",
    /* 35 */ "Downloading component %s from Web",
    /* 36 */ "Necessary Components will be downloaded",
    /* 37 */ " - Downloader",
    /* 38 */
    "This wizard step downloads %s and any  shared system components required by %s that may need to be "
    "updated on your system.",
    /* 39 */ "Downloading the %s on your machine.",
    /* 40 */ "Download Total: ",
    /* 41 */ "Download Component: ",
    /* 42 */ " kB",
    /* 43 */
    "The following file already exists on your computer: \n\n%s \n\nTo proceed with installation, %s must "
    "overwrite this file and shared system files that may be out of date.\nDo you want to overwrite all "
    "files that are required for installation?",
    /* 44 */ "&Yes to all",
    /* 45 */
    "There are some files or any shared system components required by installation exist on your computer. "
    "Maybe these are old files. In any cases the installation doesn't processed with old files.",
    /* 46 */ "You have no privileges to install this component: ",
    /* 47 */ "\n Logon as administrator and try again.",
    /* 48 */
    "Your platform is not supported by this product. The minimum platform requirements are:\n - the "
    "download library libcurl (for the components fetched from the Web)\nPlease retry installation should "
    "you decide to upgrade your platform.\n",
    /* 49 */ "Continuation of installation failed. The passed Target Folder is not valid.",
    /* 50 */ "Downloading  complete",
    /* 51 */
    " is already installed on this machine.\nTo continue with the installation the previous version will be "
    "uninstalled.\nWould you like to continue?",
    /* 52 */ " is installed for a different user. Please uninstall it to proceed.",
    /* 53 */ " - skipped. Invalid URL in the INI file.",
    /* 54 */ "Connection Failed.",
    /* 55 */ "%s could not save the following required file:",
    /* 56 */
    "\n\n%s\n\nThis may be due to a connection failure. To solve this problem, you can:\n\n1. Check the "
    "connection, than click Retry below.\n2. Check your firewall settings to ensure that they do not block "
    "the connection, then click Retry.\n\nIf the problem persists, please contact your system administrator.",
    /* 57 */ "Retry",
    /* 58 */ "Error encountered while attempting to uninstall previous version of ",
    /* 59 */ "Uninstall error",
    /* 60 */ "Installing the component: ",
    /* 61 */ "Progress Indicator",
    /* 62 */ "The following components are being unpacked.",
    /* 63 */ "This step installs needed component for the installation of ",
    /* 64 */ "Invalid the INI file. Please check the valid format of this file.",
    /* 65 */ "Error in the INI file",
    /* 66 */
    "Various components on your computer have been updated to support new functionality.\nTo use these "
    "changes you will need to restart your computer.\n\nDo you want to restart now?",
    /* 67 */
    "You must restart the computer to proceed with installation of %s. \nThe installaion will be continued "
    "after restart.",
    /* 68 */ "Installation of %s failed. ",
    /* 69 */ "Installation complete successfully",
    /* 70 */ "You can continue the installation later by using the shortcut on your desktop.",
    /* 71 */ "Could not extract files required for the installation of %s. ",
    /* 72 */ "The registry is blocked. After reboot run the program by shortcut, please.",
    /* 73 */ "The application is running.",
    /* 74 */ "The installation is not yet complete. Are you sure you want to exit?",
    /* 75 */
    "Later you can to continue the installation. It will create the shortcut on your Desktop.\n If you are "
    "not going to continue with installation, turn the checkbox off.",
    /* 76 */ "Create a shortcut on your Desktop.",
    /* 77 */ "Cancel",
    /* 78 */ "Canceling",
    /* 79 */ "Cannot write the ini file to %s. Please select another folder",
    /* 80 */ "Cannot write the log file to %s. Please select another folder",
    /* 81 */ "&Yes",
    /* 82 */ "&No",
    /* 83 */
    "If you selected the default installation of %s then:\n  - previous version of %s will be uninstalled \n "
    " - installation files will be stored on hard drive \n  - all existing files will be overwritten \n  - "
    "the product will be installed at the default location",
    /* 84 */ "Copy the Installation Files",
    /* 85 */ "Copy installation files",
    /* 86 */
    "You can copy the %s installation files to your hard drive. Copying these files allows both "
    "administrative and end users to access the program. You can also reinstall easily by double-clicking a "
    "shortcut placed on your desktop.",
    /* 87 */ "&Close",
    /* 88 */ "Copy the installation files to my computer",
    /* 89 */ "<< &Back",
    /* 90 */ "&Install",
    /* 91 */ "Default Installation",
    /* 92 */ "I agree with license terms",
    /* 93 */ "View License Agreement",
    /* 94 */ "Installation Complete",
    /* 95 */ "User Aborted",
    /* 96 */ "%s has been successfully installed. Click Close to exit the installation program.",
    /* 97 */
    "%s has not yet been successfully installed. You can optionally resume the installation at a later time "
    "by creating a desktop shortcut. When you want to resume the installation, double click the desktop "
    "shortcut to continue.",
    /* 98 */ "Installation Is Not Complete",
    /* 99 */
    "To install this product, you must agree to the terms and conditions of the product license agreement",
    /* 100 */ "License Agreement",
    /* 101 */ "Typical - automatically installs standard components and settings to ",
    /* 102 */ "Custom - allows you to customize and personalize settings",
    /* 103 */ "I have read and agree to the terms and conditions of the License Agreement",
    /* 104 */ "Please take a moment to read the License Agreement now.",
    /* 105 */ "Installing %s",
    /* 106 */ "The install path is not correct in the ini file.",
    /* 107 */ "Uninstalling the previous version of %s",
    /* 108 */ "Uninstall",
    /* 109 */ "complete",
    /* 110 */ "Current steps",
    /* 111 */ "You have not access to download the components. Run the application as administrator.",
    /* 112 */
    "IMPORTANT NOTE: if %s has been previously installed on the machine, all existing files will be "
    "overwritten and the previous version will be removed. Make sure you want to update your old version "
    "before proceeding.",
    /* 113 */ "%s has been successfully installed.",
    /* 114 */ "We recommend that you restart your computer to finish installing the updates.",
    /* 115 */ "Restart your computer now?",
    /* 116 */
    "Please save any unsaved work in other programs before restarting.  If you don't restart your computer, "
    "some program features may not be available.",
    /* 117 */ "Delete installation files",
    /* 118 */
    "During Setup, %s installation files were kept on this computer. Deleting these files can save "
    "approximately %s of disk space, but it is recommended that you keep them to assist with %s maintenance "
    "and updates.",
    /* 119 */ "&Restart",
    /* 120 */ "Services",
    /* 121 */ "Select Installation Folder",
    /* 122 */ "The specified path '%1' is unavailable.",
    /* 123 */ "The %1 has insufficient privileges to access this directory: %2.  ",
    /* 124 */
    "The add-ins below will enable you to use Penvale features from within other programs. Deselect any "
    "add-ins you do not want. After installation you will be able to install add-ins from Support Info.",
    /* 125 */ "Microsoft Word - open PDF files",
    /* 126 */ "Microsoft Word - create PDF files",
    /* 127 */ "Microsoft Excel - create PDF files",
    /* 128 */ "Microsoft PowerPoint - create PDF files",
    /* 129 */ "Adobe Acrobat - open PDF files in Word directly from Acrobat",
    /* 130 */ "Explorer - convert PDF files from within Windows Explorer or Internet Explorer",
    /* 131 */ "PDF printer for every program",
    /* 132 */
    "Once a week this program can automatically check our Web site for updated start screen images. This "
    "keeps you informed of program changes and other events.",
    /* 133 */ "Automatically check for updated start screen images",
    /* 134 */
    "The program will be installed in the following folder. To install to a different folder, type it below "
    "or click Browse.",
    /* 135 */ "Folder:",
    /* 136 */ "Browse",
    /* 137 */ "Install %1 for everyone who uses this computer or just yourself.",
    /* 138 */ "Everyone",
    /* 139 */ "Just me",
    /* 140 */ "This application needs a newer version of the system.",
    /* 141 */ "Version",
    /* 142 */ "Build",
    /* 143 */ "The folder '%1' cannot hold %2: it %3.",
    /* 144 */ "holds a control character or a double quote",
    /* 145 */ "is not valid UTF-8 text",
    /* 146 */ "holds a name longer than 255 bytes",
    /* 147 */ "is longer than 1024 bytes",
    /* 148 */
    "%1 is missing on this computer. Install the Debian package %2 and start the installation again.",
    /* 149 */
    "The installation needs administrator rights, and pkexec, which asks for them, is not available. "
    "Install the Debian package pkexec or start the installation as administrator.",
    /* 150 */
    "The package runner msiexec was not found beside the set-up program in %1, in the product's folder "
    "or on the search path. Copy msiexec, which comes with the set-up program, into %1 and start the "
    "installation again.",
    /* 151 */
    "The disk that holds '%1' is full: there is not enough free space for %2. Free some space on it or "
    "choose another folder, and start the installation again.",
    /* 152 */
    "The folder '%1' is read-only: %2 cannot write to it. Choose another folder, or start the "
    "installation as a user who may write there.",
    /* 153 */ "'%1' is a file, where %2 needs a folder. Move the file away or choose another folder.",
    /* 154 */
    "The downloaded file %1 is damaged: its contents are not the ones %2 expects. Click Retry to download "
    "it again.",
    /* 155 */ "The package runner reports: %1",
    /* 156 */ "The following components are being downloaded.",
    /* 157 */ "The previous version is being removed.",
    /* 158 */ "The following components are being installed.",
    /* 159 */ "Shared PDF printer for every user of this computer",
    /* 160 */ "Only an administrator or a member of the lpadmin group may add a printer for every user.",
    /* 161 */
    "The switch %1 is not known. The set-up program of %2 takes /SharedPrinter, or the folder of an "
    "installation to continue.",
    /* 162 */ ".",
    /* 163 */ "bytes",
    /* 164 */ "KB",
    /* 165 */ "MB",
    /* 166 */ "GB",
    /* 167 */ "TB",
    /* 168 */ "PB",
    /* 169 */ "EB",
    /* 170 */
    "The set-up program's file %1 is damaged: what it carries cannot be read. Download the set-up "
    "program of %2 again.",
    /* 171 */ "is not an absolute folder (one that begins with /)",
    /* 172 */ "The set-up log of %1 stays in %2. Delete that folder when you no longer need it.",
    /* 173 */ "Continuation of installation failed. The installation cannot be continued from %1: %2.",
    /* 174 */ "the folder does not exist",
    /* 175 */ "it is not a folder",
};

}  // namespace quenby::res
