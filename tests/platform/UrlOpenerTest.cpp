/*
 * Checks how raw address text is screened and normalised before it is opened, and that openAddress
 * hands only accepted addresses to the opener. A table of addresses goes through openableAddress:
 * each accepted row is compared as normalised text, and each refused row must come back as an
 * invalid QUrl. The other tests install a RecordingOpener with urlOpener().setStandIn, so every
 * URL that would reach the desktop is collected in call order instead of being launched. They
 * check that refusals and over-long addresses return a Failure and never reach the opener. Each
 * test removes the recorder with setStandIn(nullptr) before the recorder, which lives on the
 * stack, goes out of scope.
 */
#include "UrlOpener.h"

#include <QTest>

using namespace belvor;

namespace {

// Overrides open() to only append, so nothing is launched and a test can read back exactly which
// URLs arrived and in what order.
class RecordingOpener : public UrlOpener {
public:
    void open(const QUrl& url) override { opened.append(url); }
    QList<QUrl> opened;
};

} // namespace

class UrlOpenerTest : public QObject {
    Q_OBJECT

private slots:
    void openable_data();
    void openable();
    void openGoesThroughTheSlot();
    void tooLongIsRefused_data();
    void tooLongIsRefused();
};

void UrlOpenerTest::openable_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected"); // empty: refused

    // The accepted rows also pin down normalisation: a capital scheme and host come back in lower
    // case, surrounding blanks are trimmed, and a query is kept as typed.
    QTest::newRow("http") << "http://www.example.com/a?b=1"
                          << "http://www.example.com/a?b=1";
    QTest::newRow("https") << "https://lame.sourceforge.io/"
                           << "https://lame.sourceforge.io/";
    QTest::newRow("ftp") << "ftp://ftp.example.org/pub/"
                         << "ftp://ftp.example.org/pub/";
    QTest::newRow("mailto") << "mailto:someone@example.com"
                            << "mailto:someone@example.com";
    QTest::newRow("mailto with subject") << "mailto:someone@example.com?subject=Belvor"
                                         << "mailto:someone@example.com?subject=Belvor";
    QTest::newRow("scheme in capitals") << "HTTP://Example.com/"
                                        << "http://example.com/";
    QTest::newRow("blanks around") << "  https://example.com/  "
                                   << "https://example.com/";
    // Non-ASCII host and path text is expected back from toString() just as it was typed.
    QTest::newRow("chinese host and path") << QStringLiteral("http://www.例子.com/音乐 文件.mp3")
                                           << QStringLiteral("http://www.例子.com/音乐 文件.mp3");
    // A scheme-less text containing a dot is taken as a web host and gets an http prefix; a port
    // and path after the host are kept.
    QTest::newRow("no scheme") << "www.example.com"
                               << "http://www.example.com";
    QTest::newRow("no scheme, port and path") << "www.example.com:8080/x"
                                              << "http://www.example.com:8080/x";

    // From here on every row must be refused: the file, javascript, data and smb schemes, shell
    // text, paths, a single word, empty or blank input, and http without a host.
    QTest::newRow("file") << "file:///etc/passwd"
                          << "";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
    // This text could also be read as a host and a port; it must be refused either way.
    QTest::newRow("javascript as host and port") << "javascript:1"
                                                 << "";
    QTest::newRow("data") << "data:text/html,<b>x</b>"
                          << "";
    QTest::newRow("shell string") << "; rm -rf /"
                                  << "";
    // A valid host followed by extra text is refused as a whole, not cut back to the host.
    QTest::newRow("shell string after host") << "www.example.com; rm -rf /"
                                             << "";
    QTest::newRow("command substitution") << "$(xterm)"
                                          << "";
    QTest::newRow("absolute path") << "/usr/bin/xterm"
                                   << "";
    QTest::newRow("relative path") << "./belvor"
                                   << "";
    QTest::newRow("word without dot") << "xterm"
                                      << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank") << "   "
                           << "";
    QTest::newRow("http without host") << "http:///etc/passwd"
                                       << "";
    QTest::newRow("mailto without address") << "mailto:"
                                            << "";
    // A mailto request for an attachment is refused under any letter case, after ?, &, ; or a
    // comma, and when the separator or the word is percent-encoded once or twice.
    QTest::newRow("mailto attaching a file") << "mailto:a@example.com?attach=/home/u/.ssh/id_rsa"
                                             << "";
    QTest::newRow("mailto attachment, any case")
        << "mailto:a@example.com?subject=x&Attachment=file:///etc/passwd"
        << "";
    QTest::newRow("mailto attaching after ;") << "mailto:a@example.com;attach=/etc/passwd"
                                              << "";
    QTest::newRow("mailto attaching after ; in the query")
        << "mailto:a@example.com?subject=x;ATTACH=/etc/passwd"
        << "";
    QTest::newRow("mailto attaching after &, capitals") << "mailto:a@example.com?to=b&AtTaCh=~/x"
                                                        << "";
    QTest::newRow("mailto attaching, encoded separator")
        << "mailto:a@example.com%3Battach=/etc/passwd"
        << "";
    // Decoded once, %2526 becomes %26 and %2561 becomes %61; decoded again they are & and a, which
    // gives &attach.
    QTest::newRow("mailto attaching, encoded twice")
        << "mailto:a@example.com?subject=x%2526%2561ttach=/etc/passwd"
        << "";
    // attachment and x-attach are asked for as attach is, after any separator
    // a mail program splits on, also between addresses.
    QTest::newRow("mailto attachment after a comma") << "mailto:a@x,attachment=/etc/passwd"
                                                     << "";
    QTest::newRow("mailto attach after a comma") << "mailto:a@example.com,ATTACH=/etc/passwd"
                                                 << "";
    QTest::newRow("mailto x-attach") << "mailto:a@example.com?x-attach=/etc/passwd"
                                     << "";
    QTest::newRow("mailto X-Attachment after &")
        << "mailto:a@example.com?subject=x&X-Attachment=/etc/passwd"
        << "";
    // %78%2D%61 decodes to x-a, so the name reads x-attach.
    QTest::newRow("mailto x-attach, encoded") << "mailto:a@example.com?%78%2D%61ttach=/etc/passwd"
                                              << "";
    QTest::newRow("mailto attachment, encoded comma") << "mailto:a@x%2Cattachment=/etc/passwd"
                                                      << "";
    // %2520 decodes to %20 and then to a blank, so the blank before attachment must not hide the
    // request.
    QTest::newRow("mailto attachment, encoded twice after a blank")
        << "mailto:a@example.com,%2520attachment=/etc/passwd"
        << "";
    // The word in an address or a value is no request.
    QTest::newRow("mailto to an attach mailbox") << "mailto:attach@example.com"
                                                 << "mailto:attach@example.com";
    // The blank inside the subject value is expected back unchanged in toString().
    QTest::newRow("mailto subject about attachments")
        << "mailto:a@example.com?subject=my attachments"
        << "mailto:a@example.com?subject=my attachments";
    QTest::newRow("smb") << "smb://server/share"
                         << "";
    QTest::newRow("option-like") << "--help"
                                 << "";
}

