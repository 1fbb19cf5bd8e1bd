#include "FileTypeEntry.h"

#include "PlatformLog.h"
#include "RegularFile.h"
#include "ThunarActions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace belvor {
namespace {

const QString kFallbackType = QStringLiteral("audio/mpeg");
const QString kVerb = QStringLiteral("转换为Wav");
// The first two comment lines of every file written here: the mark by which
// remove() knows its own files, and the folders that had to be made for it.
const QString kMark = QStringLiteral("# Written by Belvor: the 转换为Wav action for MP3 files.");
const QString kMadePrefix = QStringLiteral("# Folders made for it: ");

QString dataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// A text as a key-file (desktop-entry) value holds it.
QString keyFileValue(const QString& text) {
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    if (out.startsWith(u' '))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

// One Exec argument in double quotes, read alike by the Desktop Entry rules
// and GLib's shell parser (Nemo, FileManager-Actions). A percent sign is
// doubled so that no file manager takes it for a field code.
QString execArgument(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        else if (c == u'%')
            out += u'%';
        out += c;
    }
    return out + u'"';
}

QString shellQuoted(QString text) {
    text.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + text + u'\'';
}

// The file names a shell `case` takes for files of the type: its suffixes in
// any letter case ("*.[mM][pP]3").
QString shellPatterns(const QString& typeName) {
    QStringList patterns;
    const QStringList suffixes = QMimeDatabase().mimeTypeForName(typeName).suffixes();
    for (const QString& suffix : suffixes) {
        QString pattern = QStringLiteral("*.");
        bool plain = !suffix.isEmpty();
        for (const QChar c : suffix) {
            if (c.isLetter() && c.unicode() < 128)
                pattern += u'[' + c.toLower() + c.toUpper() + u']';
            else if (c.isDigit() && c.unicode() < 128)
                pattern += c;
            else
                plain = false;
        }
        if (plain)
            patterns << pattern;
    }
    if (patterns.isEmpty())
        patterns << QStringLiteral("*.[mM][pP]3");
    return patterns.join(u'|');
}

struct EntryText {
    QString header; // the mark and the made folders, as comment lines
    QString typeName;
    QString program;
};

QString dolphinServiceMenu(const EntryText& t) {
    return t.header +
           QStringLiteral("[Desktop Entry]\n"
                          "Type=Service\n"
                          "MimeType=%1;\n"
                          "Actions=belvorConvertToWav;\n"
                          "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                          "X-KDE-Priority=TopLevel\n"
                          "\n"
                          "[Desktop Action belvorConvertToWav]\n"
                          "Name=%2\n"
                          "Exec=%3 %f\n")
               .arg(keyFileValue(t.typeName), kVerb, keyFileValue(execArgument(t.program)));
}

// Nemo puts each path in double quotes itself (Quote=double) and runs the
// line through GLib's shell parser; a selection of any number of files goes
// to one start.
QString nemoAction(const EntryText& t) {
    return t.header +
           QStringLiteral("[Nemo Action]\n"
                          "Name=%1\n"
                          "Exec=%2 %F\n"
                          "Selection=notnone\n"
                          "Mimetypes=%3;\n"
                          "Quote=double\n")
               .arg(kVerb, keyFileValue(execArgument(t.program)), keyFileValue(t.typeName));
}

QString fileManagerAction(const EntryText& t) {
    return t.header +
           QStringLiteral("[Desktop Entry]\n"
                          "Type=Action\n"
                          "Name=%1\n"
                          "Profiles=main;\n"
                          "\n"
                          "[X-Action-Profile main]\n"
                          "MimeTypes=%2;\n"
                          "Exec=%3 %f\n")
               .arg(kVerb, keyFileValue(t.typeName), keyFileValue(execArgument(t.program)));
}

// GNOME Files offers every script for every file, so the script itself picks
// the MP3 files. It passes the chosen files as arguments, by name relative to
// the folder it shows (the working folder) when they lie in it. The MP3
// files among them go to one start, in their order: the loop walks the
// arguments as they came while it shifts each off and puts back the chosen.
QString gnomeFilesScript(const EntryText& t) {
    return QStringLiteral("#!/bin/sh\n") + t.header +
           QStringLiteral("program=%1\n"
                          "for file do\n"
                          "    shift\n"
                          "    case $file in\n"
                          "        /*) ;;\n"
                          "        *) file=$PWD/$file ;;\n"
                          "    esac\n"
                          "    case $file in\n"
                          "        %2) set -- \"$@\" \"$file\" ;;\n"
                          "    esac\n"
                          "done\n"
                          "[ $# -eq 0 ] || exec \"$program\" \"$@\"\n")
               .arg(shellQuoted(t.program), shellPatterns(t.typeName));
}

struct EntryFile {
    const char* path; // under the data folder, UTF-8
    bool executable;
    // Nemo has no escape for '%' and takes the first '%' of the Exec line
    // for its field code, so it cannot start a program whose path holds one.
    bool takesPercent;
    QString (*text)(const EntryText&);
};

const EntryFile kEntries[] = {
    {"kio/servicemenus/belvor-convert-to-wav.desktop", true, true, dolphinServiceMenu},
    {"nemo/actions/belvor-convert-to-wav.nemo_action", false, false, nemoAction},
    {"nautilus/scripts/转换为Wav", true, true, gnomeFilesScript},
    {"file-manager/actions/belvor-convert-to-wav.desktop", false, true, fileManagerAction},
};

Failure logged(Failure failure) {
    qCInfo(lcPlatform) << "context-menu entry:" << failure;
    return failure;
}

// The folders leading to an entry file, outermost first ("kio", "kio/servicemenus").
QStringList folderChain(const QString& relativePath) {
    QStringList chain;
    const QStringList parts = QFileInfo(relativePath).path().split(u'/');
    QString folder;
    for (const QString& part : parts) {
        folder = folder.isEmpty() ? part : folder + u'/' + part;
        chain << folder;
    }
    return chain;
}

// The folders recorded in a file written here; nothing when the file was not
// written here (or cannot be read). Only folders of the entry's own chain
// count, so an edited file cannot point removal elsewhere.
std::optional<QStringList> ownRecord(const QString& path, const QStringList& chain) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.read(qint64{64} * 1024)).split(u'\n');
    if (!lines.contains(kMark))
        return std::nullopt;
    QStringList made;
    for (const QString& line : lines) {
        if (!line.startsWith(kMadePrefix))
            continue;
        for (const QString& folder : line.mid(kMadePrefix.size()).split(u';'))
            if (chain.contains(folder))
                made << folder;
    }
    return made;
}

