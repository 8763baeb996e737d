#pragma once
// Hands the program's window commands (close window, close document, close all, the Windows
// dialog) the engine's document windows: which windows belong to the engine and closing them
// through the client application. GUI thread only.

namespace tarvo::objects {

// Installs the engine-window services of the internal commands; once, before the main window.
void InstallEngineWindowCommands();

}  // namespace tarvo::objects
