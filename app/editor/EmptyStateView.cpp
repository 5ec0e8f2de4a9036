/*
 * Builds the hint as a centred column of three labels (symbol, heading, body text) and colours
 * them for the light or dark look. The constructor gives each label an object name and refreshLook
 * finds it again by that name, so no label pointers are kept. The constructor ends with
 * refreshLook, which also sets the symbol's image and fits the widget to its content; it must run
 * again after a change of appearance.
 */
#include "app/editor/EmptyStateView.hpp"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/editor/logic/TextScale.hpp"

namespace velorin {

namespace {
QString text(const char* source) { return QCoreApplication::translate("CanvasView", source); }
constexpr int hintWidth = 420;
}  // namespace

QString EmptyStateView::title() { return text("Leere Arbeitsfläche"); }

QString EmptyStateView::hint() {
    return text("Ziehe links einen Eingang und einen Ausgang hierher und verbinde sie mit einem Kabel: vom blauen "
                "Punkt rechts zum Punkt links an der nächsten Karte. Jeder Baustein erklärt sich, wenn du ihn "
                "anklickst.");
}

EmptyStateView::EmptyStateView(QWidget* parent) : QWidget(parent) {
    // Covers the child labels too, so presses over the text go to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->setContentsMargins(0, 0, 0, 0);
    auto* symbol = new QLabel(this);
    symbol->setObjectName(QStringLiteral("symbol"));
    symbol->setAlignment(Qt::AlignCenter);
    auto* heading = new QLabel(title(), this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setFont(scaledPixelFont(13, QFont::DemiBold));
    auto* body = new QLabel(hint(), this);
    body->setObjectName(QStringLiteral("hint"));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    // A wrapped label has no width of its own; fixing it fixes the line breaks, and with them the
    // height adjustSize arrives at.
    body->setFixedWidth(hintWidth);
    body->setFont(scaledPixelFont(12));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    column->addWidget(body, 0, Qt::AlignHCenter);
    refreshLook();
}

// A label that is not found is skipped. Colours go in as #AARRGGBB because the standard colours
// may be translucent and the short form of name() would drop the alpha.
void EmptyStateView::refreshLook() {
    const bool dark = Theme::isDark();
    const QColor tertiary = standardColor(StandardColor::tertiary, dark);
    const QColor secondary = standardColor(StandardColor::secondary, dark);
    if (auto* symbol = findChild<QLabel*>(QStringLiteral("symbol")))
        symbol->setPixmap(QPixmap::fromImage(Icons::image(QStringLiteral("square.dashed"), tertiary,
                                                          static_cast<int>(34 * devicePixelRatio()))));
    if (auto* heading = findChild<QLabel*>(QStringLiteral("title")))
        heading->setStyleSheet(QStringLiteral("color: %1;").arg(secondary.name(QColor::HexArgb)));
    if (auto* body = findChild<QLabel*>(QStringLiteral("hint")))
        body->setStyleSheet(QStringLiteral("color: %1;").arg(tertiary.name(QColor::HexArgb)));
    adjustSize();
}

}  // namespace velorin
