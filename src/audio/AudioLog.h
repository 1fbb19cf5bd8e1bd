#pragma once

#include <QLoggingCategory>

namespace belvor {
// belvor.audio: failures of decoding, WAV writing and the sound output. Quiet unless
// QT_LOGGING_RULES switches it on.
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
} // namespace belvor
