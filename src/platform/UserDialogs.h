#pragma once

#include "ServiceSlot.h"

#include <QString>

class QObject;

namespace belvor {

// The questions the program asks the person at the keyboard. Windows ask
// through this interface so that tests can answer in their place. `owner` is
// the asking window (a QWidget, or null).
class UserDialogs {
public:
    enum class Icon { Information, Warning };
    enum class Answer { Yes, No };

    virtual ~UserDialogs() = default;

    // A message with an OK button, under the application's title.
    virtual void message(QObject* owner, const QString& text, Icon icon) = 0;
    // A Yes/No question with the warning icon.
    virtual Answer question(QObject* owner, const QString& text) = 0;
    // An input box; Cancel answers an empty text.
    virtual QString input(QObject* owner, const QString& prompt, const QString& title,
                          const QString& defaultText) = 0;
    // The open-file dialog ("Open File", filter "Mp3 or Mp2"), showing
    // `startFolder` first; Cancel answers an empty text.
    virtual QString openFile(QObject* owner, const QString& startFolder) = 0;
    // The folder browser; Cancel answers an empty text.
    virtual QString folder(QObject* owner, const QString& title) = 0;
};

// The dialogs in use: the real ones (installed by the program, since they
// need widgets) unless a test has set a stand-in.
ServiceSlot<UserDialogs>& userDialogs();

} // namespace belvor
