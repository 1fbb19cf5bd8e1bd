#include "ThunarActions.h"

#include <QList>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <optional>

namespace belvor::thunaractions {

namespace {

const QByteArray kBom = "\xEF\xBB\xBF";
const QString kRoot = QStringLiteral("actions");
const QString kAction = QStringLiteral("action");

struct Span {
    qsizetype begin = 0;
    qsizetype end = 0;
};

// What an edit needs to know of a file: its text, the place of the root's
// end tag and the spans of Belvor's actions, as offsets into `text`.
struct Scan {
    QByteArray bom;
    QString text;
    Span root;                 // the whole <actions> element
    QString rootName;          // as written, with any prefix
    bool emptyRoot = false;    // written as <actions/>
    qsizetype rootOpenEnd = 0; // just behind the start tag's '>'
    qsizetype rootEnd = 0;     // where </actions> begins
    QList<Span> ours;
    QString problem; // why the text cannot be edited, as a reader would say it
};

// Thunar writes its own files with the declaration's pseudo-attributes in
// the wrong order (encoding before version), which an XML parser refuses
// and Thunar's own reader never looks at. A declaration is taken in any
// order, as long as it says no more than version 1.x and UTF-8; it is then
// hidden from the parser by blanks of its own length, so offsets hold.
std::optional<QString> maskDeclaration(QString& text) {
    static const QRegularExpression declaration(QStringLiteral("^<\\?xml\\s([^?]*)\\?>"));
    static const QRegularExpression pseudo(
        QStringLiteral("\\s*([A-Za-z]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')\\s*"));
    const QRegularExpressionMatch found = declaration.match(text);
    if (!found.hasMatch())
        return std::nullopt;
    const QString inside = found.captured(1);
    qsizetype at = 0;
    while (at < inside.size()) {
        const QRegularExpressionMatch item =
            pseudo.match(inside, at, QRegularExpression::NormalMatch,
                         QRegularExpression::AnchorAtOffsetMatchOption);
        if (!item.hasMatch())
            return QStringLiteral("an XML declaration that cannot be read");
        const QString name = item.captured(1);
        const QString value = item.captured(2) + item.captured(3);
        const bool fine =
            (name == u"version" && value.startsWith(QStringLiteral("1."))) ||
            (name == u"encoding" && value.compare(u"UTF-8", Qt::CaseInsensitive) == 0) ||
            (name == u"standalone" && (value == u"yes" || value == u"no"));
        if (!fine)
            return QStringLiteral("an XML declaration with %1=\"%2\"").arg(name, value);
        at = item.capturedEnd();
    }
    text.replace(0, found.capturedLength(), QString(found.capturedLength(), u' '));
    return std::nullopt;
}

Scan scan(const QByteArray& uca) {
    Scan result;
    const bool bom = uca.startsWith(kBom);
    result.bom = bom ? kBom : QByteArray();
    const QByteArray body = bom ? uca.mid(kBom.size()) : uca;
    result.text = QString::fromUtf8(body);
    if (result.text.toUtf8() != body) {
        result.problem = QStringLiteral("not UTF-8 text");
        return result;
    }
    QString masked = result.text;
    if (const auto wrong = maskDeclaration(masked)) {
        result.problem = *wrong;
        return result;
    }

    // After an element token the reader stands just behind its '>'; the tag
    // began at the last '<' before that, since no attribute value holds one.
    QXmlStreamReader reader(masked);
    const auto tagStart = [&] { return masked.lastIndexOf(u'<', reader.characterOffset() - 1); };
    int depth = 0;
    Span action;
    bool ours = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1) {
                if (reader.name() != kRoot) {
                    result.problem = QStringLiteral("the root element is <%1>, not <actions>")
                                         .arg(reader.name().toString());
                    return result;
                }
                result.root.begin = tagStart();
                result.rootName = reader.qualifiedName().toString();
                result.rootOpenEnd = reader.characterOffset();
            } else if (depth == 2 && reader.name() == kAction) {
                action.begin = tagStart();
                ours = false;
            } else if (depth == 3 && reader.name() == u"unique-id") {
                ours = reader.readElementText().trimmed() == QLatin1String(kUniqueId);
                --depth; // readElementText has read the end tag too
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && reader.name() == kAction && ours)
                result.ours.append({action.begin, reader.characterOffset()});
            if (depth == 1) {
                result.root.end = reader.characterOffset();
                result.emptyRoot = result.root.end == result.rootOpenEnd;
                result.rootEnd = tagStart();
            }
            --depth;
        }
    }
    if (reader.hasError()) {
        result.problem = QStringLiteral("line %1, column %2: %3")
                             .arg(reader.lineNumber())
                             .arg(reader.columnNumber())
                             .arg(reader.errorString());
    } else if (result.root.end == 0) {
        result.problem = QStringLiteral("no <actions> element");
    }
    return result;
}

