#pragma once
// Inside the PDF modules: the lines that poppler's libraries and libjpeg print to standard error
// themselves ("some font thing failed" from poppler's cairo font engine, "Corrupt JPEG data: ..."
// from libjpeg when a damaged picture is decoded, by poppler or by wxWidgets) go to a sink instead.

#include <string>

namespace brenwick {

// Takes one line without its end, with the short name of the library that printed it ("poppler",
// "libjpeg"); on the printing thread, which may be any.
using LibraryLineSink = void (*)(const char* library, std::string line);

// The libraries whose lines are routed: poppler's (their files' names begin with "libpoppler"), libjpeg.
enum RoutedLines : unsigned { kPopplerLines = 1, kJpegLines = 2 };

// Sends what the libraries `which` names, as loaded in the process now, print to standard error to
// the sink from now on; only a module's first call counts, and a later one of the other module
// takes over the lines of the libraries it names. Any thread.
void RouteLibraryLines(unsigned which, LibraryLineSink sink);

// The default sink: the line goes to the engine's trace ("libjpeg: ..."), through the GUI thread.
void TraceLibraryLine(const char* library, std::string line);

}  // namespace brenwick
