/*
 * Stacks a tinted title row above the wrapping notice and paints the rounded box behind them. The
 * labels are built once in the constructor, while the box is drawn from the theme colour at each
 * paint.
 */
#include "app/inspector/ExperimentalBanner.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/inspector/FormSection.hpp"
#include "app/mixer/widgets/HiddenFromAccessibility.hpp"

namespace velorin {

ExperimentalBanner::ExperimentalBanner(const QString& text, QWidget* parent) : QFrame(parent) {
    const QColor tint = Theme::color(ThemeColor::filter);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(6);

    auto* title = new QWidget(this);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(6);
    auto* symbol = new QLabel(title);
    symbol->setPixmap(Icons::icon(QStringLiteral("testtube.2"), tint).pixmap(16, 16));
    QLabel* heading = makePlainLabel(tr("Experimentell"), title);
    QFont bold = styledFont(TextStyle::callout, heading->font());
    bold.setBold(true);
    heading->setFont(bold);
    QPalette palette = heading->palette();
    // Only this label's text colour changes; the notice below keeps the normal one.
    palette.setColor(QPalette::WindowText, tint);
    heading->setPalette(palette);
    titleRow->addWidget(symbol);
    titleRow->addWidget(heading);
    titleRow->addStretch(1);
    stack->addWidget(title);

    text_ = makePlainLabel(text, this);
    // Without wrapping the notice would ask for the width of its whole text on one line.
    text_->setWordWrap(true);
    text_->setFont(styledFont(TextStyle::callout, text_->font()));
    stack->addWidget(text_);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // Put together once from the constructor's text. Code that changes the notice later would have
    // to renew this name too.
    setAccessibleName(tr("Experimentell") + tr(". ") + text);
    combineForAccessibility(this);
}

QString ExperimentalBanner::text() const { return text_->text(); }

void ExperimentalBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read again at each paint, whereas the symbol and the heading keep the tint they got in the
    // constructor.
    QColor fill = Theme::color(ThemeColor::filter);
    QColor border = fill;
    fill.setAlphaF(0.12f);
    border.setAlphaF(0.3f);
    painter.setBrush(fill);
    painter.setPen(QPen(border, 1));
    // The half-pixel inset centres the 1 pixel pen inside the widget: at a width of 300 the path
    // runs from 0.5 to 299.5 and the line covers 0 to 300.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

}  // namespace velorin
