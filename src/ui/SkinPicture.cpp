#include "SkinPicture.h"

#include <QCoreApplication>
#include <QHash>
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

} // namespace

SkinPicture::SkinPicture(std::vector<Layer> layers)
    : m_layers(std::move(layers)),
      m_size(m_layers.empty() ? QSize() : resourceSize(m_layers.front().resource)) {
}

QSize SkinPicture::resourceSize(const QString& resource) {
    return renderer(resource).defaultSize();
}

QPixmap SkinPicture::pixmap(qreal devicePixelRatio) const {
    auto found = m_rendered.find(devicePixelRatio);
    if (found != m_rendered.end())
        return found->second;

    QPixmap pixmap(m_size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Layer& layer : m_layers) {
        QSvgRenderer& svg = renderer(layer.resource);
        svg.render(&painter, QRectF(layer.offset, svg.defaultSize()));
    }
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
