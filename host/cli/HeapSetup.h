#pragma once

namespace kl::host
{

// Sets the main heap up for the program's large buffers: called first thing, while the heap is
// still fresh, so that they are made in the room it prepares.
void setUpHeap();

} // namespace kl::host
