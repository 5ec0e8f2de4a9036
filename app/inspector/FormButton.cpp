/*
 * Lays out and paints a button row whose height depends on its width. leading() reserves the room
 * for the icon or check box, textRect() places the text after it, and heightForWidth() and
 * paintEvent() both measure the wrapped text in that rectangle. They have to keep using the same
 * rectangle and flags, or the painted text would no longer fit the height the layout was given.
 */
#include "app/inspector/FormButton.hpp"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"

namespace velorin {

namespace {
constexpr int kPadX = 4;
constexpr int kPadY = 4;
constexpr int kIcon = 16;
constexpr int kGap = 6;
constexpr int kFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
}  // namespace

FormButton::FormButton(const QString& symbol, const QString& text, Role role, QWidget* parent)
    : QAbstractButton(parent), role_(role), symbol_(symbol) {
    setText(text);
    // The visible text writes an ampersand as "&&", since a single one marks a mnemonic. Screen
    // readers get the plain form: "A && B" becomes "A & B".
    setAccessibleName(QString(text).replace(QStringLiteral("&&"), QStringLiteral("&")));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets the layout ask heightForWidth(), so the row grows when its text wraps.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    if (role_ == Role::toggle) setCheckable(true);
}

FormButton::FormButton(const QString& text, QWidget* parent) : FormButton(QString(), text, Role::toggle, parent) {}

QColor FormButton::ink() const {
    const bool dark = Theme::isDark();
    // Being disabled outranks the role, so a disabled destructive button is not red.
    if (!isEnabled()) return standardColor(StandardColor::tertiary, dark);
    switch (role_) {
        case Role::destructive: return standardColor(StandardColor::red, dark);
        case Role::action: return standardColor(StandardColor::accent, dark);
        case Role::toggle: return Theme::primary(dark);
    }
    return Theme::primary(dark);
}

int FormButton::leading() const {
    if (role_ == Role::toggle) return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + kGap;
    return symbol_.isEmpty() ? 0 : kIcon + kGap;
}

QRect FormButton::textRect(int width) const {
    // The height is practically unlimited so that wrapped text is measured in full. A row 300 wide
    // with an icon has 300 - 8 - 22 = 270 for the text. The minimum of 10 keeps the width positive
    // in a very narrow row.
    return QRect(kPadX + leading(), kPadY, std::max(width - 2 * kPadX - leading(), 10), 100000);
}

int FormButton::heightForWidth(int width) const {
    const QRect bound = fontMetrics().boundingRect(textRect(width), kFlags, text());
    // One short line is still as tall as the icon, which gives at least 16 + 8 = 24.
    return std::max(bound.height(), kIcon) + 2 * kPadY;
}

QSize FormButton::sizeHint() const {
    const int w = fontMetrics().horizontalAdvance(text()) + 2 * kPadX + leading();
    return {w, heightForWidth(w)};
}

// Independent of the text, so the panel can make the row narrower than its one-line hint and have
// it wrap.
QSize FormButton::minimumSizeHint() const { return {leading() + 2 * kPadX + 40, kIcon + 2 * kPadY}; }

void FormButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::isDark();
    if ((hovered_ || isDown()) && isEnabled() && role_ != Role::toggle) {
        QColor wash = Theme::primary(dark);
        wash.setAlphaF(isDown() ? 0.12f : 0.06f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    const QRect text = textRect(width());
    const QRect bound = fontMetrics().boundingRect(text, kFlags, this->text());
    // Centres the text block: with a height of 60 and text 34 high it starts at 4 + (52 - 34) / 2
    // = 13. Text taller than the widget counts as the widget's height, which gives 4 - 4 = 0, so
    // it starts at the top edge.
    const int lineTop = kPadY + (height() - 2 * kPadY - std::min(bound.height(), height())) / 2;
    // The icon and the check box line up with the middle of the first line, not of the whole
    // block.
    const int firstLine = lineTop + fontMetrics().height() / 2;
    if (role_ == Role::toggle) {
        QStyleOptionButton option;
        option.initFrom(this);
        const int size = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
        option.rect = QRect(kPadX, firstLine - size / 2, size, size);
        // initFrom() knows nothing of the checked state, so it is added here.
        option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
        if (isDown()) option.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    } else if (!symbol_.isEmpty()) {
        const QImage icon = Icons::image(symbol_, ink(), qRound(kIcon * devicePixelRatioF()));
        painter.drawImage(QRectF(kPadX, firstLine - kIcon / 2.0, kIcon, kIcon), icon);
    }
    painter.setPen(ink());
    painter.drawText(QRect(text.left(), lineTop, text.width(), bound.height()), kFlags, this->text());
    if (hasFocus()) {
        QPen focus(standardColor(StandardColor::accent, dark), 1.5);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

void FormButton::enterEvent(QEnterEvent* event) {
    // Kept by hand for paintEvent(), hence the repaint on entering and on leaving.
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FormButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace velorin
