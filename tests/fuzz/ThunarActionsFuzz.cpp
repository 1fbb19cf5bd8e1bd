// Thunar's actions file on any bytes: an edit either refuses the text or
// gives one that holds Belvor's action, and taking the action out again
// gives back every byte of a file that had none.
#include "FuzzInput.h"
#include "ThunarActions.h"

using fuzzinput::check;
namespace uca = belvor::thunaractions;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool hadAction = text.contains(uca::kUniqueId);
    const QString program = size % 2 ? QStringLiteral("/opt/my 音乐/it's $HOME %f/belvor")
                                     : QStringLiteral("/usr/bin/belvor");

    const uca::Edit removed = uca::withoutAction(text);
    if (removed.ok() && !hadAction)
        check(removed.text == text, "clearing changed a file without Belvor's action");

    const uca::Edit added = uca::withAction(text, program);
    if (!added.ok())
        return 0;
    check(added.text.contains(uca::kUniqueId), "ticking left no action of Belvor's");
    const uca::Edit undone = uca::withoutAction(added.text);
    check(undone.ok(), "the file ticking wrote cannot be cleared");
    check(!undone.text.contains(uca::kUniqueId), "clearing left an action of Belvor's");
    if (!hadAction)
        check(undone.text == text, "ticking and clearing changed other bytes");
    return 0;
}
