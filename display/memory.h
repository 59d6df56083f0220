// Memory about to be written whole, backed by the kernel in one go.
#pragma once

#include <cstddef>

namespace display::memory {

// Backs [data, data + size) with memory now, as a write to all of it would, in one call instead of a
// page fault for every 4 kB (a fault costs microseconds, and tens of them in a virtual machine: the
// pictures of a start took 300 of them). The contents stay as they are. Where the system cannot, the
// first writes back the memory as before.
void Back(void* data, std::size_t size);

}  // namespace display::memory
