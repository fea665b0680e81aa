#pragma once
// The room left under a limit the system sets on the program's memory: on its address space (as
// `prlimit --as` or `ulimit -v` set it) or on its data. Under such a limit the program's own large
// allocations (pictures, planes, tiles, history, blocks) leave a reserve for everything else: Qt's
// dialogs and the threads they start, menus, fonts, message boxes, the "Out of Memory" message itself.
// Qt's own work cannot be told that memory ran out; it fails where nothing catches it (in a thread of a
// file dialog, inside a conversion). So the pictures meet the shortage first, where the program says so.
#include <QtGlobal>

namespace Platform::AddressSpace {

// What the program keeps free for all that is not its pictures. A file dialog, the first one with the
// thread that reads its folders, takes about 11 MB under a limit (the thread's stack is 8 MB of it; the
// threads share the C library's heaps there, see HeapSettings), a later one about 1 MB, a message box
// less: the reserve is six times the first dialog, for Qt's other work (fonts, icons, its repaints) and a
// second window over the first.
constexpr qint64 kReserve = qint64(64) << 20;

// The bytes the program may still map before a limit of the system's refuses it, or -1 when no limit is
// set. Reads the system's count of the program's memory; asks for none.
qint64 Free();
// True when `bytes` more can be mapped with the reserve left (always, without a limit, and before
// KeepReserve).
bool LeavesReserve(qint64 bytes);
// From now on the reserve is kept: called once the program has started. What the program makes as it
// starts (its controls' pictures, the first document) is part of what it needs to run at all, which no
// reserve could make room for.
void KeepReserve();
// Whether a limit is set now.
bool Limited();

}  // namespace Platform::AddressSpace
