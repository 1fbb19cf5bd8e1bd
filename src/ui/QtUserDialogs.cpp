#include "QtUserDialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace belvor {

namespace {

QWidget* parentOf(QObject* owner) {
    return qobject_cast<QWidget*>(owner);
}

QString applicationTitle() {
    return QGuiApplication::applicationDisplayName();
}

} // namespace

void QtUserDialogs::message(QObject* owner, const QString& text, Icon icon) {
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Information,
                    applicationTitle(), text, QMessageBox::Ok, parentOf(owner));
    box.exec();
}

UserDialogs::Answer QtUserDialogs::question(QObject* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, applicationTitle(), text,
                    QMessageBox::Yes | QMessageBox::No, parentOf(owner));
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QString QtUserDialogs::input(QObject* owner, const QString& prompt, const QString& title,
                             const QString& defaultText) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentOf(owner), title.isEmpty() ? applicationTitle() : title, prompt,
                              QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

QString QtUserDialogs::openFile(QObject* owner) {
    // A character class, since desktop file choosers match patterns with
    // regard to case: "SONG.MP3" must show as well as "song.mp3".
    return QFileDialog::getOpenFileName(parentOf(owner), QStringLiteral("Open File"), QString(),
                                        QStringLiteral("Mp3 or Mp2 (*.[mM][pP][32])"));
}

QString QtUserDialogs::folder(QObject* owner, const QString& title) {
    return QFileDialog::getExistingDirectory(parentOf(owner), title);
}

} // namespace belvor