// A text as XML element content. Carriage returns are written as character
// references, which no reader turns into a line feed. Characters that XML
// 1.0 cannot carry at all give nothing.
std::optional<QString> xmlText(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || c.isSurrogate() ||
            u == 0xFFFE || u == 0xFFFF)
            return std::nullopt;
        switch (u) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'\r':
            out += QStringLiteral("&#13;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Thunar's own layout: elements at the line start, their children indented
// by a tab. Patterns match names exactly, so each letter case is listed.
std::optional<QString> actionElement(const QString& programPath) {
    const std::optional<QString> commandText = xmlText(command(programPath));
    if (!commandText)
        return std::nullopt;
    return QStringLiteral("<action>\n"
                          "\t<icon>org.example.Belvor</icon>\n"
                          "\t<name>转换为Wav</name>\n"
                          "\t<unique-id>%1</unique-id>\n"
                          "\t<command>%2</command>\n"
                          "\t<description>用Belvor把MP3文件转换为WAV文件</description>\n"
                          "\t<patterns>*.mp3;*.mP3;*.Mp3;*.MP3</patterns>\n"
                          "\t<audio-files/>\n"
                          "</action>")
        .arg(QLatin1String(kUniqueId), *commandText);
}

// Removes each span with the line break right after it, last first so the
// earlier offsets hold.
void removeSpans(QString& text, const QList<Span>& spans) {
    for (auto span = spans.crbegin(); span != spans.crend(); ++span) {
        const qsizetype end =
            span->end < text.size() && text.at(span->end) == u'\n' ? span->end + 1 : span->end;
        text.remove(span->begin, end - span->begin);
    }
}

// The root holds Belvor's actions back to back and nothing else, not even a
// line break: the form ticking gives an empty <actions/>.
bool holdsOnlyOurs(const Scan& found) {
    qsizetype at = found.rootOpenEnd;
    for (const Span& span : found.ours) {
        if (span.begin != at)
            return false;
        at = span.end;
    }
    return at == found.rootEnd;
}

Edit notEditable(const QByteArray& uca, const QString& problem) {
    return {uca, Failure{Failure::Kind::NotEditable, {}, problem}};
}

} // namespace

QByteArray emptyFile() {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!-- Started by Belvor for its 转换为Wav action. -->\n"
                          "<actions>\n</actions>\n")
        .toUtf8();
}

QString command(const QString& programPath) {
    QString quoted = programPath;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    quoted = u'\'' + quoted + u'\'';
    quoted.replace(u'%', QStringLiteral("%%"));
    return quoted + QStringLiteral(" %F");
}

Edit withAction(const QByteArray& uca, const QString& programPath) {
    const Scan found = scan(uca);
    if (!found.problem.isEmpty())
        return notEditable(uca, found.problem);
    const std::optional<QString> element = actionElement(programPath);
    if (!element)
        return {uca, Failure{Failure::Kind::ProgramPathNotXml, {}, {}}};
    QString text = found.text;
    if (!found.ours.isEmpty()) {
        removeSpans(text, found.ours.mid(1));
        const Span first = found.ours.first();
        text.replace(first.begin, first.end - first.begin, *element);
    } else if (found.emptyRoot) {
        // <actions/> becomes <actions>action</actions>, with nothing else
        // between the tags, which clearing turns back (withoutAction).
        text.replace(found.root.end - 2, 2,
                     u'>' + *element + QStringLiteral("</") + found.rootName + u'>');
    } else {
        text.insert(found.rootEnd, *element + u'\n');
    }
    return {found.bom + text.toUtf8(), {}};
}

Edit withoutAction(const QByteArray& uca) {
    const Scan found = scan(uca);
    if (!found.problem.isEmpty())
        return notEditable(uca, found.problem);
    if (found.ours.isEmpty())
        return {uca, {}};
    QString text = found.text;
    if (holdsOnlyOurs(found)) {
        // As ticking an <actions/> wrote it: back to <actions/>.
        text.replace(found.rootOpenEnd - 1, found.root.end - found.rootOpenEnd + 1,
                     QStringLiteral("/>"));
    } else {
        removeSpans(text, found.ours);
    }
    return {found.bom + text.toUtf8(), {}};
}

} // namespace belvor::thunaractions
