#pragma once

#include "Failure.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Thunar's custom actions file, $XDG_CONFIG_HOME/Thunar/uca.xml, edited as
// text: Belvor's 转换为Wav action added or removed as one <action> element
// that its <unique-id> marks as Belvor's, every other byte left as it was.
// Pure functions, text in and text out, with no file access.
namespace belvor::thunaractions {

// The <unique-id> of Belvor's action.
inline constexpr char kUniqueId[] = "belvor-convert-to-wav";

// A new file's text, when the user has none and the system offers none. A
// comment marks it as Belvor's, so that clearing removes only a file that
// ticking made, never a user's own empty list.
QByteArray emptyFile();

// The outcome of an edit: the new text, or why the text cannot be edited,
// the text then to be left exactly as it is: NotEditable (not UTF-8, not
// well-formed XML, not an <actions> list; the reason says what the reader
// found) or ProgramPathNotXml. The caller, who knows the file, gives the
// failure its path.
struct Edit {
    QByteArray text;
    std::optional<Failure> refusal; // none when `text` holds the result
    bool ok() const { return !refusal; }
};

// `uca` with Belvor's action for MP3 files, starting `programPath` with the
// chosen files: written in place of a Belvor action already there, else
// added, followed by a line break, just before </actions>; an empty
// <actions/> becomes <actions>action</actions>. Refused when the path has a
// character that XML cannot hold.
Edit withAction(const QByteArray& uca, const QString& programPath);

// `uca` without Belvor's actions, each removed with the one line break that
// follows it; a root that holds nothing but them, as ticking an empty
// <actions/> left it, is written as <actions/> again. The text unchanged
// when it has none.
Edit withoutAction(const QByteArray& uca);

// The action's command: Thunar replaces %F with the chosen files, each in
// single quotes (which offers the action for a selection of several), and
// %% with %, and runs the line with /bin/sh -c.
QString command(const QString& programPath);

} // namespace belvor::thunaractions
