#pragma once
// Fails the running test on the toolkit's complaints.
#include <string>

namespace penvale::test {

// While alive, a critical or warning message of GTK, GDK or GLib (a widget given a size below
// its least one, a failed check inside the toolkit) fails the running test, naming the message.
// The toolkit writes them to standard error, which is caught meanwhile and written out again at
// the end. Defined with the window tests' main.
class FailOnToolkitWarnings {
public:
    FailOnToolkitWarnings();
    ~FailOnToolkitWarnings();
    FailOnToolkitWarnings(const FailOnToolkitWarnings&) = delete;
    FailOnToolkitWarnings& operator=(const FailOnToolkitWarnings&) = delete;

private:
    int saved_ = -1;  // the real standard error while it is caught
    std::string file_;
};

}  // namespace penvale::test
