// The settings file on any bytes: reading never fails, and a write that
// succeeds reads back as written and leaves another section's value alone.
#include "FuzzInput.h"
#include "ProfileFile.h"

using fuzzinput::check;
namespace profile = belvor::profile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzinput::writeInput(QStringLiteral("Bvr.ini"), data, size);
    const QString section = QStringLiteral("Setting");
    const QString key = QStringLiteral("CtoMenu");
    const QString other = QStringLiteral("Other");
    const QString otherKey = QStringLiteral("Name");
    profile::readString(path, section, key, QStringLiteral("none"));
    profile::readString(path, section, key, QString(), qsizetype(size % 17));
    const QString before = profile::readString(path, other, otherKey, QStringLiteral("none"));

    // Odd sizes write text GBK cannot hold, which moves a GBK file to UTF-8.
    const QString value = size % 2 ? QStringLiteral("新值🎵") : QStringLiteral("新值");
    if (!profile::writeString(path, section, key, value))
        return 0;
    check(profile::readString(path, section, key, QString()) == value,
          "a written value reads back otherwise");
    check(profile::readString(path, other, otherKey, QStringLiteral("none")) == before,
          "a write changed another section's value");
    return 0;
}
