#pragma once
// Freed heap memory handed back to the system. The C library keeps what a program frees for its
// later allocations, resident, even when a large read's buffers (a whole table's result, the
// copies grown while it was read) leave far more free than the program will ask for again.

namespace Platform {

// Gives the pages of the heap's free memory back to the system; what is in use stays where it is.
void ReturnFreedMemory();

}  // namespace Platform
