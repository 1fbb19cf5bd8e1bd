#pragma once

#include "Failure.h"

#include <QString>

namespace belvor {

// The one place where a failure becomes words for the person: a Chinese
// sentence that blames what failed and names its path once, the reason
// following in brackets: the common system and sound-device reasons worded
// in Chinese from their code, others in the system's own words. `named` is a
// path the caller's own sentence names already ("无法转换到 <target>："); the
// text then does not repeat it.
// A new file that already exists reads as the program's fixed message,
// "<path>已经存在，请指定为其他的文件名。"; an address too long to open
// states its length and the limit.
QString failureText(const Failure& failure, const QString& named = {});

} // namespace belvor
