#pragma once
// The C library allocator's settings for the program's large temporary memory.

namespace Platform::HeapSettings {

// Sets the program's settings: blocks of up to 32 MB come from the heap, and the heap keeps up to 64 MB
// free at its top before giving pages back to the system; under a limit on the program's address space,
// threads share two heaps rather than each taking 64 MB of it for a heap of its own. Called at start, before any window is made;
// settings the user gave the allocator through the environment are left as they are.
void UseProgramSettings();

// Whether the user set the allocator's parameters through the environment; the program then changes none.
bool TunedByUser();

}  // namespace Platform::HeapSettings
