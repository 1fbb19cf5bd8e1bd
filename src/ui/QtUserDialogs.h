#pragma once

#include "UserDialogs.h"

#include <QPointer>

class QFileDialog;

namespace belvor {

// The real dialogs: QMessageBox, QInputDialog and QFileDialog (Qt's own),
// under the application's name. Modal; they return when the person answers.
class QtUserDialogs : public UserDialogs {
public:
    QtUserDialogs();
    ~QtUserDialogs() override;

    void message(QObject* owner, const QString& text, Icon icon) override;
    Answer question(QObject* owner, const QString& text) override;
    QString input(QObject* owner, const QString& prompt, const QString& title,
                  const QString& defaultText) override;
    QString openFile(QObject* owner, const QString& startFolder) override;
    QString folder(QObject* owner, const QString& title) override;

private:
    // One open dialog for the program's life, hidden between opens: a new
    // dialog each time built a new file model with new icons, and Qt caches
    // each icon's pixmaps apart (up to 10 MB), so the program grew by every
    // file opened. Kept, it also starts in the folder last opened from.
    QPointer<QFileDialog> m_open;
};

} // namespace belvor
