#include "ApplicationSetup.h"

#include "UiLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace belvor {

bool setUpApplication(QCoreApplication& application) {
    QCoreApplication::setApplicationName(QStringLiteral("Belvor"));
    // Ties the windows to the menu entry, for the taskbar's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Belvor"));

    // qtbase holds the words of the message, input and file dialogs.
    auto* translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        qCInfo(lcUi) << "no simplified-Chinese Qt translations in" << folder;
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace belvor
