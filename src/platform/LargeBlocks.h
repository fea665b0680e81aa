#pragma once
// The memory of large pictures and buffers: blocks in 2-megabyte pages. The blocks given back last are
// kept (a few, up to 512 MB) for the next blocks of about their size, so that a command that makes a new
// whole picture after another (a turn, a blur, a save) writes into memory already mapped: fresh memory
// is cleared by the system page by page when first touched, which costs more than the command's own
// pass over the pixels. The blocks beyond the limits go back to the system on a thread of their own,
// where the thread is had: a command that lets a whole picture go (the oldest undo state) does not wait
// for the system to take back its pages. When fresh memory cannot be had, the kept blocks are freed and
// it is asked again.
// Kept blocks serve the pictures of the document on show: when another document takes its place, those
// of other sizes go (KeepFor).
#include <cstddef>

namespace Platform::LargeBlocks {

// The size of the pages, and the alignment of every block.
constexpr size_t kPage = size_t(2) << 20;

// A block of at least `bytes`, its contents undefined; nullptr when the memory cannot be had. With
// `zeroed`, a kept block known to be all zero bytes is taken first, and *zeroed tells whether the block
// is known to be so (fresh from the system, or made ready and not handed out since): the caller then
// need not clear it.
void* Take(size_t bytes, bool* zeroed = nullptr);
// Frees every kept block, and those let go that the thread of Prepare has yet to free, at once: for when
// memory runs short. False when there were none (or no memory to list them).
bool LetGoOfKept();
// Gives back a block from Take (nullptr is ignored); the oldest kept blocks beyond the limits are freed,
// on the thread of Prepare once it runs.
void Give(void* block);
// Has a block of `bytes` made ready on a thread of its own (unless one is kept already), its pages
// touched, and kept: the next Take of that size finds memory the system has already made, or waits for
// the block under way, which is ready sooner than fresh memory would be. With `zeroed`, only a kept
// block known to be all zero stands in for it (a picture's new mask takes one and need not clear it).
// At most two requests wait for the thread; a later one replaces the older.
void Prepare(size_t bytes, bool zeroed = false);
// As Prepare, but the thread begins on the block only once BeginPrepared is called: the caller has
// other work to do first that wants the memory's bandwidth (a command's repaint), which the system's
// clearing of a block's fresh pages would take. A Take of its size meanwhile makes its own block.
void PrepareLater(size_t bytes, bool zeroed = false);
void BeginPrepared();
// The bytes of the blocks asked for with PrepareLater and not begun.
size_t LaterBytes();
// Frees the kept blocks that requests of `bytes` or `alsoBytes` would not use (Take uses a kept block at
// least that large and at most twice as large).
void KeepFor(size_t bytes, size_t alsoBytes = 0);
// The bytes of the blocks handed out and kept, and of those kept alone.
size_t HeldBytes();
size_t KeptBytes();
// The bytes of the blocks let go (beyond the limits of those kept) that are yet to go back to the system:
// the thread of Prepare frees them, so that the caller of Give does not wait for it. KeepFor, and Take
// when memory runs short, free them at once.
size_t ReleasingBytes();

// For tests: while the background is held, the thread of Prepare takes no work (blocks asked for are not
// made and blocks let go are not freed) until RunBackground does that work on the calling thread, or the
// hold ends. RunBackground gives the bytes of the blocks it made, those asked for later included.
void HoldBackground(bool held);
size_t RunBackground();

// Fresh memory of `bytes` (a multiple of kPage) aligned to kPage, outside the kept blocks, mapped on its
// own so that FreePages gives it back to the system at once; in large pages where the system gives them,
// or else in small pages, which the system makes one by one as they are first touched (less to wait for
// when only a little of the memory is used at once). nullptr when it cannot be had.
void* FreshPages(size_t bytes, bool largePages = true);
void FreePages(void* pages, size_t bytes);

}  // namespace Platform::LargeBlocks
