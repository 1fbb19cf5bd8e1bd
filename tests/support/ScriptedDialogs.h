#pragma once

#include "UserDialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

// Answers the program's dialogs in the person's place: every call is
// recorded, and answers are taken in turn from the queues. An empty queue
// answers as Cancel (an empty text), or `defaultAnswer` to a question.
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

    QStringList inputAnswers;
    QStringList openAnswers;
    QStringList folderAnswers;
    QList<Answer> questionAnswers;
    Answer defaultAnswer = Answer::No;

    QList<Message> messages;
    QStringList questions;
    QList<Input> inputs;
    int openDialogs = 0;
    QStringList openFolders; // the folder each open dialog started in
    QStringList folderTitles;
    // Every call in order, one line each: "warning: <text>",
    // "information: <text>", "question: <text>", "input: <prompt>",
    // "openFile", "folder: <title>".
    QStringList calls;

    QStringList messageTexts() const;

    void message(QObject* owner, const QString& text, Icon icon) override;
    Answer question(QObject* owner, const QString& text) override;
    QString input(QObject* owner, const QString& prompt, const QString& title,
                  const QString& defaultText) override;
    QString openFile(QObject* owner, const QString& startFolder) override;
    QString folder(QObject* owner, const QString& title) override;
};

} // namespace testsupport
