#pragma once

#include "UserDialogs.h"

namespace belvor {

// The real dialogs: QMessageBox, QInputDialog and QFileDialog (Qt's own),
// under the application's name. Modal; they return when the person answers.
class QtUserDialogs : public UserDialogs {
public:
    void message(QObject* owner, const QString& text, Icon icon) override;
    Answer question(QObject* owner, const QString& text) override;
    QString input(QObject* owner, const QString& prompt, const QString& title,
                  const QString& defaultText) override;
    QString openFile(QObject* owner, const QString& startFolder) override;
    QString folder(QObject* owner, const QString& title) override;
};

} // namespace belvor
