#pragma once

#include <cstddef>
#include <sys/types.h>

namespace belvor {

// Writes all `size` bytes at `offset` of the open file `fd`, going on after
// interruptions and short writes. `done` (when given) tells how much reached
// the file, also when it fails; errno then says why (ENOSPC when the system
// took nothing without saying why).
bool writeFully(int fd, const void* bytes, std::size_t size, off_t offset,
                std::size_t* done = nullptr);

} // namespace belvor
