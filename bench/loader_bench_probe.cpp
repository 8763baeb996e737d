// The yardsticks of loader_bench: a program whose first instruction takes a signal, as penvale's
// does, and which does nothing else. Built twice: linking the C++ library alone (what any start
// costs) and linking the libraries of wxWidgets that penvale links (what they cost the loader
// without any code of the program's own).
#include <csignal>

namespace {

void TakeSignal(int, char**, char**) {
    std::signal(SIGTERM, SIG_IGN);
}

}  // namespace

[[gnu::used, gnu::section(".preinit_array")]] static void (*const g_first)(int, char**, char**) = TakeSignal;

int main() {
    return 0;
}
