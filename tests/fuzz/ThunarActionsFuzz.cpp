// Thunar's actions file on any bytes: an edit either refuses the text or
// gives one that holds Belvor's action once, and taking the action out again
// gives back every byte of a file that had none.
#include "FuzzInput.h"
#include "ThunarActions.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <optional>

using fuzzinput::check;
namespace uca = belvor::thunaractions;

namespace {

// How many <action> elements of the root carry Belvor's <unique-id>, the id
// compared whole (another program's id may hold ours as a part); nothing when
// the text is no XML this reader takes. A byte order mark is dropped and the
// declaration blanked first, since Thunar writes its pseudo-attributes in an
// order XML refuses.
std::optional<int> belvorActions(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    static const QRegularExpression declaration(QStringLiteral("^<\\?xml\\s[^?]*\\?>"));
    const QRegularExpressionMatch found = declaration.match(text);
    if (found.hasMatch())
        text.replace(0, found.capturedLength(), QString(found.capturedLength(), u' '));
    QXmlStreamReader reader(text);
    int depth = 0;
    int count = 0;
    bool ours = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && reader.name() == u"action") {
                ours = false;
            } else if (depth == 3 && reader.name() == u"unique-id") {
                ours = reader.readElementText().trimmed() == QLatin1String(uca::kUniqueId);
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && reader.name() == u"action" && ours)
                ++count;
            --depth;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString program = size % 2 ? QStringLiteral("/opt/my 音乐/it's $HOME %f/belvor")
                                     : QStringLiteral("/usr/bin/belvor");

    const uca::Edit removed = uca::withoutAction(text);
    const std::optional<int> had = removed.ok() ? belvorActions(text) : std::nullopt;
    if (had == 0)
        check(removed.text == text, "clearing changed a file without Belvor's action");

    const uca::Edit added = uca::withAction(text, program);
    if (!added.ok())
        return 0;
    check(belvorActions(added.text) == 1, "ticking left other than one action of Belvor's");
    const uca::Edit undone = uca::withoutAction(added.text);
    check(undone.ok(), "the file ticking wrote cannot be cleared");
    check(belvorActions(undone.text) == 0, "clearing left an action of Belvor's");
    if (had == 0)
        check(undone.text == text, "ticking and clearing changed other bytes");
    return 0;
}
