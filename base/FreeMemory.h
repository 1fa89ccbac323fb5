// Giving freed memory back to the system.
#pragma once

// The allocator keeps freed memory for later use, so the resident size stays where it was after
// a large structure is freed. Called where the program has just freed much at once (the
// library's tracks dropped or a library replaced, a large record read): hands the free pages
// back. Costs a walk over the allocator's free lists, so it is not for every small free.
void GiveBackFreeMemory();
