#pragma once

#include <QString>

namespace belvor {

// A song's own words from its ID3 tags: ID3v2 where it gives a field, else
// ID3v1. Empty fields where the file has none.
struct SongTags {
    QString title;
    QString artist;
    QString album;

    // "title — artist", or the title alone; empty without a title.
    QString titleAndArtist() const;
};

// Reads the tags of an MPEG audio file with a libmpg123 handle of its own,
// which reads the head of the file and peeks at its end. A file that cannot
// be read gives empty tags. Any thread.
SongTags readSongTags(const QString& path);

} // namespace belvor
