#pragma once

#include "Failure.h"

#include <QByteArray>
#include <QString>

namespace belvor {

// The program's own small files (Bvr.ini, NetMp3.list), read and written only
// as regular files, since a person may find anything at those names in a
// program folder.

// Larger than any settings or site-list file; beyond it a file is not read.
constexpr qint64 RegularFileMaxBytes = qint64{4} * 1024 * 1024;

struct RegularFileRead {
    enum class Status { Read, Missing, Failed };
    Status status = Status::Missing;
    QByteArray bytes; // the whole file, when Read
    Failure failure;  // why, when Failed
};

// Reads a file whole. A missing path (also a dangling link) is Missing. Only
// a regular file is read: anything else there (a FIFO, a device, a folder,
// also behind a symbolic link) is Failed with NotRegularFile, found without
// blocking before a byte is read. A file that cannot be read, or is larger
// than RegularFileMaxBytes (SourceTooLarge), is Failed.
RegularFileRead readRegularFile(const QString& path);

// Replaces the file's content with `bytes`. It is written aside and renamed
// into place, so a failed write leaves the old file whole; a folder that
// cannot take the new file gets the old file rewritten in place. Refused,
// leaving what stands at `path` untouched: a symbolic link (TargetIsLink: its
// target is never written), anything but a regular file (NotRegularFile), a
// file without write permission bits (TargetReadOnly, also for root) or one
// the user may not write. The mode of the old file is kept.
Result writeRegularFile(const QString& path, const QByteArray& bytes);

} // namespace belvor
