/*
 * Reads the entries the program installs for file managers and rebuilds the argv each manager
 * would start from them. readKeyFile parses a desktop-entry style key file into groups of
 * unescaped values. desktopExec splits and expands a desktop Exec line for one file. nemoExec and
 * fileManagerActionsExec quote the files into the command and split it by shellSplit's shell word
 * rules. readThunarActions reads Thunar's action list, and thunarExec expands one command for
 * /bin/sh -c. Malformed input gives std::nullopt from each reader and splitter except thunarExec,
 * so a test can tell a broken entry from a wrong argv.
 */
#include "EntrySyntax.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

namespace entrysyntax {

std::optional<KeyFile> readKeyFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    KeyFile groups;
    QString group;
    // Lines are split on \n only; blank lines and lines starting with # are skipped, and any other
    // line must be a group header or a key line.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            // A repeated group name makes the whole file invalid.
            if (groups.contains(group))
                return std::nullopt;
            // Inserting the group now lets an empty group exist and be caught if its name repeats.
            groups[group];
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // A key line before any group, or one with no '=' or nothing before it, makes the file
        // invalid.
        if (group.isEmpty() || equals <= 0)
            return std::nullopt;
        const QString key = line.left(equals).trimmed();
        QString value;
        // Blanks around the key and the value are trimmed before escapes are read, so \s can keep
        // a space at either end.
        const QString raw = line.mid(equals + 1).trimmed();
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != u'\\') {
                value += raw[i];
                continue;
            }
            // A backslash that ends the value has nothing to escape and makes the file invalid.
            if (i + 1 == raw.size())
                return std::nullopt;
            const QChar next = raw[++i];
            switch (next.unicode()) {
            case 's':
                value += u' ';
                break;
            case 'n':
                value += u'\n';
                break;
            case 't':
                value += u'\t';
                break;
            case 'r':
                value += u'\r';
                break;
            case '\\':
                value += u'\\';
                break;
            default:
                return std::nullopt; // GLib refuses the whole file
            }
        }
        // A key repeated in the same group makes the file invalid.
        if (groups[group].contains(key))
            return std::nullopt;
        groups[group][key] = value;
    }
    return groups;
}

std::optional<QStringList> desktopExec(const QString& exec, const QString& file) {
    // These characters may not appear in an unquoted Exec argument; a space separates arguments
    // instead.
    static const QString reserved = QStringLiteral("\t\n\"'\\><~|&;$*?#()`");
    QStringList quotedArgs;
    QString current;
    bool inArg = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Each space ends the current argument; runs of spaces give no empty arguments.
        if (c == u' ') {
            if (inArg)
                quotedArgs << current;
            current.clear();
            inArg = false;
        } else if (c == u'"') {
            // Setting inArg here keeps an empty pair of quotes as an empty argument.
            inArg = true;
            for (++i;; ++i) {
                if (i >= exec.size())
                    return std::nullopt;
                if (exec[i] == u'"')
                    break;
                if (exec[i] == u'\\') {
                    // Inside quotes a backslash may escape only ", `, $ or \, and the escaped
                    // character is kept without its backslash.
                    if (i + 1 >= exec.size() || !QStringLiteral("\"`$\\").contains(exec[i + 1]))
                        return std::nullopt;
                    ++i;
                } else if (QStringLiteral("`$").contains(exec[i])) {
                    return std::nullopt; // must be escaped inside quotes
                }
                current += exec[i];
            }
        } else {
            if (reserved.contains(c))
                return std::nullopt;
            inArg = true;
            current += c;
        }
    }
    if (inArg)
        quotedArgs << current;

    // Field codes are expanded after splitting, so a file name with spaces stays one argument:
    // Exec prog %f on /a b.mp3 gives [prog, /a b.mp3].
    QStringList args;
    for (const QString& arg : quotedArgs) {
        QString expanded;
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg[i] != u'%') {
                expanded += arg[i];
                continue;
            }
            // A % at an argument's end, or followed by anything but %, f or F, makes the line
            // invalid.
            if (++i >= arg.size())
                return std::nullopt;
            if (arg[i] == u'%')
                expanded += u'%';
            else if (arg[i] == u'f' || arg[i] == u'F')
                expanded += file;
            else
                return std::nullopt;
        }
        args << expanded;
    }
    return args;
}

