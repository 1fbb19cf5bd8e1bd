#include "SkinPicture.h"

#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>

#include <algorithm>

namespace belvor {

namespace {

// Each SVG resource is read once; the bottom row alone draws the same round
// face nine times. The renderers belong to the application.
QSvgRenderer& renderer(const QString& resource) {
    static QHash<QString, QPointer<QSvgRenderer>> renderers;
    QPointer<QSvgRenderer>& found = renderers[resource];
    if (!found)
        found = new QSvgRenderer(resource, QCoreApplication::instance());
    return *found;
}

// The build renders every picture for device pixel ratios 1 and 2 into
// "<name>@1x.png" and "<name>@2x.png" beside "<name>.svg" (with renderSvg),
// so the usual screens read a PNG instead of parsing and drawing the SVG.
QString prerendered(const QString& resource, int ratio) {
    return resource.chopped(4) + QStringLiteral("@%1x.png").arg(ratio);
}

QImage layerImage(const QString& resource, qreal ratio) {
    if (ratio == 1 || ratio == 2) {
        QImage image(prerendered(resource, static_cast<int>(ratio)));
        if (!image.isNull()) {
            image.setDevicePixelRatio(ratio);
            return image;
        }
    }
    return SkinPicture::renderSvg(resource, ratio);
}

} // namespace

SkinPicture::SkinPicture(std::vector<Layer> layers)
    : m_layers(std::move(layers)),
      m_size(m_layers.empty() ? QSize() : resourceSize(m_layers.front().resource)) {
}

QSize SkinPicture::resourceSize(const QString& resource) {
    const QSize rendered = QImageReader(prerendered(resource, 1)).size();
    return rendered.isValid() ? rendered : renderer(resource).defaultSize();
}

QImage SkinPicture::renderSvg(const QString& resource, qreal devicePixelRatio) {
    QSvgRenderer& svg = renderer(resource);
    QImage image(svg.defaultSize() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn into the image's pixels, then marked: a painter does not scale
    // below one device pixel per logical pixel, which the icon's small sizes need.
    svg.render(&painter, QRectF(QPointF(), image.size()));
    painter.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QPixmap SkinPicture::pixmap(qreal devicePixelRatio) const {
    auto found = m_rendered.find(devicePixelRatio);
    if (found != m_rendered.end())
        return found->second;

    QPixmap pixmap(m_size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (const Layer& layer : m_layers)
        painter.drawImage(layer.offset, layerImage(layer.resource, devicePixelRatio));
    painter.end();
    m_rendered.emplace(devicePixelRatio, pixmap);
    return pixmap;
}

void SkinPicture::paint(QPainter& painter, const QPoint& at) const {
    if (isNull())
        return;
    // A widget's painter reports the widget as its device even when it paints
    // into a grab or render() target of another density; the transform to
    // the device's pixels holds the scale that reaches them.
    const QTransform toPixels = painter.deviceTransform();
    const qreal ratio = toPixels.type() <= QTransform::TxScale
                            ? std::max(toPixels.m11(), toPixels.m22())
                            : painter.device()->devicePixelRatioF();
    painter.drawPixmap(at, pixmap(ratio));
}

} // namespace belvor
