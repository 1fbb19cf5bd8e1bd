#include "ContextMenuSwitch.h"

#include "FileTypeEntry.h"

#include <QCoreApplication>

namespace belvor {

ContextMenuSwitch::ContextMenuSwitch(QString programPath) : m_programPath(std::move(programPath)) {
}

Result ContextMenuSwitch::apply(int checkState) {
    FileTypeEntry& entry = fileTypeEntry().get();
    if (checkState != 1) {
        // The entries' files have fixed names, so clearing needs no type
        // name: it removes them also when Kv is still empty.
        return entry.remove();
    }
    m_kv = entry.typeName();
    return entry.install(m_kv, m_programPath);
}

QString ContextMenuSwitch::runningProgramPath() {
    const QString folder = QCoreApplication::applicationDirPath();
    return folder.endsWith(u'/') ? folder + QStringLiteral("belvor")
                                 : folder + QStringLiteral("/belvor");
}

} // namespace belvor
