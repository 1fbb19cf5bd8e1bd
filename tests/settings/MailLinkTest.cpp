// The mail link hands its address to the desktop, or says why it cannot.
#include "MailLink.h"
#include "RecordingOpener.h"
#include "ScriptedDialogs.h"
#include "StandIn.h"
#include "UrlOpener.h"

#include <QtTest>

using namespace belvor;

class MailLinkTest : public QObject {
    Q_OBJECT

private slots:
    void clickOpensOrTells_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        // sizeof counts the closing NUL, and the +1 cancels it, so the run of 'm' is
        // MaxAddressBytes - 19 long; "mailto:" (7) plus the run plus "@example.com" (12) then
        // comes to exactly MaxAddressBytes bytes, since each letter encodes as one byte.
        const QString longest =
            QString(MaxAddressBytes - qsizetype(sizeof("mailto:@example.com")) + 1, u'm') +
            QStringLiteral("@example.com");
        QTest::newRow("plain") << "maker@example.com" << true;
        QTest::newRow("as long as the desktop takes") << longest << true;
        // One more 'm' makes the mailto URL MaxAddressBytes + 1 bytes, the shortest address that
        // must be refused.
        QTest::newRow("a byte longer") << u'm' + longest << false;
        // A run of 1,048,576 letters checks that refusal does not depend on being only just over
        // the limit.
        QTest::newRow("far longer")
            << QString(1 << 20, u'm') + QStringLiteral("@example.com") << false;
    }
    void clickOpensOrTells() {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        testsupport::ScriptedDialogs dialogs;
        testsupport::RecordingOpener opener;
        const testsupport::StandIn<UserDialogs> dialogsIn{userDialogs(), dialogs};
        const testsupport::StandIn<UrlOpener> openerIn{urlOpener(), opener};
        MailLink link(address, nullptr);
        link.show();
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(opener.opened.size(), opened ? 1 : 0);
        if (opened) {
            QCOMPARE(opener.opened.front().toEncoded().size() <= MaxAddressBytes, true);
            QCOMPARE(dialogs.messages.size(), 0);
        } else {
            QCOMPARE(dialogs.messages.size(), 1);
            // Refusal must name the limit in its text; the text is printed when the check fails.
            QVERIFY2(dialogs.messages.front().text.contains(QString::number(MaxAddressBytes)),
                     qPrintable(dialogs.messages.front().text));
        }
    }
};

QTEST_MAIN(MailLinkTest)
#include "MailLinkTest.moc"
