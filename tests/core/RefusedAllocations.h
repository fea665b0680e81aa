#pragma once
// Memory refused to the threads of a job as the system would refuse it, whichever way they ask for it
// (malloc and its kin, operator new): for tests of what a thread does when its memory runs out.
#include <cstddef>

namespace RefusedAllocations {

// From now on, on every thread but this one, the first allocation of at least `bytes` fails, and so does
// every allocation that thread asks for after it, until Allow.
void RefuseFrom(size_t bytes);
// From now on this thread gets no memory at all, until Allow (called from this thread).
void RefuseHere();
void Allow();
// The threads refused since RefuseFrom.
int ThreadsRefused();

}  // namespace RefusedAllocations
