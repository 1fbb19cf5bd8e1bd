#include "UrlOpener.h"

#include "PlatformLog.h"

#include <QRegularExpression>

namespace belvor {

namespace {

Failure logged(Failure failure) {
    qCInfo(lcPlatform) << "address not opened:" << failure;
    return failure;
}

} // namespace

ServiceSlot<UrlOpener>& urlOpener() {
    static ServiceSlot<UrlOpener> slot;
    return slot;
}

// Addresses are parsed tolerantly (a blank or a Chinese character in a
// path is encoded, as a browser would); they never reach a shell.
QUrl openableAddress(const QString& address) {
    const QString text = address.trimmed();
    static const QRegularExpression schemePrefix(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch scheme = schemePrefix.match(text);
    const QString name = scheme.captured(1).toLower();

    if (name == u"http" || name == u"https" || name == u"ftp") {
        const QUrl url(text, QUrl::TolerantMode);
        return url.isValid() && !url.host().isEmpty() ? url : QUrl();
    }
    if (name == u"mailto") {
        QUrl url(text, QUrl::TolerantMode);
        if (!url.isValid() || !url.host().isEmpty() || !url.path().contains(u'@'))
            return {};
        // Some mail programs attach the files that an address names (attach,
        // attachment, x-attach...): an address from the site list must not
        // send a person's files away. Mail programs split fields on ?, & and
        // ; (some on the commas between addresses too) and undo
        // percent-encoding, so the request is looked for the same way.
        static const QRegularExpression attach(
            QStringLiteral("[?&;,][\\s\\x00-\\x1f]*(?:x[-_.]?)?attach"),
            QRegularExpression::CaseInsensitiveOption);
        QByteArray decoded = text.toUtf8();
        for (QByteArray previous; decoded != previous;)
            decoded = QByteArray::fromPercentEncoding(previous = decoded);
        if (attach.match(QString::fromUtf8(decoded)).hasMatch())
            return {};
        return url;
    }
    // Without a scheme only a host name is taken, as in "www.example.com" or
    // "www.example.com:8080/x". A dotless host is refused so that
    // "javascript:1" cannot pass as host and port; paths and shell strings
    // fail as host names.
    if (text.isEmpty() || !text.front().isLetterOrNumber())
        return {};
    QUrl url(QStringLiteral("http://") + text, QUrl::TolerantMode);
    if (!url.isValid() || !url.host().contains(u'.') || !url.userInfo().isEmpty())
        return {};
    return url;
}

Result openAddress(const QString& address) {
    const QUrl url = openableAddress(address);
    if (!url.isValid())
        return logged({Failure::Kind::AddressRefused, address, {}});
    if (url.toEncoded().size() > MaxAddressBytes)
        return logged({Failure::Kind::AddressTooLong, address, {}});
    urlOpener().get().open(url);
    return {};
}

} // namespace belvor
