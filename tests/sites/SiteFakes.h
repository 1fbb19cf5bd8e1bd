#pragma once

#include "UrlOpener.h"
#include "UserDialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Stand-ins for the person at the keyboard and for the desktop's opener:
// answers are scripted, every question and every opened address recorded.
class FakeDialogs : public belvor::UserDialogs {
public:
    struct Input {
        QString prompt;
        QString title;
        QString defaultText;
    };
    struct Message {
        QString text;
        Icon icon;
    };

    QStringList inputAnswers; // taken in turn; when none is left, as Cancel
    Answer questionAnswer = Answer::No;
    QList<Input> inputs;
    QStringList questions;
    QList<Message> messages;

    void message(QObject*, const QString& text, Icon icon) override {
        messages.append({text, icon});
    }
    Answer question(QObject*, const QString& text) override {
        questions.append(text);
        return questionAnswer;
    }
    QString input(QObject*, const QString& prompt, const QString& title,
                  const QString& defaultText) override {
        inputs.append({prompt, title, defaultText});
        return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
    }
    QString openFile(QObject*) override { return {}; }
    QString folder(QObject*, const QString&) override { return {}; }
};

class FakeOpener : public belvor::UrlOpener {
public:
    QList<QUrl> opened;
    void open(const QUrl& url) override { opened.append(url); }
};

// Installs both stand-ins for the life of a test.
struct StandIns {
    FakeDialogs dialogs;
    FakeOpener opener;
    StandIns() {
        belvor::userDialogs().setStandIn(&dialogs);
        belvor::urlOpener().setStandIn(&opener);
    }
    ~StandIns() {
        belvor::userDialogs().setStandIn(nullptr);
        belvor::urlOpener().setStandIn(nullptr);
    }
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;
};
