// The heap that the suite was written for hands the pages of a large freed block back to the
// system; glibc keeps freed memory in its arenas (one for each thread that allocated) until it is
// asked to give it back. A program that once compiled or searched a large project would so go on
// holding all the memory of that operation. The operations that allocate much and free it again
// call this when they end.
#pragma once

namespace plat {

// Returns the whole free pages of every arena of the heap to the system.
void ReleaseFreeMemory();

}  // namespace plat
