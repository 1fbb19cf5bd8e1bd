#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <optional>

#include <sys/stat.h>

// What a test puts at the name of one of the program's files for the program
// to leave alone, and the node found there, to see that it was.
namespace testsupport {

// Makes a "fifo", a "folder" or a link to the zero device ("zero") at
// `path`; false when it could not, or for any other word.
[[nodiscard]] inline bool putInTheWay(const QString& path, const QString& what) {
    const QByteArray name = QFile::encodeName(path);
    if (what == u"fifo")
        return ::mkfifo(name.constData(), 0600) == 0;
    if (what == u"folder")
        return QDir().mkdir(path);
    if (what == u"zero")
        return QFile::link(QStringLiteral("/dev/zero"), path);
    return false;
}

// The node at `path` itself, a link not followed: the same inode, type,
// mode and size means nothing replaced, rewrote or changed it.
struct Node {
    ino_t inode = 0;
    mode_t mode = 0;
    off_t size = 0;
    friend bool operator==(const Node&, const Node&) = default;
};

inline std::optional<Node> nodeAt(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return Node{st.st_ino, st.st_mode, st.st_size};
}

} // namespace testsupport
