/*
 * Rebuilds one command-line string from the arguments, cuts the single argument back out of it by
 * length, and decides which files a start converts.
 */
#include "CommandLine.h"

#include <QFileInfo>

#include <algorithm>

namespace belvor {

namespace {

// Spaces only, not tabs: the old program trimmed just those.
QString trimmedSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

// "/music" gives "/music/"; "/" stays "/".
QString appDirFor(const QString& programFolder) {
    return programFolder.endsWith(u'/') ? programFolder : programFolder + u'/';
}

QString rebuiltCommandLine(const QString& appDir, const QStringList& arguments) {
    const QString program = appDir + QString::fromUtf16(kProgramFile);
    // appDir "/opt/b/" with arguments ["/a b.mp3"] gives "/opt/b/belvor /a b.mp3".
    return arguments.isEmpty() ? program : program + u' ' + arguments.join(u' ');
}

QString commandArgument(const QString& commandLine, const QString& appDir) {
    const QString program = appDir + QString::fromUtf16(kProgramFile);
    if (commandLine.isEmpty() || commandLine == program)
        return {};
    // For "/opt/b/belvor", 13 characters: an unquoted line is cut at 14, dropping the path and the
    // blank. A quoted line is cut at 15, dropping both quotes; the blank left over is trimmed.
    const qsizetype cut = program.size() + (commandLine.startsWith(u'"') ? 2 : 1);
    if (commandLine.size() < cut)
        return {};
    return trimmedSpaces(commandLine.mid(cut));
}

bool opensConversionWindow(const QString& argument) {
    // Regular files only: a device or pipe is not a file to convert.
    return argument.size() != 1 && !argument.isEmpty() && QFileInfo(argument).isFile();
}

QStringList conversionFiles(const QString& argument, const QStringList& arguments) {
    if (opensConversionWindow(argument))
        return {argument};
    // Several arguments count only when every one is a file to convert; a single non-file drops
    // them all.
    if (arguments.size() > 1 &&
        std::all_of(arguments.begin(), arguments.end(), opensConversionWindow))
        return arguments;
    return {};
}

} // namespace belvor
