#include "PlayerTestSupport.h"

#include "MainWindow.h"
#include "PlayerController.h"
#include "SelectionSlider.h"
#include "TestMedia.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace playertest {

void ScriptedDialogs::message(QObject*, const QString& text, Icon icon) {
    messages.append({text, icon});
}

belvor::UserDialogs::Answer ScriptedDialogs::question(QObject*, const QString&) {
    return Answer::No;
}

QString ScriptedDialogs::input(QObject*, const QString& prompt, const QString& title,
                               const QString& defaultText) {
    inputs.append({prompt, title, defaultText});
    return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
}

QString ScriptedDialogs::openFile(QObject*) {
    ++openDialogs;
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

QString ScriptedDialogs::folder(QObject*, const QString&) {
    return {};
}

QString flags(const belvor::MainWindow& window) {
    QString text;
    for (int i = 0; i < belvor::PlayerController::CommandCount; ++i)
        text += window.commandEnabled(i) ? QLatin1Char('1') : QLatin1Char('0');
    return text + QLatin1Char('|') +
           (window.slider()->isEnabled() ? QLatin1Char('1') : QLatin1Char('0'));
}

void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

void openThroughDialog(belvor::MainWindow& window, ScriptedDialogs& dialogs, const QString& path) {
    dialogs.openAnswers = {path};
    window.commandButton(belvor::PlayerController::Open)->click();
}

int ffprobeFrames(const QString& path) {
    QByteArray out;
    if (!testmedia::run("ffprobe",
                        {"-v", "error", "-select_streams", "a:0", "-count_packets", "-show_entries",
                         "stream=nb_read_packets", "-of", "csv=p=0", path},
                        &out))
        return -1;
    bool ok = false;
    // MP3 streams print a second, empty field ("78,").
    const int frames =
        QString::fromLatin1(out).trimmed().section(QLatin1Char(','), 0, 0).toInt(&ok);
    return ok ? frames : -1;
}

} // namespace playertest
