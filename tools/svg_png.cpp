// Renders an SVG picture to a PNG file: `belvor_svg_png PICTURE.svg OUT.png
// SIZE` draws it into a square of SIZE pixels (the icon's sizes for the
// desktop), `... xRATIO` at its own size for a device pixel ratio (the
// program's pictures, which it reads instead of drawing the SVG). Both draw as
// the program does, through SkinPicture::renderSvg.

#include "SkinPicture.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char* argv[]) {
    // The offscreen platform: the build runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: belvor_svg_png PICTURE.svg OUT.png SIZE|xRATIO\n");
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[1]);
    const QSize own = belvor::SkinPicture::resourceSize(picture);
    QByteArray size = argv[3];
    const bool byRatio = size.startsWith('x');
    bool number = false;
    const double value = (byRatio ? size.mid(1) : size).toDouble(&number);
    if (own.isEmpty() || !number || value <= 0) {
        std::fprintf(stderr, "cannot read %s or size %s\n", argv[1], argv[3]);
        return 1;
    }
    // A square picture fills a square of SIZE exactly.
    const double ratio = byRatio ? value : value / own.width();
    if (!belvor::SkinPicture::renderSvg(picture, ratio)
             .save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
