#pragma once

#include <QDebug>
#include <QList>
#include <QMetaType>
#include <QString>

class QFileDevice;
class QLoggingCategory;

namespace belvor {

// What went wrong, as the layer that found it knows it: what failed, the file
// it concerns and the system's own reason (errno text, or the sound system's),
// if any. Lower layers never put it into words for people; the windows do,
// through failureText().
struct Failure {
    Q_GADGET
public:
    enum class Kind {
        NotMpegAudio,           // the source holds no decodable MPEG audio
        SourceMissing,          // a file to be read is not there (or vanished)
        SourceUnreadable,       // a file to be read cannot be read (or changed)
        SourceTooLarge,         // a file to be read is larger than it may be
        TargetFolderMissing,    // the folder a file is to be written in is not there
        TargetExists,           // a file that must be new already exists
        TargetVanished,         // a file being written was removed or replaced before the end
        TargetIsLink,           // a symbolic link stands where a file is to be written
        TargetReadOnly,         // the file to be replaced is marked read-only
        NotRegularFile,         // a folder, FIFO or device stands where a file should be
        NoPermission,           // the system refuses access
        DiskFull,               // no room left on the disk (or the quota)
        TooLarge,               // the file reached the largest size it can have
        WriteFailed,            // any other refusal to write
        FolderNotCreated,       // a folder needed for a file could not be made
        NotExecutable,          // a script was written but cannot be made executable
        NotOurFile,             // a file of the same name that this program did not write
        ProgramPathUnusable,    // the file manager cannot start a program at this path
        ProgramPathNotXml,      // the program's path holds a character XML cannot carry
        NotEditable,            // a file whose text cannot be read well enough to edit it
        TextNotStorable,        // the text cannot be kept in the file as it is
        AddressRefused,         // not an address this program opens
        AddressTooLong,         // longer than the desktop can be handed
        SoundOutputUnavailable, // the sound output cannot start (no sound server, no device)
        SoundOutputFailed,      // the sound output broke down while playing
        ModuleNotLoadable,      // a module of the program's own cannot be loaded (incomplete
                                // installation)
    };
    Q_ENUM(Kind)

    // Reasons of the sound output, beside errno's; negative, so never an errno.
    enum SoundReason : int {
        NoSoundDevice = -1,     // no output device at all
        NoSampleFormat = -2,    // the stream's format is not one a device plays
        DeviceNotOpened = -3,   // the device refused to open
        DeviceRefusedData = -4, // the device failed to take data
        DeviceRanDry = -5,      // the device ran out of data
        DeviceGone = -6,        // the device went away
        ServerGone = -7,        // no sound server answers, or it went away
    };

    Kind kind = Kind::WriteFailed;
    QString path;
    QString systemReason; // for the log: the system's words, in its locale
    // The reason as a code: errno, a SoundReason, or 0 when there is none.
    // failureText() words it in Chinese whatever the locale.
    int reason = 0;

    // A failure to create or write `path`, from the errno the system gave.
    static Failure fromWriteError(const QString& path, int error);
    // A failure to open or read `path`, from the errno the system gave.
    static Failure fromReadError(const QString& path, int error);
    // The same for a QFile or QSaveFile that failed on `path`; `error` is
    // errno as it was right after the failing call (0 when unknown), Qt's
    // text the system's reason.
    static Failure fromWriteError(const QFileDevice& file, const QString& path, int error);
    static Failure fromReadError(const QFileDevice& file, const QString& path, int error);
    // The folder for `path`, or the folder `path` itself, could not be made.
    static Failure folderNotCreated(const QString& path, int error);

    friend bool operator==(const Failure&, const Failure&) = default;
};

// What an operation that can fail gives back: success, or its failures
// (usually one; an operation on several files may report one per file).
// True when it succeeded, so `if (!x.open(...))` reads as before.
class [[nodiscard]] Result {
public:
    Result() = default;
    Result(Failure failure) : m_failures{std::move(failure)} {}
    explicit Result(QList<Failure> failures) : m_failures(std::move(failures)) {}

    bool ok() const { return m_failures.isEmpty(); }
    explicit operator bool() const { return ok(); }
    // The first failure; only when !ok().
    const Failure& failure() const { return m_failures.front(); }
    const QList<Failure>& failures() const { return m_failures; }

private:
    QList<Failure> m_failures;
};

// For the log: the kind's name, the path and the system's reason, in English.
QDebug operator<<(QDebug debug, const Failure& failure);
QString logText(const Failure& failure);
// The first failure's log text; empty on success.
QString logText(const Result& result);

} // namespace belvor

Q_DECLARE_METATYPE(belvor::Failure)
