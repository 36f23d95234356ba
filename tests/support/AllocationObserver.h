#pragma once

namespace kl::test
{

// Every heap call of this test program (an allocation or a release, on any thread) reports to the
// observer while one is set. The observer runs inside the allocator: it must not allocate.
using AllocationObserver = void (*)();

void setAllocationObserver(AllocationObserver observer);

} // namespace kl::test
