#pragma once

class QCoreApplication;

namespace belvor {

// What the program sets on its application object before any window is built:
// its name, which message and input boxes show as their title (no display name
// is set, since Qt would append it to every window caption), and Qt's own
// simplified-Chinese translations, so the standard dialogs' buttons and the
// file dialogs speak the language of the rest of the program whatever the
// user's locale. Returns false when those translations are not installed.
bool setUpApplication(QCoreApplication& application);

} // namespace belvor
