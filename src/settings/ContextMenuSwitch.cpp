#include "ContextMenuSwitch.h"

#include "FileTypeEntry.h"

#include <QCoreApplication>
#include <QDebug>

namespace belvor {

ContextMenuSwitch::ContextMenuSwitch(QString programPath) : m_programPath(std::move(programPath)) {
}

void ContextMenuSwitch::apply(int checkState) {
    FileTypeEntry& entry = fileTypeEntry().get();
    if (checkState != 1) {
        // The entries' files have fixed names, so clearing needs no type
        // name: it removes them also when Kv is still empty.
        entry.remove();
        return;
    }
    m_kv = entry.typeName();
    QString error;
    if (!entry.install(m_kv, m_programPath, &error))
        qWarning().noquote() << "The 转换为Wav entry was not written in full:" << error;
}

QString ContextMenuSwitch::runningProgramPath() {
    const QString folder = QCoreApplication::applicationDirPath();
    return folder.endsWith(u'/') ? folder + QStringLiteral("belvor")
                                 : folder + QStringLiteral("/belvor");
}

} // namespace belvor
