#include "ContextMenuSwitch.h"

#include "FileTypeEntry.h"

#include <QCoreApplication>

namespace belvor {

ContextMenuSwitch::ContextMenuSwitch(QString programPath) : m_programPath(std::move(programPath)) {
}

bool ContextMenuSwitch::apply(int checkState, QString* error) {
    FileTypeEntry& entry = fileTypeEntry().get();
    if (checkState != 1) {
        // The entries' files have fixed names, so clearing needs no type
        // name: it removes them also when Kv is still empty.
        return entry.remove(error);
    }
    m_kv = entry.typeName();
    return entry.install(m_kv, m_programPath, error);
}

QString ContextMenuSwitch::runningProgramPath() {
    const QString folder = QCoreApplication::applicationDirPath();
    return folder.endsWith(u'/') ? folder + QStringLiteral("belvor")
                                 : folder + QStringLiteral("/belvor");
}

} // namespace belvor
