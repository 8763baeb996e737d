#pragma once
// The printers of the machine's CUPS server beside the program's own spooler: their names,
// grouped as local printers and network printers (remote queues), and their unprintable margins.
// Nothing is asked of CUPS unless its server answers within a second.

#include <optional>
#include <string>
#include <vector>

namespace tarvo::ui::dialogs::cups {

struct Destinations {
    bool serverAnswered = false;
    std::vector<std::string> local;
    std::vector<std::string> network;
};

// The destinations of the CUPS server that the user's settings name (CUPS_SERVER, client.conf).
Destinations ListDestinations();

// Top, left, right and bottom unprintable margins of a destination's default media, in
// thousandths of an inch; nothing when the server does not answer or does not know them.
struct Margins {
    int top = 0;
    int left = 0;
    int right = 0;
    int bottom = 0;
};
std::optional<Margins> DestinationMargins(const std::string& name);

}  // namespace tarvo::ui::dialogs::cups
