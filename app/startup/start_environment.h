#pragma once
// The toolkit's text library reads the font configuration on a thread of its own, and the first
// text measured waits for it; that thread reads the environment, which no other thread may change
// while it runs. So a start makes all its environment changes first, then starts that reading.

// Makes the environment changes of the whole start (the program's and those the toolkit's set-up
// would make), then starts reading the font configuration. The main thread, first in the process
// entry, before any other thread.
void SettleStartEnvironment();
