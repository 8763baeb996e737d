#pragma once
// The main window's menu bar: loaded from its resource, labelled in the current language, its
// Window menu built and the View menu's pending palette entries added, its menus refreshed as
// they open, and the documents area told how to keep the Window menu's list. GUI thread only.

class wxFrame;

namespace tarvo::ui::menu {

// Loads the menu bar "main_menu" of IDM_MAIN_MENU_BAR onto the frame and sets it up; the
// Window menu takes the alternative layout when asked. False when the resource could not be
// loaded (the frame then has no menu bar). The program's commands should be registered first.
bool InstallMainMenuBar(wxFrame* frame, bool alternateWindowsLayout);
// Sets every menu-bar label to the translation of its menu's title key (again after a language
// change).
void TranslateMenuBar(wxFrame* frame);
// The frame whose menu bar the lookups search: the installed one while it lives, else the
// application's top window when it is a frame.
wxFrame* GetMenuBarFrame();

}  // namespace tarvo::ui::menu
