#pragma once
// What "Options.command" runs: shows the application Options dialog and, when a page changed the
// language, offers the restart.

class Application;

void ShowOptionsDialog(Application& app);
