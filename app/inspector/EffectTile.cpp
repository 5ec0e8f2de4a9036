/*
 * Draws a checkable tile by hand: a gradient box, a tint while it is checked, then the symbol with
 * the title below it. QAbstractButton supplies the clicking and the checked state, and
 * paintEvent() derives the colours from that state and the theme at each paint.
 */
#include "app/inspector/EffectTile.hpp"

#include <QCoreApplication>
#include <QPainter>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/Theme.hpp"

namespace velorin {

EffectTile::EffectTile(const ostrel::EffectSet::Descriptor& descriptor, QWidget* parent)
    : QAbstractButton(parent), descriptor_(descriptor) {
    setCheckable(true);
    // The lookup uses the "EffectButton" context, so the titles must be translated there and not
    // under this class's name.
    setText(QCoreApplication::translate("EffectButton", descriptor.titleKey.c_str()));
    setAccessibleName(text());
    setMinimumSize(66, 44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void EffectTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::isDark();
    const bool on = isChecked();
    const QColor effect = Theme::color(ThemeColor::effect, dark);
    // The inset leaves room for the border, which is 1.5 wide when on and reaches 0.75 beyond the
    // path.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, Theme::color(ThemeColor::cardTop, dark));
    fill.setColorAt(1, Theme::color(ThemeColor::surface, dark));
    painter.setBrush(fill);
    QColor border = on ? effect : Theme::color(ThemeColor::hairline, dark);
    painter.setPen(QPen(border, on ? 1.5 : 1));
    painter.drawRoundedRect(box, 10, 10);
    if (on) {
        QColor glow = effect;
        glow.setAlphaF(0.22f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawRoundedRect(box, 10, 10);
    }
    const QColor ink = on ? effect : Theme::primary(dark);
    // Rendered in device pixels and drawn into 16 points: at a ratio of 2 the image is 32 pixels
    // wide and stays sharp.
    const QImage icon =
        Icons::image(QString::fromStdString(descriptor_.symbol), ink, qRound(16 * devicePixelRatioF()));
    const QRectF iconRect(box.center().x() - 8, box.top() + 6, 16, 16);
    painter.drawImage(iconRect, icon);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    painter.setFont(small);
    painter.setPen(ink);
    // The title gets what is left below the icon. In a tile 44 high the box ends at 43 and the
    // icon at 23, so the text runs from 24 to 42.
    painter.drawText(QRectF(box.left() + 2, iconRect.bottom() + 1, box.width() - 4, box.bottom() - iconRect.bottom() - 2),
                     Qt::AlignHCenter | Qt::AlignTop, text());
}

}  // namespace velorin
