/*
 * Reads and writes the site list file while keeping each line's bytes as read. GetList splits the
 * file into lines and pairs them into entries, and an edit drops a value's kept bytes once its
 * text changes. SaveList writes through encoded, turning a GBK file to UTF-8 only when typed text
 * needs it and every kept line can move.
 */
#include "SiteList.h"

#include "AnsiText.h"
#include "RegularFile.h"
#include "SitesLog.h"

#include <utility>

namespace belvor {

namespace {

// Lines end with CR LF; a lone LF or CR (a file edited elsewhere) ends a line
// too. Neither byte occurs inside a GBK or UTF-8 character.
std::vector<QByteArray> splitLines(const QByteArray& bytes) {
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        // For "a\r\n\r\nb" the first CR ends "a" and skips its LF, the second pair gives an empty
        // line, and "b" is taken after the loop; a final CR LF adds no empty line.
        lines.push_back(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.push_back(bytes.mid(start));
    return lines;
}

} // namespace

SiteList::SiteList(QString path) : m_path(std::move(path)) {
}

void SiteList::GetList() {
    m_entries.clear();
    m_utf8 = false;
    m_unreadable.reset();
    const RegularFileRead read = readRegularFile(m_path);
    if (read.status == RegularFileRead::Status::Failed)
        m_unreadable = read.failure;
    // Any status but Read returns with the list empty; only Failed records a reason, and that
    // reason makes SaveList refuse.
    if (read.status != RegularFileRead::Status::Read)
        return;
    const QByteArray& bytes = read.bytes;
    m_utf8 = isUtf8Text(bytes);
    const std::vector<QByteArray> lines = splitLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Value value{decodeAnsiBytes(lines[i], m_utf8), lines[i]};
        // Even lines start an entry and odd lines fill its address: three lines give two entries,
        // the second with an empty address.
        if (i % 2 == 0)
            m_entries.push_back({value, {QString(), QByteArray()}});
        else
            m_entries.back().address = value;
    }
}

std::optional<QByteArray> SiteList::encoded(bool utf8) const {
    // Only a GBK file going to UTF-8 re-encodes kept bytes; otherwise they are copied as read.
    const bool moving = utf8 && !m_utf8;
    QByteArray out;
    for (const Entry& e : m_entries) {
        for (const Value* v : {&e.name, &e.address}) {
            if (v->read.isNull()) {
                out += encodeAnsiText(v->text, utf8);
            } else if (!moving) {
                out += v->read;
            } else if (const std::optional<QString> text = cleanGbkText(v->read)) {
                out += text->toUtf8();
            } else {
                // A single kept line that cleanGbkText rejects makes the whole encoding fail.
                return std::nullopt;
            }
            out += "\r\n";
        }
    }
    return out;
}

Result SiteList::SaveList() const {
    if (m_unreadable)
        return *m_unreadable;
    // In the file's own encoding nothing is moved, so encoded cannot answer none and *out below is
    // set.
    std::optional<QByteArray> out = encoded(m_utf8);
    if (!m_utf8) {
        QString typed;
        for (const Entry& e : m_entries) {
            for (const Value* v : {&e.name, &e.address})
                typed += v->read.isNull() ? v->text : QString();
        }
        // Text typed on a desktop that offers any character turns the file to
        // UTF-8 rather than into question marks.
        if (needsUtf8(typed, *out)) {
            out = encoded(true);
            if (!out) {
                const Failure refused{Failure::Kind::TextNotStorable, m_path, {}};
                qCInfo(lcSites) << "the new text needs UTF-8, and entries in the file are not "
                                   "GBK that could move there unchanged:"
                                << refused;
                return refused;
            }
        }
    }
    return writeRegularFile(m_path, *out);
}

void SiteList::append(const QString& name, const QString& address) {
    m_entries.push_back({{name, QByteArray()}, {address, QByteArray()}});
}

void SiteList::remove(int i) {
    m_entries.erase(m_entries.begin() + i);
}

void SiteList::change(Value& value, const QString& text) {
    if (value.text == text)
        return;
    value.text = text;
    value.read = QByteArray();
}

void SiteList::setName(int i, const QString& name) {
    change(m_entries.at(i).name, name);
}

void SiteList::setAddress(int i, const QString& address) {
    change(m_entries.at(i).address, address);
}

} // namespace belvor
