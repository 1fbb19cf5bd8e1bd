#pragma once

#include "Failure.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace belvor {

// The user's MP3 sites and their file, NetMp3.list: one value per line, CR LF,
// names and addresses alternating, in GBK (or UTF-8 when the file was UTF-8).
class SiteList {
public:
    explicit SiteList(QString path);

    // Loads the whole file, replacing what the list held. A missing file
    // leaves the list empty. So does one that exists but could not be read
    // (unreadable, anything but a regular file, beyond RegularFileMaxBytes),
    // which unreadable() then names. An odd number of lines ends with an entry
    // whose address is empty.
    void GetList();

    // Why the file could not be read by the last GetList; none when it was
    // read or missing. While set, SaveList refuses with it: the empty list
    // must not take the place of entries that could not be read.
    const std::optional<Failure>& unreadable() const { return m_unreadable; }

    // Rewrites the file with every entry: name line, then address line.
    // Entries not changed since loading keep their bytes. Text typed that GBK
    // cannot hold moves a GBK file to UTF-8 when every kept entry is clean
    // GBK; otherwise the save is refused (TextNotStorable) rather than losing
    // either. Refused too while unreadable() is set, and for whatever
    // writeRegularFile refuses: a symbolic link, a read-only file, anything
    // but a regular file.
    Result SaveList() const;

    const QString& path() const { return m_path; }
    int count() const { return int(m_entries.size()); }
    QString name(int i) const { return m_entries.at(i).name.text; }
    QString address(int i) const { return m_entries.at(i).address.text; }

    void append(const QString& name, const QString& address);
    void remove(int i);
    void setName(int i, const QString& name);
    void setAddress(int i, const QString& address);

private:
    // A line's bytes as read are kept while its text is unchanged, so a save
    // writes back byte for byte what it cannot decode (bytes that are neither
    // GBK nor UTF-8) instead of a lossy re-encoding.
    struct Value {
        QString text;
        QByteArray read; // null for a value typed in, or changed since
    };
    struct Entry {
        Value name;
        Value address;
    };
    static void change(Value& value, const QString& text);
    // The file's bytes in the given encoding; none when a kept value cannot
    // be moved to it without loss.
    std::optional<QByteArray> encoded(bool utf8) const;

    QString m_path;
    bool m_utf8 = false; // the file was read as UTF-8
    std::optional<Failure> m_unreadable;
    std::vector<Entry> m_entries;
};

} // namespace belvor
