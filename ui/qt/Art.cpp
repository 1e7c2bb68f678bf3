/*
 * Paints the logo in code onto a white 36 x 17 image: an antialiased blue drop, a point at the top
 * curving into a half-ellipse at the bottom, crossed by a black line.
 */
#include "Art.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

namespace art {

QImage Logo()
{
    QImage image(36, 17, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath drop;
    drop.moveTo(18, 1);
    drop.cubicTo(24, 8, 25, 11, 25, 12);
    drop.arcTo(QRectF(11, 6, 14, 10), 0, -180);
    drop.cubicTo(11, 11, 12, 8, 18, 1);
    p.fillPath(drop, QColor(0, 0, 255));
    p.setPen(QPen(Qt::black, 1.0));
    // At y 10.5 the 1-pixel pen covers exactly one pixel row instead of blurring over two.
    p.drawLine(QPointF(2, 10.5), QPointF(34, 10.5));
    return image;
}

}  // namespace art
