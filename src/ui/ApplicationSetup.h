#pragma once

#include <QByteArray>

#include <optional>

class QCoreApplication;

namespace belvor {

// What the program sets on its application object before any window is built:
// its name, which message and input boxes show as their title (no display name
// is set, since Qt would append it to every window caption), and Qt's own
// simplified-Chinese translations, so the standard dialogs' buttons and the
// file dialogs speak the language of the rest of the program whatever the
// user's locale; the words Qt's translations lack (the file dialog's type
// "Folder") and the MIME types' names come in Chinese too. Returns false when
// those translations are not installed.
bool setUpApplication(QCoreApplication& application);

// The file dialogs write dates in the system locale's format, which Qt reads
// from LC_ALL, LC_TIME or LANG once, while the application object is made.
// Made before it, this holds LC_TIME at simplified Chinese (LC_ALL aside)
// until restore(), which gives the person's own settings back to the C
// library and to the programs started later (the browser, the mail program).
class ChineseDates {
public:
    ChineseDates();
    void restore();

private:
    std::optional<QByteArray> m_time;
    std::optional<QByteArray> m_all;
};

} // namespace belvor
