/*
 * Records every dialog call twice: in a list for that kind of dialog, and as one prefixed line in
 * `calls`, so tests can check both content and order. Each answer is taken from the front of the
 * queue the test filled beforehand.
 */
#include "ScriptedDialogs.h"

namespace testsupport {

namespace {

// Takes and removes the front answer. An empty queue gives an empty QString, which callers see as
// Cancel.
QString next(QStringList& answers) {
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

} // namespace

QStringList ScriptedDialogs::messageTexts() const {
    QStringList texts;
    for (const Message& m : messages)
        texts << m.text;
    return texts;
}

void ScriptedDialogs::message(QObject*, const QString& text, Icon icon) {
    messages.append({text, icon});
    // The Warning icon gives the "warning: " prefix; every other icon is recorded as "information:
    // ".
    calls << (icon == Icon::Warning ? QStringLiteral("warning: ")
                                    : QStringLiteral("information: ")) +
                 text;
}

belvor::UserDialogs::Answer ScriptedDialogs::question(QObject*, const QString& text) {
    questions << text;
    calls << QStringLiteral("question: ") + text;
    // Once the queued answers run out, every further question gets defaultAnswer.
    return questionAnswers.isEmpty() ? defaultAnswer : questionAnswers.takeFirst();
}

QString ScriptedDialogs::input(QObject*, const QString& prompt, const QString& title,
                               const QString& defaultText) {
    inputs.append({prompt, title, defaultText});
    calls << QStringLiteral("input: ") + prompt;
    return next(inputAnswers);
}

QString ScriptedDialogs::openFile(QObject*, const QString& startFolder) {
    ++openDialogs;
    openFolders << startFolder;
    calls << QStringLiteral("openFile");
    return next(openAnswers);
}

QString ScriptedDialogs::folder(QObject*, const QString& title) {
    folderTitles << title;
    calls << QStringLiteral("folder: ") + title;
    return next(folderAnswers);
}

} // namespace testsupport
