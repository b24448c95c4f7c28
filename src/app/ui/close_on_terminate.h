#pragma once

// SIGTERM (a logout, `kill`) closes the application's windows as the user closing them does, on the UI thread: a
// save under way finishes, the application quits when its last window closes and the save folder's lock is
// released, where the signal's default would end the process at once. Call once, after the application object is
// made; a signal that comes before the event loop runs is handled once it runs. False when it cannot be set up (the
// default then stays).
bool closeWindowsOnTerminate();
