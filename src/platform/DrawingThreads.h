#pragma once
// The threads Qt draws with. Qt shares the conversion and smooth scaling of a large image, and the
// fills of its raster painting, among the threads of its global pool, and waits for every part. It
// starts a pool thread when work comes and none is free; when the system refuses it one (too many
// threads for the user, no memory for the thread's stack), the thread stays in the pool as if it ran,
// its part is never done and the drawing waits for good, as does Qt's end, which waits for every
// thread of its pool. So the pool's threads are made once, before anything draws, and kept for the
// program's life: Qt's work then goes to threads that run and never asks the system for another.
namespace Platform::DrawingThreads {

// Makes the pool's threads, as many as Qt would use (one per processor) or as many as the system
// allows, and keeps them; once only, before the application object is made. Returns how many run.
int Reserve();
// Reserve for the program's start: when not one thread can be had, Qt could not draw at all, and the
// program ends at once with a message on standard error and exit code 1, as `program`.
void ReserveOrEnd(const char* program);

// Whether the system has refused Qt a thread since the start (one of the pool's, or any other Qt
// starts); Qt's end would then wait for that thread for good.
bool Refused();
// At the program's end, after the event loop: when Qt was refused a thread, ends the program at once
// with the code, its output written out, instead of waiting in Qt's end for good; else returns.
void EndIfRefused(int code);

}  // namespace Platform::DrawingThreads
