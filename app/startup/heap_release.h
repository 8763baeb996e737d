#pragma once
// Start-up allocates and frees much more than the idle program keeps, and the C library holds
// on to what was freed at the top of its heaps for later requests, so it stays resident.

// Hands the memory the heaps keep unused back to the system (start-up calls it once the main
// window has been painted).
void ReleaseUnusedHeap();
