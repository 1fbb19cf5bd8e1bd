/*
 * Puts a fuzz input into one file in a folder made on first use and kept for the process,
 * overwriting that file on each call. check prints the broken promise to stderr and aborts.
 */
#include "FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzzinput {

QString writeInput(const QString& fileName, const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    check(folder.isValid(), "no temporary folder");
    const QString path = folder.filePath(fileName);
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
    check(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
          "cannot write the input file");
    return path;
}

void check(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

} // namespace fuzzinput
