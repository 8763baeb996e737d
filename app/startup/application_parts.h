#pragma once
// What the files of the application object share beyond its class: the run's state that more
// than one of its roles changes.

class ILocaleManager;

// The orderly close has closed the application: IsApplicationClosed answers true from now on.
void MarkApplicationClosed();
// The engine was handed this locale manager (the object's own, at start-up); it keeps it without
// owning it, so the object that made it takes it back as it goes.
void NoteEngineLocaleManager(ILocaleManager* manager);
// Thrown at a step of the start once a close signal came: the start ends in order with 0.
struct StartClosedBySignal {};
