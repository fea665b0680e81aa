#pragma once
// The threads Qt draws with. Qt shares the conversion and smooth scaling of a large image, and the
// fills of its raster painting, among the threads of its global pool, and waits for every part. It
// starts a pool thread when work comes and none is free; when the system refuses it one (too many
// threads for the user, no memory for the thread's stack), the thread stays in the pool as if it ran,
// its part is never done and the drawing waits for good, as does Qt's end, which waits for every
// thread of its pool. So the pool's threads are made once, before anything draws, and kept for the
// program's life: Qt's work then goes to threads that run and never asks the system for another.
#include <functional>

namespace Platform::DrawingThreads {

// Watches, from here on, for the threads the system refuses Qt; once, before the application object is
// made, so that the threads its platform starts as the object is made are watched too.
void Watch();
// The program's start, once the application object is made and before anything draws. The threads the
// platform cannot run without come first: the one that reads the X server's events, started as the
// application object was made, and the one Qt talks to the desktop's bus on (on a desktop platform the
// menu bar and the accessibility support ask the bus from the first window on, and Qt waits for good
// on a bus thread that was not started). Then the drawing threads take what is left, but for room for
// two threads started later (a file dialog's folder reader, the program's own): as many as Qt would use
// (one per processor, at most eight) or as many as the system allows with that room, at least one,
// kept for the program's life.
// When the platform's threads or not even one drawing thread can be had, the program could not run; it
// ends at once with a message on standard error saying why and exit code 1, as `program`.
void StartOrEnd(const char* program);
// Whether the system has refused Qt a thread since the start (one of the pool's, or any other Qt
// starts); Qt's end would then wait for that thread for good.
bool Refused();
// Runs `run` and tells whether the system refused a thread that Qt asked for on this thread meanwhile
// (Qt goes on without it).
bool RefusedWhile(const std::function<void()>& run);
// Whether the system lets the program start `count` threads more now: each is started and ended again
// before this returns. For work that Qt does on threads of its own and cannot do without them.
bool CanStart(int count);
// At the program's end, after the event loop: when Qt was refused a thread, ends the program at once
// with the code, its output written out, instead of waiting in Qt's end for good; else returns.
void EndIfRefused(int code);

}  // namespace Platform::DrawingThreads
