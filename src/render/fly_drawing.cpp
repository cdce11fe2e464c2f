#include "fly_drawing.h"

#include <fly_sim.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QColor kBody(24, 27, 30);
const QColor kWing(214, 228, 240, 150);
const QColor kEye(120, 26, 20);
// Below this length in pixels legs and eyes would be noise.
constexpr double kDetailSize = 6.0;

// Each painter call costs far more than the few pixels of a fly, so every
// part of one colour goes into one path.
QPainterPath wings(const Fly &fly, double size)
{
    const bool flying = fly.mode == Fly::Flying;
    // Flying wings sweep between nearly closed and wide open each beat.
    const double spread = flying ? 0.35 + 0.9 * (0.5 + 0.5 * std::sin(fly.animPhase)) : 0.22;
    const double length = flying ? 0.72 * size : 0.62 * size;
    QPainterPath wing;
    wing.addEllipse(QPointF(0.5 * length, 0), 0.5 * length, 0.17 * size);
    QPainterPath both;
    for (const double side : {-1.0, 1.0}) {
        QTransform turn;
        turn.translate(-0.05 * size, 0);
        turn.rotateRadians(M_PI + side * spread);
        both.addPath(turn.map(wing));
    }
    return both;
}

QPainterPath legs(const Fly &fly, double size)
{
    const double step = fly.mode == Fly::Crawling ? 0.12 * size * std::sin(fly.animPhase) : 0;
    QPainterPath legs;
    for (int pair = 0; pair < 3; ++pair) {
        const double x = (0.22 - 0.22 * pair) * size;
        for (const double side : {-1.0, 1.0}) {
            const double swing = (pair % 2 == 0 ? step : -step) * side;
            legs.moveTo(x, 0);
            legs.lineTo(x + swing + (0.1 - 0.1 * pair) * size, side * 0.38 * size);
        }
    }
    return legs;
}

} // namespace

void paintFly(QPainter &painter, const Fly &fly, double iconSide)
{
    if (!(fly.alpha > 0))
        return;
    const double size = flySize(iconSide, fly.sizeScale);
    if (!(size > 0) || !std::isfinite(fly.heading) || !std::isfinite(fly.pos.x()) || !std::isfinite(fly.pos.y()))
        return;

    painter.save();
    painter.setOpacity(painter.opacity() * std::min(1.0f, fly.alpha));
    painter.translate(fly.pos);
    painter.rotate(qRadiansToDegrees(double(fly.heading)));

    const bool detailed = size >= kDetailSize;
    if (detailed)
        painter.strokePath(legs(fly, size), QPen(kBody, std::max(0.4, 0.05 * size)));
    QPainterPath body;
    body.addEllipse(QPointF(-0.08 * size, 0), 0.42 * size, 0.22 * size);
    body.addEllipse(QPointF(0.34 * size, 0), 0.16 * size, 0.17 * size);
    body.setFillRule(Qt::WindingFill);
    painter.fillPath(body, kBody);
    if (detailed) {
        QPainterPath eyes;
        for (const double side : {-1.0, 1.0})
            eyes.addEllipse(QPointF(0.38 * size, side * 0.1 * size), 0.07 * size, 0.07 * size);
        painter.fillPath(eyes, kEye);
    }
    QPainterPath wingPair = wings(fly, size);
    wingPair.setFillRule(Qt::WindingFill);
    painter.fillPath(wingPair, kWing);
    painter.restore();
}
