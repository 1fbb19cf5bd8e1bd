#pragma once

#include "SoundOutput.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

namespace belvor {

// A sound device for tests: counts the calls, and plays (reads the source)
// only when told to, or at a chosen multiple of real time.
class FakeSoundOutput : public QObject, public SoundOutput {
    Q_OBJECT
public:
    explicit FakeSoundOutput(QObject* parent = nullptr);

    Result start(const PcmFormat& format, QIODevice* source) override;
    void suspend() override;
    void resume() override;
    void stop() override;
    qint64 processedUSecs() const override;
    void setMediaName(const QString& name) override { m_mediaName = name; }

    // Plays up to `usecs` of audio from the source: reads it and counts it as
    // heard. Nothing while suspended or stopped. Returns the bytes read.
    qint64 play(qint64 usecs);
    // Reads `usecs` ahead into a buffer of its own without counting them as
    // heard yet, as a real device fills its buffer before it sounds.
    qint64 fill(qint64 usecs);
    // Plays by itself at `speed` times real time (0 stops that).
    void setSpeed(double speed);

    // Makes start() fail, or the running output break down.
    void setRefuseStart(bool refuse) { m_refuseStart = refuse; }
    void breakDown();

    bool isStarted() const { return m_source != nullptr; }
    bool isSuspended() const { return m_suspended; }
    const PcmFormat& format() const { return m_format; }
    const QString& mediaName() const { return m_mediaName; }
    int startCount() const { return m_startCount; }
    int suspendCount() const { return m_suspendCount; }
    int resumeCount() const { return m_resumeCount; }
    // stop() calls from outside; the one inside start() does not count.
    int stopCount() const { return m_stopCount; }
    qint64 bytesRead() const { return m_bytesRead; }
    // Everything read from the source since the last start().
    const QByteArray& data() const { return m_data; }

private:
    qint64 readBytes(qint64 bytes);
    void release();
    void onTick();

    PcmFormat m_format;
    QString m_mediaName;
    QIODevice* m_source = nullptr;
    QByteArray m_data;
    bool m_suspended = false;
    bool m_refuseStart = false;
    qint64 m_bytesRead = 0;
    qint64 m_bytesHeard = 0;
    int m_startCount = 0;
    int m_suspendCount = 0;
    int m_resumeCount = 0;
    int m_stopCount = 0;
    double m_speed = 0.0;
    QTimer m_clock;
    QElapsedTimer m_sinceTick;
};

} // namespace belvor
