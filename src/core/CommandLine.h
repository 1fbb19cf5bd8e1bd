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

// True when a start with this argument converts it: the argument is not one
// character long and names an existing file (a hidden one too, not a folder).
bool opensConversionWindow(const QString& argument);

// The files a start converts; none when the main window opens. The argument
// cut from the command line when it names a file to convert (a start with
// one file, even when its path holds blanks); else, with several arguments
// that each name a file to convert, those files in their order (a file
// manager handing over a selection); else none.
QStringList conversionFiles(const QString& argument, const QStringList& arguments);

} // namespace belvor
