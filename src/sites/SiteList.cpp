#include "SiteList.h"

#include "AnsiText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    // Only a plain file: a pipe or a device in its place would block the
    // window or never end.
    QFile file(m_path);
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    m_utf8 = isUtf8Text(bytes);
    const std::vector<QByteArray> lines = splitLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Value value{decodeAnsiBytes(lines[i], m_utf8), lines[i]};
        if (i % 2 == 0)
            m_entries.push_back({value, {QString(), QByteArray()}});
        else
            m_entries.back().address = value;
    }
}

QByteArray SiteList::encoded() const {
    // Text that GBK cannot hold (typed on a desktop that offers any
    // character) turns the file to UTF-8 rather than into question marks.
    bool utf8 = m_utf8;
    for (const Entry& e : m_entries) {
        for (const Value* v : {&e.name, &e.address}) {
            if (!utf8 && v->read.isNull() && !gbkHolds(v->text))
                utf8 = true;
        }
    }
    const bool keepRead = utf8 == m_utf8;
    QByteArray out;
    for (const Entry& e : m_entries) {
        for (const Value* v : {&e.name, &e.address}) {
            out += keepRead && !v->read.isNull() ? v->read : encodeAnsiText(v->text, utf8);
            out += "\r\n";
        }
    }
    return out;
}

SiteList::SaveResult SiteList::SaveList() const {
    // Written aside and renamed into place, so a failed write leaves the old
    // list whole.
    QSaveFile file(m_path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    file.write(encoded());
    if (!file.commit())
        return {false, file.errorString()};
    return {true, QString()};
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