void removeEmptyFolders(const QString& home, QStringList folders) {
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : folders)
        QDir(home).rmdir(folder); // only when empty
}

// Thunar keeps all custom actions in one file of the user's config folder;
// Belvor's is one element in it (ThunarActions.h). Without a file of the
// user's own, Thunar reads the system's (XDG_CONFIG_DIRS), so a new file
// starts from that one (or, with none, from Belvor's own empty list), and
// clearing removes the file again only when what is left is just what it
// started from. The file is read and written as the settings files are
// (RegularFile.h): a link, a read-only file or anything but a regular file
// there is refused, never written through or replaced.
QString thunarFile() {
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString config = QDir::isAbsolutePath(home)
                               ? QDir::cleanPath(home)
                               : QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Thunar/uca.xml");
}

// The text a new file starts from: the system's file when it can take the
// action, else an empty list.
QByteArray thunarStart() {
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        QFile file(dir + QStringLiteral("/Thunar/uca.xml"));
        if (!QDir::isAbsolutePath(dir) || !file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray system = file.readAll();
        // Thunar reads the first one it finds, whatever it holds.
        return thunaractions::withoutAction(system).ok() ? system : thunaractions::emptyFile();
    }
    return thunaractions::emptyFile();
}

Result writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return {};
    return Failure::fromWriteError(file, path, errno);
}

Failure refused(const thunaractions::Edit& edit, const QString& path) {
    Failure failure = *edit.refusal;
    failure.path = path;
    return failure;
}

// Adds (or writes again) Belvor's action.
Result installThunarAction(const QString& programPath) {
    const QString path = thunarFile();
    const RegularFileRead read = readRegularFile(path);
    if (read.status == RegularFileRead::Status::Failed)
        return read.failure;
    const bool exists = read.status == RegularFileRead::Status::Read;
    const QByteArray before = exists ? read.bytes : thunarStart();
    if (!exists && !QDir().mkpath(QFileInfo(path).path()))
        return Failure::folderNotCreated(path, errno);
    const thunaractions::Edit edit = thunaractions::withAction(before, programPath);
    if (!edit.ok())
        return refused(edit, path);
    if (edit.text != before || !exists)
        return writeRegularFile(path, edit.text);
    return {};
}

