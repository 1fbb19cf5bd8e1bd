#include "ProfileFile.h"

#include "AnsiText.h"
#include "PlatformLog.h"
#include "RegularFile.h"

#include <optional>
#include <utility>
#include <vector>

namespace belvor::profile {

namespace {

// One line of the file: bytes [begin, end) without its line end; the next
// line starts at `next`. Splitting on bytes is safe in GBK and UTF-8 alike,
// since neither uses CR or LF inside a character.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

struct Document {
    QByteArray bytes;
    bool utf8 = false;
    std::vector<Line> lines;
};

std::vector<Line> splitLines(const QByteArray& bytes) {
    std::vector<Line> lines;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', pos);
        const qsizetype next = lf < 0 ? bytes.size() : lf + 1;
        qsizetype end = lf < 0 ? bytes.size() : lf;
        if (end > pos && bytes.at(end - 1) == '\r')
            --end;
        lines.push_back({pos, end, next});
        pos = next;
    }
    return lines;
}

Document makeDocument(QByteArray bytes) {
    Document doc;
    doc.utf8 = isUtf8Text(bytes);
    doc.lines = splitLines(bytes);
    doc.bytes = std::move(bytes);
    return doc;
}

// A missing file reads as an empty one; one that could not be read (also
// anything but a regular file) is no document.
std::optional<Document> load(RegularFileRead read) {
    if (read.status == RegularFileRead::Status::Failed)
        return std::nullopt;
    return makeDocument(std::move(read.bytes));
}

// What a line says. Lines are parsed as text, not bytes: a GBK trail byte
// may be '[' or ']'.
struct Entry {
    enum class Kind { Blank, Section, Key };
    Kind kind = Kind::Blank;
    QString name;
    std::optional<QString> value; // none for a key line without '='
};

Entry parse(const Document& doc, std::size_t index) {
    const Line& line = doc.lines[index];
    QString text = decodeAnsiBytes(doc.bytes.mid(line.begin, line.end - line.begin), doc.utf8);
    if (index == 0 && text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text = text.trimmed();
    if (text.isEmpty())
        return {};
    if (text.startsWith(u'[')) {
        const qsizetype close = text.lastIndexOf(u']');
        if (close > 0)
            return {Entry::Kind::Section, text.mid(1, close - 1).trimmed(), std::nullopt};
    }
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0)
        return {Entry::Kind::Key, text, std::nullopt};
    return {Entry::Kind::Key, text.left(eq).trimmed(), text.mid(eq + 1).trimmed()};
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a key stands: only the first section of the name counts.
struct Place {
    std::optional<std::size_t> section; // the section's header line
    std::optional<std::size_t> key;     // the key's line
    std::size_t lastInSection = 0;      // the section's last non-blank line
    std::optional<QString> value;
};

Place locate(const Document& doc, const QString& section, const QString& key) {
    Place place;
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        const Entry entry = parse(doc, i);
        if (entry.kind == Entry::Kind::Section) {
            if (place.section)
                break;
            if (sameName(entry.name, section))
                place.section = place.lastInSection = i;
        } else if (place.section && entry.kind == Entry::Kind::Key) {
            place.lastInSection = i;
            if (sameName(entry.name, key)) {
                place.key = i;
                place.value = entry.value;
                break;
            }
        }
    }
    return place;
}

QString unquoted(const QString& value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

QString cutToBytes(const QString& text, qsizetype maxBytes, bool utf8) {
    if (encodeAnsiText(text, utf8).size() <= maxBytes)
        return text;
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        used += encodeAnsiText(text.mid(i, n), utf8).size();
        if (used > maxBytes)
            break;
        i += n;
    }
    return text.left(i);
}

QString trimmedEnd(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

bool holdsLineBreak(const QString& text) {
    return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(0));
}

// The document's bytes with the key's line replaced or added.
QByteArray withEntry(const Document& doc, const QString& section, const QString& key,
                     const QString& value) {
    static const QByteArray eol = QByteArrayLiteral("\r\n");
    const QByteArray& bytes = doc.bytes;
    const QByteArray entry = encodeAnsiText(key + u'=' + value, doc.utf8) + eol;
    const Place place = locate(doc, section, key);
    if (place.key) {
        const Line& line = doc.lines[*place.key];
        return bytes.left(line.begin) + entry + bytes.mid(line.next);
    }
    if (place.section) {
        const Line& line = doc.lines[place.lastInSection];
        const bool ended = bytes.at(line.next - 1) == '\n';
        return bytes.left(line.next) + (ended ? QByteArray() : eol) + entry + bytes.mid(line.next);
    }
    QByteArray out = bytes;
    if (!out.isEmpty() && !out.endsWith('\n'))
        out += eol;
    return out + encodeAnsiText(u'[' + section + u']', doc.utf8) + eol + entry;
}

} // namespace

QString readString(const QString& path, const QString& section, const QString& key,
                   const QString& defaultValue, qsizetype maxBytes) {
    const std::optional<Document> doc = load(readRegularFile(path));
    QString value = trimmedEnd(defaultValue);
    bool utf8 = false;
    if (doc) {
        const Place place = locate(*doc, section.trimmed(), key.trimmed());
        if (place.value)
            value = unquoted(*place.value);
        utf8 = doc->utf8;
    }
    return maxBytes >= 0 ? cutToBytes(value, maxBytes, utf8) : value;
}

Result writeString(const QString& path, const QString& section, const QString& key,
                   const QString& value) {
    // The detail goes to the log; the person learns the text cannot be kept.
    const auto notStorable = [&path](const char* detail) {
        qCInfo(lcPlatform) << "cannot write the profile file" << path << ":" << detail;
        return Failure{Failure::Kind::TextNotStorable, path, {}};
    };
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value))
        return notStorable("a line break in a name or value");
    if (sectionName.isEmpty() || sectionName.contains(u']') || keyName.isEmpty() ||
        keyName.contains(u'='))
        return notStorable("an invalid section or key name");

    RegularFileRead read = readRegularFile(path);
    if (read.status == RegularFileRead::Status::Failed)
        return read.failure;
    std::optional<Document> doc = load(std::move(read));
    QByteArray out = withEntry(*doc, sectionName, keyName, value);
    // GBK that cannot hold the new text, or whose bytes would read back as
    // UTF-8, would give another text on the next read. The file then moves
    // to UTF-8 with every line's text kept, which needs clean GBK bytes.
    if (!doc->utf8 && needsUtf8(sectionName + keyName + value, out)) {
        const std::optional<QString> all = cleanGbkText(doc->bytes);
        if (!all)
            return notStorable("the text does not fit the file's encoding");
        doc = makeDocument(all->toUtf8());
        doc->utf8 = true;
        out = withEntry(*doc, sectionName, keyName, value);
    }
    return writeRegularFile(path, out);
}

} // namespace belvor::profile
