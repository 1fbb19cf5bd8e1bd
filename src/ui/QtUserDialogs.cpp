#include "QtUserDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPixmapCache>

namespace belvor {

namespace {

QWidget* parentOf(QObject* owner) {
    return qobject_cast<QWidget*>(owner);
}

// The application's name: no display name is set (see setUpApplication).
QString applicationTitle() {
    return QGuiApplication::applicationDisplayName();
}

// Qt keeps the pictures it draws of a dialog's icons in its picture cache,
// filed under those icons, which are made anew for every dialog and die with
// it: nothing finds those pictures again, yet they stay until the cache is
// full (10 MB), about 20 KB an open dialog. Dropped when the dialog is gone;
// whatever else was cached is drawn again when next needed.
class ForgetDialogPictures {
public:
    ForgetDialogPictures() = default;
    ForgetDialogPictures(const ForgetDialogPictures&) = delete;
    ForgetDialogPictures& operator=(const ForgetDialogPictures&) = delete;
    ~ForgetDialogPictures() { QPixmapCache::clear(); }
};

} // namespace

void QtUserDialogs::message(QObject* owner, const QString& text, Icon icon) {
    const ForgetDialogPictures forget;
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Information,
                    applicationTitle(), text, QMessageBox::Ok, parentOf(owner));
    box.exec();
}

UserDialogs::Answer QtUserDialogs::question(QObject* owner, const QString& text) {
    const ForgetDialogPictures forget;
    QMessageBox box(QMessageBox::Warning, applicationTitle(), text,
                    QMessageBox::Yes | QMessageBox::No, parentOf(owner));
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QString QtUserDialogs::input(QObject* owner, const QString& prompt, const QString& title,
                             const QString& defaultText) {
    const ForgetDialogPictures forget;
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentOf(owner), title.isEmpty() ? applicationTitle() : title, prompt,
                              QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

// Qt's own file dialogs, not the desktop's: they speak the program's
// language whatever the desktop's, and match name patterns without regard to
// case, so "SONG.MP3" shows as well as "song.mp3".
QString QtUserDialogs::openFile(QObject* owner, const QString& startFolder) {
    const ForgetDialogPictures forget;
    return QFileDialog::getOpenFileName(parentOf(owner), QStringLiteral("Open File"), startFolder,
                                        QStringLiteral("Mp3 or Mp2 (*.mp3 *.mp2)"), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

// In the home folder, where a person's files are; the dialog's side bar
// reaches the top of the tree ("/") in one click.
QString QtUserDialogs::folder(QObject* owner, const QString& title) {
    const ForgetDialogPictures forget;
    return QFileDialog::getExistingDirectory(parentOf(owner), title, QDir::homePath(),
                                             QFileDialog::ShowDirsOnly |
                                                 QFileDialog::DontUseNativeDialog);
}

} // namespace belvor
