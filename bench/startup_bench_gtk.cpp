// The toolkit under wxWidgets on its own: a bare GTK 3 program that shows one window of the bare
// wxWidgets frame's size at once and ends when it is closed. Next to startup_bench_bare it tells
// what wxWidgets adds to any start; it links GTK only. Debian's runtime library is enough: the
// few calls are declared here, so the bench needs no GTK development package.
#include <cstdlib>

extern "C" {
struct GtkWidget;
struct GtkWindow;
void gtk_init(int* argc, char*** argv);
GtkWidget* gtk_window_new(int type);
void gtk_window_set_title(GtkWindow* window, const char* title);
void gtk_window_set_default_size(GtkWindow* window, int width, int height);
void gtk_widget_show_all(GtkWidget* widget);
void gtk_main();
void gtk_main_quit();
unsigned long g_signal_connect_data(void* instance, const char* signal, void (*handler)(), void* data,
                                    void (*destroy)(void*, void*), int flags);
}

namespace {

void Quit() {
    gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
    setenv("GDK_BACKEND", "x11", 0);
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(0);  // a top-level window
    gtk_window_set_title(reinterpret_cast<GtkWindow*>(window), "bare");
    gtk_window_set_default_size(reinterpret_cast<GtkWindow*>(window), 1024, 720);
    g_signal_connect_data(window, "destroy", Quit, nullptr, nullptr, 0);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
