// Renders an SVG picture to a square PNG file of the given size:
// `belvor_icon_png PICTURE.svg SIZE OUT.png`. The build makes the icon's
// PNG sizes for the desktop with it, from art/icon.svg.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[]) {
    // The offscreen platform: the build runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: belvor_icon_png PICTURE.svg SIZE OUT.png\n");
        return 2;
    }
    QSvgRenderer picture(QString::fromLocal8Bit(argv[1]));
    bool number = false;
    const int size = QByteArray(argv[2]).toInt(&number);
    if (!picture.isValid() || !number || size <= 0) {
        std::fprintf(stderr, "cannot read %s or size %s\n", argv[1], argv[2]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    picture.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
