#pragma once
// What tests and benchmarks see of the engine's page rendering on its threads (the library is
// linked); the count of renderings is in session_info.h.

#include "brenwick/export.h"

#include <cstddef>

// Render jobs waiting, running, or done and not yet handed to the views; 0 once every page the
// views asked for is in the cache.
BRENWICK_API size_t Tests_BrenwickRendersBusy();
// Of those, the renderings finished and not yet taken by the GUI thread.
BRENWICK_API size_t Tests_BrenwickRendersArrived();
// Of those, the jobs no thread has taken yet.
BRENWICK_API size_t Tests_BrenwickRendersWaiting();
// While held, the render threads start no page (a slow render).
BRENWICK_API void Tests_BrenwickHoldRenders(bool held);
// Bytes of renderings kept.
BRENWICK_API size_t Tests_BrenwickRenderCacheBytes();
