// Turns the words of an SVG picture into outlines: every <text> element
// becomes a <path> of its glyphs, in the font, size, weight, colour and
// anchoring it asked for (attributes of enclosing <g> elements count).
// Drawing words costs the SVG renderer a font look-up and a text layout each
// time, and the first of them loads the large CJK fonts; the program draws
// its skins at start, so it draws outlines instead.
//   belvor_svg_outline IN.svg OUT.svg   (tools/outline-art runs it over art/src)

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QTransform>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>
#include <vector>

namespace {

// Text attributes in force at the current element.
struct TextStyle {
    // Defaults for an element with no such attribute on it or on any enclosing element; size is in
    // the SVG's user units.
    QString family = QStringLiteral("Noto Sans CJK SC");
    qreal size = 12;
    bool bold = false;
    QString fill = QStringLiteral("#000000");
    QString anchor = QStringLiteral("start");

    // Copies the style and overrides only the attributes this element sets, so a child of a g
    // keeps what its ancestors set. Only a font-weight of exactly bold sets bold; any other value,
    // numbers included, clears it.
    TextStyle with(const QXmlStreamAttributes& a) const {
        TextStyle s = *this;
        if (a.hasAttribute(QLatin1String("font-family")))
            s.family = a.value(QLatin1String("font-family")).toString();
        if (a.hasAttribute(QLatin1String("font-size")))
            s.size = a.value(QLatin1String("font-size")).toDouble();
        if (a.hasAttribute(QLatin1String("font-weight")))
            s.bold = a.value(QLatin1String("font-weight")) == QLatin1String("bold");
        if (a.hasAttribute(QLatin1String("fill")))
            s.fill = a.value(QLatin1String("fill")).toString();
        if (a.hasAttribute(QLatin1String("text-anchor")))
            s.anchor = a.value(QLatin1String("text-anchor")).toString();
        return s;
    }
};

// These font attributes are removed when an element is copied, because the outlines already carry
// them. fill is not among them: it stays on groups, where it still colours the shapes that remain.
bool isTextAttribute(QStringView name) {
    return name == QLatin1String("font-family") || name == QLatin1String("font-size") ||
           name == QLatin1String("font-weight") || name == QLatin1String("text-anchor");
}

// Keeps two decimals to shorten the path data: 12.3456 gives qRound(1234.56) = 1235, written as
// 12.35.
QString number(qreal v) {
    return QString::number(qRound(v * 100) / 100.0);
}

// Writes each element with absolute commands: M and L take one point, C takes three. A cubic is
// stored as a CurveToElement holding the first control point, followed by two CurveToDataElement
// entries for the second control point and the end. The curve branch reads those two and skips
// past them with i += 2.
QString pathData(const QPainterPath& path) {
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            d += QLatin1Char('M') + number(e.x) + QLatin1Char(' ') + number(e.y);
            break;
        case QPainterPath::LineToElement:
            d += QLatin1Char('L') + number(e.x) + QLatin1Char(' ') + number(e.y);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            d += QLatin1Char('C') + number(e.x) + QLatin1Char(' ') + number(e.y) +
                 QLatin1Char(' ') + number(c2.x) + QLatin1Char(' ') + number(c2.y) +
                 QLatin1Char(' ') + number(end.x) + QLatin1Char(' ') + number(end.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return d;
}

// Returns the glyphs of words with the baseline at y and the anchor point at x, in SVG units.
QPainterPath outline(const QString& words, qreal x, qreal y, const TextStyle& style) {
    // Laid out large and scaled down: sizes may be fractional, and no screen
    // resolution or hinting enters the outline.
    constexpr int kLayoutSize = 1000;
    QFont font(style.family);
    font.setPixelSize(kLayoutSize);
    font.setBold(style.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath glyphs;
    // addText puts the baseline at the given point, so y needs no shift after scaling.
    glyphs.addText(0, 0, font, words);
    const qreal advance = QFontMetricsF(font).horizontalAdvance(words);
    // Anchor shifts are measured at layout size. An advance of 3000 with middle gives -1500, which
    // for size 12 scales by 0.012 to -18, so the words start 18 units left of x.
    qreal left = 0;
    if (style.anchor == QLatin1String("middle"))
        left = -advance / 2;
    else if (style.anchor == QLatin1String("end"))
        left = -advance;
    const qreal scale = style.size / kLayoutSize;
    return QTransform(scale, 0, 0, scale, x + left * scale, y).map(glyphs);
}

} // namespace

// Copies the XML token by token from reader to writer. It keeps a stack of styles in step with the
// open elements and replaces each text element with a path.
int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: belvor_svg_outline IN.svg OUT.svg\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot open %s or %s\n", argv[1], argv[2]);
        return 1;
    }

    QXmlStreamReader reader(&in);
    // Names and namespace declarations pass through as written.
    reader.setNamespaceProcessing(false);
    QXmlStreamWriter writer(&out);
    // Starts with the defaults so back() always has a parent style. Each start tag other than text
    // pushes one style and each end tag pops one.
    std::vector<TextStyle> styles{TextStyle()};
    // After the input's first comment a notice comment goes in; an input with no comments gets
    // none.
    bool firstComment = true;
    while (!reader.atEnd()) {
        reader.readNext();
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartDocument:
            writer.writeStartDocument();
            writer.writeCharacters(QStringLiteral("\n"));
            break;
        case QXmlStreamReader::Comment:
            writer.writeComment(reader.text().toString());
            if (firstComment) {
                writer.writeCharacters(QStringLiteral("\n"));
                writer.writeComment(QStringLiteral(" Made by tools/outline-art from art/src/: edit "
                                                   "that file, not this one. "));
                writer.writeCharacters(QStringLiteral("\n"));
                firstComment = false;
            }
            break;
        case QXmlStreamReader::StartElement: {
            // Worked out before the name is checked, so a text element's own attributes count as
            // well as its ancestors'.
            const TextStyle style = styles.back().with(reader.attributes());
            if (reader.name() == QLatin1String("text")) {
                const QXmlStreamAttributes a = reader.attributes();
                // readElementText() consumes the end tag.
                const QString words = reader.readElementText();
                const QPainterPath path = outline(words, a.value(QLatin1String("x")).toDouble(),
                                                  a.value(QLatin1String("y")).toDouble(), style);
                // Only fill and d are written; any other attribute of the text element, such as an
                // id or a transform, is not carried over. No style is pushed for text, matching
                // its end tag, which never reaches the EndElement case.
                writer.writeEmptyElement(QStringLiteral("path"));
                writer.writeAttribute(QStringLiteral("fill"), style.fill);
                writer.writeAttribute(QStringLiteral("d"), pathData(path));
                break;
            }
            styles.push_back(style);
            // With namespace processing off, qualifiedName keeps any prefix as written.
            writer.writeStartElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                if (!isTextAttribute(attribute.name()))
                    writer.writeAttribute(attribute);
            break;
        }
        case QXmlStreamReader::EndElement:
            styles.pop_back();
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            writer.writeCharacters(reader.text().toString());
            break;
        // Other tokens, such as processing instructions, DTDs and entity references, are dropped.
        default:
            break;
        }
    }
    // Closes any elements still open, which happens when the reader stops on an error.
    writer.writeEndDocument();
    // Checked after writing: on malformed input the partial output file remains and the exit code
    // is 1.
    if (reader.hasError()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    return 0;
}
