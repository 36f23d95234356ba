#pragma once

#include <cstddef>

// Every operator new of this test binary reports to the observer while one is set.
// The observer runs inside the allocation: it must not allocate.
using AllocationObserver = void (*)(std::size_t size);

void SetAllocationObserver(AllocationObserver observer);
