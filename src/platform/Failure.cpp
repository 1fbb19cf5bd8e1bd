/*
 * Turns errno values and Qt file errors into Failure records, and writes Failure and Result as
 * English log text. The read and write builders share commonKind for the errnos that mean the same
 * either way, then map a missing path differently for each direction. The QFileDevice overloads
 * start from those results and lay Qt's permission error and wording on top. folderNotCreated
 * keeps the write builder's reason and replaces only its kind.
 */
#include "Failure.h"

#include <QFileDevice>
#include <QMetaEnum>

#include <cerrno>
#include <cstring>
#include <optional>

namespace belvor {

namespace {

// A zero errno (unknown) leaves the reason empty instead of using strerror's text for 0.
QString systemText(int error) {
    return error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

// The errnos that say the same whether reading or writing.
std::optional<Failure::Kind> commonKind(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return Failure::Kind::NoPermission;
    case ENOSPC:
    case EDQUOT:
        return Failure::Kind::DiskFull;
    case EFBIG:
        return Failure::Kind::TooLarge;
    default:
        return std::nullopt;
    }
}

} // namespace

Failure Failure::fromWriteError(const QString& path, int error) {
    // For example, EROFS gives NoPermission, while an errno not listed, such as EIO, falls back to
    // WriteFailed.
    Kind kind = commonKind(error).value_or(Kind::WriteFailed);
    // When writing, a missing path component means the target folder is missing.
    if (error == ENOENT || error == ENOTDIR)
        kind = Kind::TargetFolderMissing;
    else if (error == EEXIST)
        kind = Kind::TargetExists;
    return {kind, path, systemText(error), error};
}

Failure Failure::fromReadError(const QString& path, int error) {
    Kind kind = commonKind(error).value_or(Kind::SourceUnreadable);
    if (error == ENOENT || error == ENOTDIR)
        kind = Kind::SourceMissing;
    return {kind, path, systemText(error), error};
}

namespace {

// Qt's text is the system's reason; errno may be gone by the time Qt reports.
Failure withDeviceReason(Failure failure, const QFileDevice& file) {
    // Qt's permission error sets NoPermission even when errno was 0 or mapped to another kind.
    if (file.error() == QFileDevice::PermissionsError)
        failure.kind = Failure::Kind::NoPermission;
    if (!file.errorString().isEmpty())
        failure.systemReason = file.errorString();
    return failure;
}

} // namespace

Failure Failure::fromWriteError(const QFileDevice& file, const QString& path, int error) {
    return withDeviceReason(fromWriteError(path, error), file);
}

Failure Failure::fromReadError(const QFileDevice& file, const QString& path, int error) {
    return withDeviceReason(fromReadError(path, error), file);
}

Failure Failure::folderNotCreated(const QString& path, int error) {
    Failure failure = fromWriteError(path, error);
    // The errno code and text from fromWriteError stay; only the kind changes.
    failure.kind = Kind::FolderNotCreated;
    return failure;
}

QString logText(const Failure& failure) {
    // Kind is a Q_ENUM, so valueToKey returns the enumerator's name, for example "DiskFull".
    const char* name = QMetaEnum::fromType<Failure::Kind>().valueToKey(int(failure.kind));
    QString text = QString::fromLatin1(name);
    if (!failure.path.isEmpty())
        text += QStringLiteral(" \"%1\"").arg(failure.path);
    if (!failure.systemReason.isEmpty())
        text += QStringLiteral(" (%1)").arg(failure.systemReason);
    return text;
}

QString logText(const Result& result) {
    // The check matters because failure() may only be called when the result is not ok.
    return result ? QString() : logText(result.failure());
}

QDebug operator<<(QDebug debug, const Failure& failure) {
    // The saver restores the stream's quoting and spacing once noquote and nospace are done.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << logText(failure);
    return debug;
}

} // namespace belvor
