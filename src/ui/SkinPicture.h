#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QString>

#include <map>
#include <vector>

class QPainter;

namespace belvor {

// One of the program's pictures: SVG layers from the resources (":/art/…"),
// drawn over one another at the picture's own size in logical pixels. It is
// rendered for the device pixel ratio of whatever it is painted on, so it
// stays crisp on high-density screens and in grabs made at any ratio.
class SkinPicture {
public:
    struct Layer {
        QString resource;
        QPointF offset; // logical pixels
    };

    SkinPicture() = default;
    // The picture takes the size of its first layer.
    explicit SkinPicture(std::vector<Layer> layers);

    bool isNull() const { return m_layers.empty(); }
    QSize size() const { return m_size; }

    void paint(QPainter& painter, const QPoint& at = {}) const;
    // The picture rendered for `devicePixelRatio`, cached.
    QPixmap pixmap(qreal devicePixelRatio) const;

    // The size an SVG resource declares, in logical pixels.
    static QSize resourceSize(const QString& resource);
    // An SVG resource (or file) drawn alone at its own size for a device
    // pixel ratio, on a clear ground.
    static QImage renderSvg(const QString& resource, qreal devicePixelRatio);

private:
    std::vector<Layer> m_layers;
    QSize m_size;
    mutable std::map<qreal, QPixmap> m_rendered;
};

} // namespace belvor
