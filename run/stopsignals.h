#pragma once

// Requests from outside that the program end: SIGTERM, SIGINT and SIGHUP on POSIX (a kill, a
// shutdown, Ctrl+C, a closed terminal); Ctrl+C, Ctrl+Break and a closed console on Windows.
// A run asked to end this way stops like a closed window: after its step, cleaning up, so no
// half-written output is left under the output's name. The handler only records the request;
// each front end looks at it from its own event processing.

// Installs the handlers; later calls do nothing.
void InstallStopSignals();

// Whether a request has arrived since the handlers were installed.
bool StopRequested();

// The POSIX number of the signal that asked first (2 SIGINT, 15 SIGTERM, 1 SIGHUP, 13 for a
// closed output), 0 before any request. On Windows Ctrl+C and Ctrl+Break count as SIGINT, a
// closed console, a log-off or a shutdown as SIGHUP.
int StopSignal();

// A request from inside the program, as if `signal` had arrived: a front end whose output was
// closed (EPIPE) stops as after a SIGTERM.
void RequestStop(int signal);

// POSIX: a descriptor that becomes readable when a request arrives, for an event loop to
// watch. -1 on Windows, or before the handlers are installed.
int StopRequestDescriptor();
