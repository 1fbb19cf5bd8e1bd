#pragma once

#include <QString>

#include <optional>

namespace belvor {

// The WAV file a context-menu conversion writes for `sourcePath`:
// - without a usable output folder, the source less its last four characters
//   followed by "Wav" (/music/song.mp3 gives /music/songWav);
// - with one, that folder + the source's file name less its last four
//   characters + ".Wav" (/wav/song.Wav); `outputDir` then gets a trailing "/"
//   in place.
// An output folder is usable when it names an existing entry that is not
// hidden; a name ending in "/" must name a folder holding a visible entry.
// Values shorter than two characters count as unset, except "/", the root.
// No value when no rule gives a name: a source shorter than four characters,
// or (with an output folder) a source that is not a visible plain file.
std::optional<QString> targetName(const QString& sourcePath, QString& outputDir);

} // namespace belvor
