#include "SongTags.h"

#include "AnsiText.h"

#include <QFile>

#include <mpg123.h>

#include <memory>

namespace belvor {

namespace {

// mpg123_delete closes the file too.
using Handle = std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)>;

QString v2Text(const mpg123_string* text) {
    if (!text || !text->p || text->fill == 0)
        return {};
    // libmpg123 hands every ID3v2 encoding over as UTF-8.
    return QString::fromUtf8(text->p).trimmed();
}

// ID3v1 fields are fixed-size, padded with NULs or blanks, in whatever
// encoding the tagger used: the desktop's ANSI code page here, so GBK unless
// the bytes are UTF-8.
QString v1Text(const char* field, qsizetype size) {
    const QByteArray bytes(field, qstrnlen(field, size));
    return decodeAnsiBytes(bytes, isUtf8Text(bytes)).trimmed();
}

QString firstOf(const QString& v2, const QString& v1) {
    return v2.isEmpty() ? v1 : v2;
}

} // namespace

QString SongTags::titleAndArtist() const {
    if (title.isEmpty())
        return {};
    return artist.isEmpty() ? title : title + QStringLiteral(" — ") + artist;
}

SongTags readSongTags(const QString& path) {
    [[maybe_unused]] static const int initialized = mpg123_init();
    Handle h(mpg123_new(nullptr, nullptr), &mpg123_delete);
    if (!h)
        return {};
    mpg123_param2(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (mpg123_open(h.get(), QFile::encodeName(path).constData()) != MPG123_OK)
        return {};
    // The first frame's header read brings the ID3v2 tag before it; opening
    // a seekable file has peeked at its end for ID3v1.
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(h.get(), &rate, &channels, &encoding) != MPG123_OK)
        return {};

    mpg123_id3v1* v1 = nullptr;
    mpg123_id3v2* v2 = nullptr;
    if (!(mpg123_meta_check(h.get()) & MPG123_ID3) || mpg123_id3(h.get(), &v1, &v2) != MPG123_OK)
        return {};
    SongTags tags;
    if (v2) {
        tags.title = v2Text(v2->title);
        tags.artist = v2Text(v2->artist);
        tags.album = v2Text(v2->album);
    }
    if (v1) {
        tags.title = firstOf(tags.title, v1Text(v1->title, sizeof v1->title));
        tags.artist = firstOf(tags.artist, v1Text(v1->artist, sizeof v1->artist));
        tags.album = firstOf(tags.album, v1Text(v1->album, sizeof v1->album));
    }
    return tags;
}

} // namespace belvor
