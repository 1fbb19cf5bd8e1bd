// The site list on any bytes: a save without changes, and a save after an
// edit, read back with every untouched entry's text as it was.
#include "FuzzInput.h"
#include "SiteList.h"

#include <QStringList>

using fuzzinput::check;

namespace {

QStringList textsOf(const belvor::SiteList& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.name(i) << list.address(i);
    return texts;
}

QStringList reread(const QString& path) {
    belvor::SiteList list(path);
    list.GetList();
    return textsOf(list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzinput::writeInput(QStringLiteral("NetMp3.list"), data, size);
    belvor::SiteList list(path);
    list.GetList();
    QStringList texts = textsOf(list);
    check(list.SaveList().ok(), "an unchanged list could not be saved");
    check(reread(path) == texts, "an unchanged list reads back otherwise");

    // Odd sizes type text GBK cannot hold, which moves a GBK list to UTF-8.
    const QString typed = size % 2 ? QStringLiteral("站🎵") : QStringLiteral("站");
    if (list.count() == 0) {
        list.append(typed, QStringLiteral("www.example.org"));
        texts << typed << QStringLiteral("www.example.org");
    } else {
        const int i = list.count() / 2;
        list.setName(i, typed);
        texts[2 * i] = typed;
    }
    if (list.SaveList().ok())
        check(reread(path) == texts, "an edited list reads back otherwise");
    return 0;
}
