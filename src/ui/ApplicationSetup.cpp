#include "ApplicationSetup.h"

#include "UiLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>

namespace belvor {

namespace {

// Words of Qt's file dialogs that its simplified-Chinese translation lacks.
class MissingQtWords : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        if (qstrcmp(sourceText, "Folder") == 0)
            return QStringLiteral("文件夹");
        if (qstrcmp(sourceText, "Drive") == 0)
            return QStringLiteral("驱动器");
        return {};
    }
};

std::optional<QByteArray> takeVariable(const char* name) {
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    QByteArray value = qgetenv(name);
    qunsetenv(name);
    return value;
}

void putBack(const char* name, const std::optional<QByteArray>& value) {
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

} // namespace

bool setUpApplication(QCoreApplication& application) {
    QCoreApplication::setApplicationName(QStringLiteral("Belvor"));
    // Ties the windows to the menu entry, for the taskbar's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Belvor"));
    // The MIME types' names in the file dialogs' type column.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Asked after Qt's own, so a word Qt translates stays Qt's.
    QCoreApplication::installTranslator(new MissingQtWords(&application));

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

ChineseDates::ChineseDates() : m_time(takeVariable("LC_TIME")), m_all(takeVariable("LC_ALL")) {
    qputenv("LC_TIME", "zh_CN.UTF-8");
}

void ChineseDates::restore() {
    // Qt reads the variables at the system locale's first use.
    static_cast<void>(QLocale::system());
    putBack("LC_TIME", m_time);
    putBack("LC_ALL", m_all);
    // As QCoreApplication would have set it, had LC_TIME been the person's.
    std::setlocale(LC_ALL, "");
}

} // namespace belvor
