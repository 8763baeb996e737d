// Carries the precompiled header that the wxWidgets targets share.
