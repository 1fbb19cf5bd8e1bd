#pragma once

#include "UserDialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

class QLineEdit;

namespace belvor {
class MainWindow;
}

// What the player tests share: dialogs answered by the test, and small
// helpers that work the main window's controls as a person would.
namespace playertest {

class ScriptedDialogs : public belvor::UserDialogs {
public:
    struct Message {
        QString text;
        Icon icon;
    };
    struct Input {
        QString prompt;
        QString title;
        QString defaultText;
    };

    QStringList openAnswers;  // taken one per open dialog; none left = Cancel
    QStringList inputAnswers; // taken one per input box; none left = Cancel
    QList<Message> messages;
    QList<Input> inputs;
    int openDialogs = 0;

    void message(QObject* owner, const QString& text, Icon icon) override;
    Answer question(QObject* owner, const QString& text) override;
    QString input(QObject* owner, const QString& prompt, const QString& title,
                  const QString& defaultText) override;
    QString openFile(QObject* owner) override;
    QString folder(QObject* owner, const QString& title) override;
};

// The enabled flags of Command1(0..8), then "|" and Sder's: "000101011|1".
QString flags(const belvor::MainWindow& window);

// Replaces a text box's contents by typing, as a person does.
void typeInto(QLineEdit* box, const QString& text);

// Chooses `path` in the open dialog through the open command.
void openThroughDialog(belvor::MainWindow& window, ScriptedDialogs& dialogs, const QString& path);

// MPEG frames in a file, counted by ffprobe (the LAME/Xing tag frame excluded).
int ffprobeFrames(const QString& path);

} // namespace playertest