std::optional<QStringList> shellSplit(const QString& line) {
    QStringList args;
    QString current;
    bool inArg = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Whitespace outside quotes ends a word, and runs of it give no empty words.
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArg)
                args << current;
            current.clear();
            inArg = false;
        } else if (c == u'#' && !inArg) {
            while (i < line.size() && line[i] != u'\n')
                ++i;
        } else if (c == u'\'') {
            inArg = true;
            // Single quotes keep everything up to the next quote as it is; an unclosed quote
            // fails.
            const qsizetype end = line.indexOf(u'\'', i + 1);
            if (end < 0)
                return std::nullopt;
            current += line.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'"') {
            inArg = true;
            for (++i;; ++i) {
                if (i >= line.size())
                    return std::nullopt;
                if (line[i] == u'"')
                    break;
                if (line[i] == u'\\' && i + 1 < line.size() &&
                    QStringLiteral("$`\"\\\n").contains(line[i + 1])) {
                    if (line[++i] == u'\n')
                        continue;
                }
                current += line[i];
            }
        } else if (c == u'\\') {
            // An unquoted backslash keeps the next character literally, and before a newline both
            // are dropped.
            inArg = true;
            if (++i < line.size() && line[i] != u'\n')
                current += line[i];
        } else {
            inArg = true;
            current += c;
        }
    }
    if (inArg)
        args << current;
    // No variable, command or glob expansion is done, so $, ` and * stay in the words as text.
    return args;
}

namespace {

// The text with %% and one field code (%<code>) replaced, left to right.
QString expandPercent(const QString& text, QChar code, const QString& insertion) {
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() &&
            (text[i + 1] == u'%' || text[i + 1] == code)) {
            line += text[++i] == u'%' ? QStringLiteral("%") : insertion;
        } else {
            line += text[i];
        }
    }
    return line;
}

QString singleQuoted(QString text) {
    // Each ' becomes '\'' so the shell rejoins the pieces: it's becomes 'it'\''s'.
    text.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + text + u'\'';
}

} // namespace

std::optional<QStringList> nemoExec(const QString& exec, const QStringList& files) {
    QStringList quoted;
    for (QString escaped : files) {
        // Backslashes are doubled first, then double quotes are escaped, so each file becomes one
        // double-quoted shell word; the words are joined with spaces and put in place of %F.
        escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        quoted << u'"' + escaped + u'"';
    }
    return shellSplit(expandPercent(exec, u'F', quoted.join(u' ')));
}

std::optional<QStringList> fileManagerActionsExec(const QString& exec, const QString& file) {
    // The one file goes in single-quoted for %f, so blanks and quotes in its name stay within one
    // word after splitting.
    return shellSplit(expandPercent(exec, u'f', singleQuoted(file)));
}

std::optional<QList<ThunarAction>> readThunarActions(const QByteArray& uca) {
    QString text = QString::fromUtf8(uca);
    // A leading XML declaration is removed before the text is handed to the reader.
    text.remove(QRegularExpression(QStringLiteral("^<\\?xml\\s[^?]*\\?>")));
    QXmlStreamReader reader(text);
    QList<ThunarAction> actions;
    int depth = 0;
    QString element;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            // The root element must be actions; each element at depth 2 starts a new action, and
            // each of its children becomes a key of that action.
            if (depth == 1 && reader.name() != u"actions")
                return std::nullopt;
            if (depth == 2)
                actions.append(ThunarAction());
            if (depth == 3) {
                element = reader.name().toString();
                // The key is created at once, so an empty element still appears with an empty
                // value.
                actions.last()[element];
            }
            break;
        case QXmlStreamReader::Characters:
            // Text directly inside a depth-3 element is appended to its value; text nested deeper
            // is not recorded.
            if (depth == 3)
                actions.last()[element] += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return actions;
}

QStringList thunarExec(const QString& command, const QStringList& files) {
    // The first file for a lower-case code, all of them for an upper-case one.
    const auto each = [&](QChar code, QString (*part)(const QString&)) {
        QStringList quoted;
        for (const QString& file : code.isUpper() ? files : files.mid(0, 1))
            quoted << singleQuoted(part(file));
        return quoted.join(u' ');
    };
    const auto whole = [](const QString& file) { return file; };
    const auto folder = [](const QString& file) { return QFileInfo(file).path(); };
    const auto name = [](const QString& file) { return QFileInfo(file).fileName(); };
    const auto uri = [](const QString& file) {
        // %u gives the file's percent-encoded file: URL.
        return QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded());
    };
    QString line;
    for (qsizetype i = 0; i < command.size(); ++i) {
        // A % as the last character is copied as it is.
        if (command[i] != u'%' || i + 1 >= command.size()) {
            line += command[i];
            continue;
        }
        const QChar code = command[++i];
        switch (code.toLower().unicode()) {
        case 'f':
            line += each(code, whole);
            break;
        case 'd':
            line += each(code, folder);
            break;
        case 'n':
            line += each(code, name);
            break;
        case 'u':
            line += each(code, uri);
            break;
        case '%':
            line += u'%';
            break;
        default:
            break; // Thunar drops an unknown code
        }
    }
    // For example, command belvor %F on /a/x.mp3 and /a/y.mp3 gives the line belvor '/a/x.mp3'
    // '/a/y.mp3', which /bin/sh -c runs.
    return {QStringLiteral("/bin/sh"), QStringLiteral("-c"), line};
}

} // namespace entrysyntax
