#pragma once
// The terminal the host runs on, at the level of termios and signals: raw mode taken at open,
// the handlers that give the terminal back however the program ends (normal end, a signal that
// ends it, a crash signal, a stop), the pipe those handlers write to wake the wait for input,
// and the one way out that every one of those ends takes.
//
// There is one terminal per process, so the state behind these functions is one record that the
// signal handlers read with async-signal-safe calls only.
#include <chrono>
#include <string_view>

namespace hestiva::terminal {

// Takes the terminal on standard input and output into raw mode, with the signal handlers and
// the wake-up pipe in place. On failure everything is given back, false is returned and errno
// tells why.
bool takeTerminal();
// Whether a host holds the terminal (takeTerminal succeeded and releaseTerminal has not run).
bool terminalTaken();
// Takes the handlers away and closes the wake-up pipe (after the terminal is given back).
void releaseTerminal();

// The file descriptors of the terminal and of the wake-up pipe's reading end.
int terminalInput();
int terminalOutput();
int wakeInput();
// Empties the wake-up pipe.
void drainWake();

// Writes all of the bytes to the terminal, as one write where the terminal takes them so. A
// terminal that has gone away takes nothing, and that is no error here: reading tells.
void writeToTerminal(std::string_view bytes);

// The bytes that give the screen back when a signal ends or stops the program (set when drawing
// starts, and again when what they undo changes). At most 160 bytes are kept.
void setSignalLeaveBytes(std::string_view bytes);

// The one way out, taken at the end of the program: the terminal stops being raw mode's, the
// bytes that give the screen back are written and the modes found at the start put back. Once
// only: after it (or after a signal gave the terminal back) it does nothing.
void giveTerminalBack(std::string_view leaveBytes);
// Whether the terminal is still in the host's raw mode (not yet given back).
bool inRawMode();

// What the signal handlers noted since asked last: a resize (SIGWINCH), a resume (SIGCONT, or
// the end of a Ctrl-Z stop). A resume takes any resize with it (the whole screen is drawn
// again anyway).
bool takeResized();
bool takeResumed();
// Waits up to the given time for the terminal to report a new size, and forgets the report.
void awaitResize(std::chrono::milliseconds limit);

// Whether the program was started with the signal ignored (a program started in the background
// by a shell without job control ignores SIGINT and SIGQUIT; under nohup, SIGHUP; without job
// control, SIGTSTP): it stays ignored.
bool signalIgnored(int sig);

}  // namespace hestiva::terminal
