#include "AnsiText.h"

#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace belvor {

namespace {

struct IconvCloser {
    using pointer = iconv_t;
    void operator()(iconv_t cd) const { iconv_close(cd); }
};
using Iconv = std::unique_ptr<void, IconvCloser>;

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
int utf8Length(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Runs iconv over the whole input. A sequence that cannot be converted is
// replaced by `replacement` and skipped (by `skip(position)` bytes), so a
// damaged byte never ends the conversion. `lossy` tells whether that happened.
template <class Skip>
QByteArray convert(const char* to, const char* from, const QByteArray& input,
                   const QByteArray& replacement, Skip skip, bool* lossy = nullptr) {
    const iconv_t raw = iconv_open(to, from);
    const bool opened = raw != iconv_t(-1); // NOLINT(performance-no-int-to-ptr): iconv's failure
    Q_ASSERT_X(opened, "iconv", "glibc lacks a GBK converter");
    if (!opened)
        return {};
    const Iconv cd(raw);

    QByteArray out;
    out.reserve(input.size() * 2);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        const size_t r = iconv(cd.get(), &in, &inLeft, &o, &oLeft);
        out.append(buffer, o - buffer);
        if (r != size_t(-1) || errno == E2BIG)
            continue;
        // EILSEQ, or EINVAL for a sequence cut off at the end.
        out.append(replacement);
        const size_t n = std::min(inLeft, size_t(skip(static_cast<unsigned char>(*in))));
        in += n;
        inLeft -= n;
        if (lossy)
            *lossy = true;
    }
    return out;
}

QByteArray encodeGbk(const QString& text, bool* lossy) {
    return convert("GBK", "UTF-8", text.toUtf8(), QByteArrayLiteral("?"), utf8Length, lossy);
}

} // namespace

bool isUtf8Text(const QByteArray& bytes) {
    const bool beyondAscii =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
    if (!beyondAscii)
        return false;
    // Decoding is what sets the error flag; overlong forms, surrogates and a
    // sequence cut off at the end all count as errors.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decodeAnsiBytes(const QByteArray& bytes, bool utf8) {
    if (utf8)
        return QString::fromUtf8(bytes);
    const QByteArray u8 = convert("UTF-8", "GBK", bytes, QByteArrayLiteral("\xEF\xBF\xBD"),
                                  [](unsigned char) { return 1; });
    return QString::fromUtf8(u8);
}

QByteArray encodeAnsiText(const QString& text, bool utf8) {
    return utf8 ? text.toUtf8() : encodeGbk(text, nullptr);
}

bool gbkHolds(const QString& text) {
    bool lossy = false;
    encodeGbk(text, &lossy);
    return !lossy;
}

bool needsUtf8(const QString& newText, const QByteArray& gbkBytes) {
    return !gbkHolds(newText) || isUtf8Text(gbkBytes);
}

std::optional<QString> cleanGbkText(const QByteArray& bytes) {
    QString text = decodeAnsiBytes(bytes, false);
    if (encodeAnsiText(text, false) != bytes)
        return std::nullopt;
    return text;
}

} // namespace belvor
