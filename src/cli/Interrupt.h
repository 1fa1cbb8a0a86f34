#pragma once

// Ctrl+C (SIGINT) and SIGTERM while the tool runs. The first asks the running
// work to stop at its next block, as the window's Stop button does; a second
// ends the program at once (a file being saved keeps its old content, and the
// safe-write helper removes its temporary file).
void CatchInterrupts();
// Whether a first signal came.
bool InterruptRequested();
// The exit status of a run stopped on request: 128 plus the number of the
// signal that asked (130 for Ctrl+C, also when none did).
int StoppedExitStatus();
// Forgets a signal that came (tests).
void ClearInterrupt();
