#pragma once
// What the files of the application object share beyond its class: the run's state that more
// than one of its roles changes.

// The orderly close has closed the application: IsApplicationClosed answers true from now on.
void MarkApplicationClosed();
