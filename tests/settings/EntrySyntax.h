#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Independent readers of the files the context-menu entry writes, each by
// the rules of the program that reads them.
namespace entrysyntax {

// A key file (Desktop Entry format, also Nemo's actions): group -> key ->
// value, with the string escapes \s \n \t \r \\ undone. Nothing when a line
// is neither a group, a key nor a comment, a key repeats in its group, or a
// value holds any other escape (GLib's key-file reader, which Nemo and
// FileManager-Actions use, then refuses the whole file).
using KeyFile = QMap<QString, QMap<QString, QString>>;
std::optional<KeyFile> readKeyFile(const QString& path);

// An Exec value split as the Desktop Entry rules say: arguments separated by
// blanks, quoting undone, then the field codes expanded (%f and %F by
// `file`, %% by %). Nothing when the line breaks the rules (reserved
// characters outside quotes, an open quote, an unknown field code).
std::optional<QStringList> desktopExec(const QString& exec, const QString& file);

// What GLib's shell parser (g_shell_parse_argv) gives for a command line;
// nothing for an unbalanced quote.
std::optional<QStringList> shellSplit(const QString& line);

// Nemo's run of an action's Exec with Quote=double for the chosen files:
// its tokens expanded in the text (%F as the paths, each in double quotes
// with the double quote and the backslash escaped, separated by blanks; %%
// as %), then the line split by GLib's shell parser.
std::optional<QStringList> nemoExec(const QString& exec, const QStringList& files);

// FileManager-Actions' run of a profile's Exec for one chosen file: %f
// expanded in the text as the path in single quotes (as g_shell_quote gives
// it), %% as %, then the line split by GLib's shell parser.
std::optional<QStringList> fileManagerActionsExec(const QString& exec, const QString& file);

// Thunar's custom actions file (uca.xml) as Thunar reads it: for each
// <action> under <actions>, its child elements' texts by element name (an
// empty element gives an empty text). The XML declaration is skipped unread,
// as Thunar's reader skips it (Thunar writes it with its pseudo-attributes
// out of order). Nothing when the rest is not well-formed XML.
using ThunarAction = QMap<QString, QString>;
std::optional<QList<ThunarAction>> readThunarActions(const QByteArray& uca);

// Thunar's run of an action's command for the chosen files: %f as the first
// path in single quotes (as g_shell_quote gives it), %d its folder, %n its
// name, %u its URI; %F, %D, %N and %U the same for every file, separated by
// blanks; %% as %, any other %x dropped; the line then run by /bin/sh -c.
// The argv to start.
QStringList thunarExec(const QString& command, const QStringList& files);

} // namespace entrysyntax
