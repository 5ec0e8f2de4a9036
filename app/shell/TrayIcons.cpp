/*
 * Paints the tray picture at run time, so no image files are involved: each size gets its own
 * transparent pixmap with the plug and, for a stopped engine, a stroke over it. The stroke first
 * erases part of what lies below, so it has to come after the plug. The caller passes the ink in,
 * and the theme is asked only when that ink is chosen.
 */
#include "app/shell/TrayIcons.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/editor/logic/Theme.hpp"

namespace velorin {

namespace {

// Drawn on a 32-unit square and scaled to each size.
void drawPlug(QPainter& p, const QColor& ink) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Two prongs, the body and the cable leaving downwards.
    p.drawRoundedRect(QRectF(10, 3, 3.5, 8), 1.2, 1.2);
    p.drawRoundedRect(QRectF(18.5, 3, 3.5, 8), 1.2, 1.2);
    QPainterPath body;
    body.addRoundedRect(QRectF(6, 10, 20, 11), 3, 3);
    p.drawPath(body);
    p.drawRect(QRectF(12.5, 20, 7, 4));
    QPen cable(ink, 3.2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(cable);
    p.setBrush(Qt::NoBrush);
    QPainterPath lead;
    lead.moveTo(16, 24);
    lead.cubicTo(16, 28, 16, 28, 22, 29.5);
    p.drawPath(lead);
}

void drawSlash(QPainter& p, const QColor& ink) {
    // A clear gap beside the stroke, so it reads on any panel.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // (6.5 - 2.8) / 2 = 1.85 units stay clear on each side of the stroke, just under one pixel at
    // size 16.
    p.setPen(QPen(Qt::transparent, 6.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(28, 28));
    // Without this the ink stroke would erase as well.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(ink, 2.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(28, 28));
}

QPixmap picture(bool running, const QColor& ink, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    drawPlug(p, ink);
    if (!running) drawSlash(p, ink);
    return pixmap;
}

}  // namespace

QIcon trayIcon(bool running, const QColor& ink) {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) icon.addPixmap(picture(running, ink, size));
    return icon;
}

QColor trayInk() { return Theme::isDark() ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x2B, 0x2B, 0x2B); }

}  // namespace velorin
