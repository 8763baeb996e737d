#pragma once
// Inside the reading module: what poppler says about the files it reads and draws goes to the
// engine's trace, never to the program's standard error, whichever thread it comes from.

namespace brenwick {

// Routes poppler's complaints to the trace: its error callback, its GLib interface's log and the
// lines its libraries (libjpeg among them) write to standard error themselves. Once, before the
// module's first poppler document; any thread.
void RoutePopplerComplaints();
// How many complaints poppler has made on the calling thread so far (a wrong password not
// counted): a read it complained of is told apart from a quiet one.
unsigned long PopplerComplaintsHeardHere();

}  // namespace brenwick