void UrlOpenerTest::openable() {
    QFETCH(QString, address);
    QFETCH(QString, expected);
    // A refused address must come back invalid; if it does not, the failure message prints the URL
    // that was returned.
    const QUrl url = openableAddress(address);
    if (expected.isEmpty()) {
        QVERIFY2(!url.isValid(), qPrintable(url.toString()));
        return;
    }
    QVERIFY(url.isValid());
    // Comparing the text, not only validity, checks the normalised form as well.
    QCOMPARE(url.toString(), expected);
}

void UrlOpenerTest::openGoesThroughTheSlot() {
    RecordingOpener opener;
    // From here until the reset, every open that urlOpener() makes goes to the recorder.
    urlOpener().setStandIn(&opener);
    QVERIFY(openAddress(QStringLiteral("www.example.com")));
    const QString file = QStringLiteral("file:///etc/passwd");
    // A refusal names the kind and the address exactly as given, with an empty third field, and
    // the recorder gets nothing.
    QCOMPARE(openAddress(file).failure(), (Failure{Failure::Kind::AddressRefused, file, {}}));
    QVERIFY(openAddress(QStringLiteral("mailto:a@example.com")));
    urlOpener().setStandIn(nullptr);
    // Only the two accepted addresses arrived, in call order; the refused file address is absent.
    QCOMPARE(opener.opened,
             (QList<QUrl>{QUrl("http://www.example.com"), QUrl("mailto:a@example.com")}));
}

// The desktop takes an address as one program argument, which the system
// caps; a longer one is refused before it is handed over, never dropped.
void UrlOpenerTest::tooLongIsRefused_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("tooLong");
    const QString web = QStringLiteral("http://www.example.com/");
    const QString mail = QStringLiteral("mailto:a@example.com?subject=");
    // Every character here is ASCII, so the byte count equals the character count: the address is
    // exactly MaxAddressBytes long and must pass, while one byte more must fail.
    QTest::newRow("web, the longest") << web + QString(MaxAddressBytes - web.size(), u'a') << false;
    QTest::newRow("web, a byte longer")
        << web + QString(MaxAddressBytes - web.size() + 1, u'a') << true;
    // Encoded for handing over, a blank takes three bytes.
    QTest::newRow("mail, blanks encoded")
        << mail + QStringLiteral(" x").repeated(MaxAddressBytes / 4 + 1) << true;
    // Each " x" encodes to four bytes, so MaxAddressBytes/4+1 repeats exceed the cap; each 音 is
    // three UTF-8 bytes, nine once percent-encoded, so MaxAddressBytes/9+1 of them exceed it even
    // though there are far fewer characters.
    QTest::newRow("mail, Chinese encoded")
        << mail + QString(MaxAddressBytes / 9 + 1, u'音') << true;
}

void UrlOpenerTest::tooLongIsRefused() {
    QFETCH(QString, address);
    QFETCH(bool, tooLong);
    RecordingOpener opener;
    urlOpener().setStandIn(&opener);
    // The reset comes straight after the call and before any QCOMPARE, because a failing
    // comparison returns early and would leave the shared opener pointing at this dead stack
    // object.
    const Result opened = openAddress(address);
    urlOpener().setStandIn(nullptr);
    QCOMPARE(opened.ok(), !tooLong);
    // An address that is too long never reaches the opener, so the length check comes before the
    // hand-over.
    QCOMPARE(opener.opened.size(), tooLong ? 0 : 1);
    if (tooLong)
        QCOMPARE(opened.failure(), (Failure{Failure::Kind::AddressTooLong, address, {}}));
}

// Runs under a QCoreApplication, since none of these tests creates a widget.
QTEST_GUILESS_MAIN(UrlOpenerTest)
#include "UrlOpenerTest.moc"
