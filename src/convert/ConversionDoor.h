#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace belvor {

// Where later starts hand their files to the conversion window: a local
// socket in the user's runtime folder (the temporary folder when there is
// none), named per user and per program file, `programPath`: a program in
// another folder reads other settings (its own output folder), so it keeps
// a window of its own.
QString conversionDoorName(const QString& programPath);

// The window's side: takes the files a start hands over and answers whether
// they were taken. Lives on the user-interface thread.
class ConversionDoor : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<bool(const QStringList& files)>;

    explicit ConversionDoor(QObject* parent = nullptr);
    ~ConversionDoor() override;

    // Listens at `name`, where nobody listens any more (claimConversionWindow
    // sees to that). False when it cannot.
    bool open(const QString& name);
    // Takes no more files: the name goes, and a start whose files have not
    // been taken yet hears so and sees to them itself.
    void close();
    bool isOpen() const;
    // Who takes handed files; it answers whether it took them. Without one,
    // nothing is taken.
    void setReceiver(Receiver receiver) { m_receiver = std::move(receiver); }

private:
    void onConnection();
    void onReadable(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    Receiver m_receiver;
};

// A start's side, blocking, for any thread: hands `files` (absolute paths) to
// the window at `name`. True only when the window answered that it took
// them, within `timeoutMs` milliseconds.
bool handFilesOver(const QString& name, const QStringList& files, int timeoutMs);

enum class Claim {
    HandedOver, // a window of this user's took the files: the start ends
    Window,     // the start is the window now; `door` is open
    Alone,      // no window took them and none could be opened: convert anyway
};

// What a start with files does: under a lock of the user's, it hands them to
// the window listening at `name`, or, when none takes them (none runs, a
// stale socket, a window just ending), clears the name and opens `door` there
// to be that window itself. Only one of starts racing each other opens it.
Claim claimConversionWindow(const QString& name, const QStringList& files, ConversionDoor& door);

} // namespace belvor
