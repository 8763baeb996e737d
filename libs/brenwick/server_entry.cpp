// Entry point that the program looks up by name after loading the engine.
extern "C" __attribute__((visibility("default"))) void* GetTarvoServerApp() {
    return nullptr;  // the server application comes with the engine's first stage
}
