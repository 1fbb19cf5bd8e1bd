#include "RegularFile.h"

#include "PlatformLog.h"
#include "WriteFully.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace belvor {

namespace {

struct Descriptor {
    int fd = -1;
    explicit Descriptor(int opened) : fd(opened) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// The old file is rewritten through a descriptor that refuses a link and
// anything but a regular file.
bool rewriteInPlace(const QByteArray& name, const QByteArray& bytes) {
    const Descriptor file(::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    return ::ftruncate(file.fd, 0) == 0 &&
           writeFully(file.fd, bytes.constData(), size_t(bytes.size()), 0) && ::fsync(file.fd) == 0;
}

} // namespace

RegularFileRead readRegularFile(const QString& path) {
    using Status = RegularFileRead::Status;
    const auto failed = [](const Failure& failure) {
        qCInfo(lcPlatform) << "not read:" << failure;
        return RegularFileRead{Status::Failed, {}, failure};
    };
    const auto readError = [&path, &failed](int error) {
        Failure failure = Failure::fromReadError(path, error);
        if (error == EFBIG)
            failure.kind = Failure::Kind::SourceTooLarge;
        return failed(failure);
    };
    const auto notRegular = [&path, &failed] {
        return failed({Failure::Kind::NotRegularFile, path, {}});
    };
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened, since opening some devices does
    // something; checked again once open, in case it was swapped meanwhile.
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return notRegular();
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? RegularFileRead{} : readError(errno);
    if (::fstat(file.fd, &st) != 0)
        return readError(errno);
    if (!S_ISREG(st.st_mode))
        return notRegular();
    if (st.st_size > RegularFileMaxBytes)
        return readError(EFBIG);
    // Read up to one byte beyond the limit: a file may grow while it is read.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > RegularFileMaxBytes)
                return readError(EFBIG);
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, RegularFileMaxBytes + 1));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return readError(errno);
        if (n == 0)
            break;
        filled += n;
    }
    bytes.truncate(filled);
    return {Status::Read, bytes, {}};
}

Result writeRegularFile(const QString& path, const QByteArray& bytes) {
    const auto fail = [](Failure failure) {
        qCInfo(lcPlatform) << "not written:" << failure;
        return failure;
    };
    const QByteArray name = QFile::encodeName(path);
    struct stat old {};
    const bool exists = ::lstat(name.constData(), &old) == 0;
    if (exists && S_ISLNK(old.st_mode))
        return fail({Failure::Kind::TargetIsLink, path, {}});
    if (exists && !S_ISREG(old.st_mode))
        return fail({Failure::Kind::NotRegularFile, path, {}});
    // The mode bits count as well as the kernel's answer: root may write
    // anything, yet a file its owner made read-only is meant to stay so.
    if (exists && (old.st_mode & 0222) == 0)
        return fail({Failure::Kind::TargetReadOnly, path, {}});
    if (exists && ::access(name.constData(), W_OK) != 0)
        return fail(Failure::fromWriteError(path, errno));

    // rename() replaces the name itself, so even a link put there meanwhile
    // is replaced and its target left alone.
    const QByteArray aside =
        name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".new";
    const Descriptor file(
        ::open(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.fd < 0) {
        const int asideError = errno;
        if (exists && (asideError == EACCES || asideError == EPERM || asideError == EROFS) &&
            rewriteInPlace(name, bytes))
            return {};
        return fail(Failure::fromWriteError(path, asideError));
    }
    const bool written = (!exists || ::fchmod(file.fd, old.st_mode & 07777) == 0) &&
                         writeFully(file.fd, bytes.constData(), size_t(bytes.size()), 0) &&
                         ::fsync(file.fd) == 0 &&
                         ::rename(aside.constData(), name.constData()) == 0;
    if (!written) {
        const int writeError = errno;
        ::unlink(aside.constData());
        return fail(Failure::fromWriteError(path, writeError));
    }
    return {};
}

} // namespace belvor