Result removeThunarAction() {
    const QString path = thunarFile();
    const RegularFileRead read = readRegularFile(path);
    if (read.status == RegularFileRead::Status::Missing)
        return {};
    if (read.status == RegularFileRead::Status::Failed)
        return read.failure;
    const thunaractions::Edit edit = thunaractions::withoutAction(read.bytes);
    if (!edit.ok())
        return refused(edit, path);
    if (edit.text == read.bytes)
        return {};
    // Only a file as ticking started it goes: Belvor's marked empty list, or
    // the system's file (which Thunar reads again once the user's is gone).
    // A file the user made, even one just as empty, stays.
    if (edit.text != thunarStart() || QFileInfo(path).isSymLink())
        return writeRegularFile(path, edit.text);
    if (!QFile::remove(path))
        return Failure::fromWriteError(path, errno);
    QDir().rmdir(QFileInfo(path).path()); // only when empty
    return {};
}

class FileManagerEntries final : public FileTypeEntry {
public:
    QString typeName() const override {
        const QMimeType type =
            QMimeDatabase().mimeTypeForFile(QStringLiteral("x.mp3"), QMimeDatabase::MatchExtension);
        return type.isDefault() ? kFallbackType : type.name();
    }

    Result install(const QString& typeName, const QString& programPath) override {
        const QString home = dataHome();
        QList<Failure> failures;
        for (const EntryFile& entry : kEntries) {
            const QString relative = QString::fromUtf8(entry.path);
            const QString path = home + u'/' + relative;
            const QStringList chain = folderChain(relative);
            if (!entry.takesPercent && programPath.contains(u'%')) {
                failures << logged({Failure::Kind::ProgramPathUnusable, path, {}});
                continue;
            }
            QStringList made;
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
                const auto record = ownRecord(path, chain);
                if (!record) {
                    failures << logged({Failure::Kind::NotOurFile, path, {}});
                    continue;
                }
                made = *record;
            }
            for (const QString& folder : chain)
                if (!made.contains(folder) && !QFileInfo::exists(home + u'/' + folder))
                    made << folder;

            const Result written =
                write(home, path, entry, EntryText{header(made), typeName, programPath});
            if (!written) {
                removeEmptyFolders(home, made);
                failures << logged(written.failure());
            }
        }
        if (const Result thunar = installThunarAction(programPath); !thunar)
            failures << logged(thunar.failure());
        return Result(failures);
    }

    Result remove() override {
        const QString home = dataHome();
        QList<Failure> failures;
        for (const EntryFile& entry : kEntries) {
            const QString relative = QString::fromUtf8(entry.path);
            const QString path = home + u'/' + relative;
            const auto record = ownRecord(path, folderChain(relative));
            if (!record)
                continue;
            QFile file(path);
            if (!file.remove()) {
                failures << logged(Failure::fromWriteError(file, path, errno));
                continue;
            }
            removeEmptyFolders(home, *record);
        }
        if (const Result thunar = removeThunarAction(); !thunar)
            failures << logged(thunar.failure());
        return Result(failures);
    }

private:
    static QString header(const QStringList& made) {
        return kMark + u'\n' + kMadePrefix + made.join(u';') + u'\n';
    }

    static Result write(const QString& home, const QString& path, const EntryFile& entry,
                        const EntryText& text) {
        if (!QDir(home).mkpath(QFileInfo(path).path()))
            return Failure::folderNotCreated(path, errno);
        if (Result written = writeWhole(path, entry.text(text).toUtf8()); !written)
            return written;
        if (entry.executable) {
            const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                             QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
            if (!QFile::setPermissions(path, all))
                return Failure{Failure::Kind::NotExecutable, path, {}};
        }
        return {};
    }
};

} // namespace

ServiceSlot<FileTypeEntry>& fileTypeEntry() {
    static FileManagerEntries real;
    static ServiceSlot<FileTypeEntry> slot = [] {
        ServiceSlot<FileTypeEntry> s;
        s.setReal(&real);
        return s;
    }();
    return slot;
}

} // namespace belvor
