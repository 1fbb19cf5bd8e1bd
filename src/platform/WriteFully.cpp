/*
 * Loops pwrite at an offset that advances with each write until every byte is written, retrying
 * when interrupted.
 */
#include "WriteFully.h"

#include <cerrno>
#include <unistd.h>

namespace belvor {

bool writeFully(int fd, const void* bytes, std::size_t size, off_t offset, std::size_t* done) {
    const auto* from = static_cast<const unsigned char*>(bytes);
    std::size_t written = 0;
    const auto report = [&](bool ok) {
        if (done)
            *done = written;
        return ok;
    };
    while (written < size) {
        // pwrite leaves the file position of fd unchanged, so each call names its offset
        // explicitly.
        const ssize_t n = ::pwrite(fd, from + written, size - written, offset + off_t(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes makes no progress, so it ends the loop with ENOSPC as the
            // reason.
            if (n == 0)
                errno = ENOSPC;
            return report(false);
        }
        written += std::size_t(n);
    }
    return report(true);
}

} // namespace belvor
