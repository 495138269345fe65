#pragma once
// Makes an allocation through operator new fail on purpose, for the tests of
// what happens when memory runs out. Replaces the program's operator new.

// From now on, the allocation after `count` successful ones throws
// std::bad_alloc; until Stop().
void FailAllocationAfter(long count);
void StopFailingAllocations();
