// The process's signals, one policy for the front ends that own a
// terminal or a caller's line. A handler does only what is safe in one:
// set a flag, write a byte, give the terminal its modes back.
#pragma once

#include <cstddef>
#include <initializer_list>

namespace zyran {

// Gives the terminal back from inside a handler: write() and tcsetattr()
// only.
using RestoreInHandler = void (*)();

// A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), and unless
// `crashesOnly` every other signal that ends a program by default, runs
// `restore` first, then its default action.
void RestoreOnEndingSignals(RestoreInHandler restore, bool crashesOnly);

// These signals wake the front end's wait instead of acting: the
// descriptor WakeFd() turns readable, and Woken() tells that one came.
void WakeOnSignals(std::initializer_list<int> signals);
int WakeFd();
bool Woken();
// One of them was a signal that asks the program to end (SIGHUP, SIGTERM,
// SIGINT, SIGQUIT), not one that only wakes it (SIGCONT, SIGWINCH).
bool EndAsked();
// Takes what woke the wait, so the next wait sleeps again.
void DrainWake();

// Every signal set here back to its default.
void DefaultSignals();

// Writes all of `size` bytes to `fd`, or as much as it takes before it
// fails: write() alone, so a handler may call it too.
void WriteAll(int fd, const char* data, std::size_t size);

}  // namespace zyran
