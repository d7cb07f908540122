// The heap that the suite was written for hands the pages of a large freed block back to the
// system; glibc keeps freed memory in its arenas (one for each thread that allocated) until it is
// asked to give it back. Keeping it is right while the next command takes about as much again:
// that command finds its pages ready instead of faulting each one in anew, which on some machines
// costs more than the command's own work. So the commands take little scratch memory and reuse
// what they took, and freed memory is given back only where it is a lot: more than a fixed amount
// that is cheap to keep, and more than a tenth of what the program goes on using (as after a
// large project was replaced by another, or a large cross reference was closed).
#pragma once

#include <cstddef>

namespace plat {

// Sets the heap up to keep what it frees for reuse, once at start-up: blocks up to the largest
// size glibc allows (32 MiB) come from the arenas instead of mappings of their own, which are
// handed back when freed and faulted in anew every time (the buffer a save builds the file in
// would be), and free memory at the top of the heap is kept up to the amount kept anyway below,
// instead of being handed back as soon as it passes 128 KiB.
void KeepFreedMemoryForReuse();

// The heap's bytes in use (mapped blocks included) and the free bytes it keeps resident: the
// process's resident anonymous memory beyond those in use.
struct HeapUse {
  size_t used = 0;
  size_t residentFree = 0;
};
HeapUse CurrentHeapUse();

// Whether memory so kept is worth giving back (see above).
bool WorthReleasing(const HeapUse& use);

// Gives the whole free pages of every arena back to the system when WorthReleasing says so;
// true when it did.
bool ReleaseFreeMemoryIfMuch();

// Gives them back whatever there is.
void ReleaseFreeMemory();

}  // namespace plat
