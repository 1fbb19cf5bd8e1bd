#pragma once

#include <QString>
#include <QStringList>

namespace belvor {

// The program file's name; the argument cut counts on it.
inline constexpr char16_t kProgramFile[] = u"belvor";

// The program folder with a "/" added, except for the root folder, which
// already ends in one.
QString appDirFor(const QString& programFolder);

// The command line as the old program saw it: the program's full path, a
// blank and the arguments joined by single blanks (nothing after the path
// when there are no arguments). Arguments are not quoted, so a path with
// blanks comes through whole.
QString rebuiltCommandLine(const QString& appDir, const QStringList& arguments);

// The one argument: the command line after the program's path, cut by the
// length of AppDir + "belvor" (plus the quotes when the line starts with one)
// and with spaces removed at both ends. Only the length of the path counts,
// not its text.
QString commandArgument(const QString& commandLine, const QString& appDir);

} // namespace belvor
