/*
 * Draws the palette as a scrolling column of grouped rows, each of which can be clicked to add its
 * item or dragged onto the canvas. A row lays out its own text: layoutTitle and layoutSubtitle
 * break the strings for a width and store the lines, from which the height, the badge position and
 * the painting are all derived. They must therefore have run before titleHeight, titleTop or
 * placeBadge are used. A press only arms the row; moving far enough turns it into a drag,
 * releasing inside it into a click.
 */
#include "app/editor/PaletteView.hpp"

#include <QCoreApplication>
#include <QApplication>
#include <QDrag>
#include <QFontMetricsF>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include "app/editor/logic/AccentColor.hpp"
#include "app/editor/IconPainter.hpp"
#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/PlainText.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/model/GraphModel.hpp"
#include "app/editor/logic/TextScale.hpp"

namespace velorin {

namespace {

QString paletteViewText(const char* source) { return QCoreApplication::translate("PaletteView", source); }

QFont pixelFont(int px, QFont::Weight weight = QFont::Normal) { return scaledPixelFont(px, weight); }

constexpr int pad = 6;
constexpr int tile = 30;
constexpr int spacing = 10;
// Made on each use: they follow the system font when it changes.
QFont titleFont() { return pixelFont(12, QFont::Medium); }
QFont subtitleFont() { return pixelFont(10); }

// A new group needs a title here and an entry in the list in PaletteView's constructor, or its
// items get no row.
QString groupTitle(PaletteItem::Group group) {
    switch (group) {
        case PaletteItem::Group::inputs: return paletteViewText("Eingänge");
        case PaletteItem::Group::outputs: return paletteViewText("Ausgänge");
        case PaletteItem::Group::filters: return paletteViewText("Filter");
        case PaletteItem::Group::sections: return paletteViewText("Abschnitte");
    }
    return {};
}

}  // namespace

ExperimentalBadge::ExperimentalBadge(QWidget* parent) : QWidget(parent) {
    setFixedSize(diameter, diameter);
    setToolTip(paletteViewText("Experimentell"));
    setAccessibleName(paletteViewText("Experimentell"));
    // It handles no mouse event: clicks and drags reach the row it sits in.
}

void ExperimentalBadge::paintEvent(QPaintEvent*) {
    const bool dark = Theme::isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, diameter, diameter);
    QColor fill = Theme::color(ThemeColor::filter, dark);
    fill.setAlphaF(0.18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    drawSymbol(&painter, QStringLiteral("testtube.2"), Theme::color(ThemeColor::filter, dark),
               circle.adjusted(4, 4, -4, -4));
}

PaletteRow::PaletteRow(GraphModel& model, const PaletteItem& item, QWidget* parent)
    : QWidget(parent), model_(model), item_(item) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    QString tip = paletteText(PaletteItem::helpText(item.id));
    if (const auto note = PaletteItem::experimentalNote(item.id)) {
        tip += QStringLiteral("\n\n") + paletteText(*note);
        badge_ = new ExperimentalBadge(this);
    }
    setToolTip(plainToolTip(tip));
    // Vertically the size hint is the least height, so the layout cannot squeeze a row below its
    // wrapped text.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

// Makes a new object for each call; the caller must take it over, as startDrag does by giving it
// to the QDrag.
QMimeData* PaletteRow::mimeData() const {
    auto* mime = new QMimeData;
    mime->setText(QString::fromStdString(dragPayload(item_)));
    return mime;
}

// Only the left edge and width count, the height is 0. The text starts at 6 + 30 + 10 = 46; a row
// 200 wide leaves 200 - 12 - 30 - 10 = 148 for it. The width stops at 0 for rows too narrow for
// text.
QRectF PaletteRow::textArea(int width) const {
    return QRectF(pad + tile + spacing, pad, std::max(0, width - 2 * pad - tile - spacing), 0);
}

namespace {

// `text` wrapped into at most `maxLines` lines of `width`, the last of them
// `lastReserve` narrower; a line that is cut (the last one when the text
// goes on, or a word longer than its line) ends with an ellipsis.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int maxLines, double lastReserve = 0) {
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    QList<double> widths;
    int consumed = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The reserve applies only to the line with index maxLines - 1. A text that fits on one
        // line of two gets no reserve, which is why layoutTitle checks that case itself.
        const double w = lines.size() == maxLines - 1 ? width - lastReserve : width;
        line.setLineWidth(w);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        widths << w;
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // Text beyond the last allowed line is joined onto that line. This makes it too wide in the
    // usual case, so the loop below cuts it and the ellipsis shows that more follows.
    if (consumed < text.size() && !lines.isEmpty()) lines.last() = lines.last() + QLatin1Char(' ') + text.mid(consumed).trimmed();
    for (int i = 0; i < lines.size(); ++i)
        if (metrics.horizontalAdvance(lines[i]) > widths[i]) lines[i] = metrics.elidedText(lines[i], Qt::ElideRight, widths[i]);
    return lines;
}

}  // namespace

void PaletteRow::layoutSubtitle(int width) const {
    const QStringList lines = wrappedLines(paletteText(item_.subtitleKey), subtitleFont(), textArea(width).width(), 2);
    shownSubtitle_ = lines.join(QLatin1Char('\n'));
    // At least one line is counted, so the row's height does not collapse for an empty subtitle.
    subtitleLines_ = std::max<int>(1, static_cast<int>(lines.size()));
}

// The 6 is the gap between title and badge; placeBadge adds the same 6, and the two must agree or
// the badge would overrun the space reserved for it.
double PaletteRow::badgeWidth() const { return badge_ ? ExperimentalBadge::diameter + 6 : 0; }

// Two titles that begin alike ("Rauschunterdrückung" and
// "Rauschunterdrückung (RNNoise)") must read differently, so a long title
// takes a second line before it is cut. The badge follows the last line,
// or stands on a line of its own under a one-line title it does not fit beside.
void PaletteRow::layoutTitle(int width) const {
    const QString text = paletteText(item_.titleKey);
    const double w = textArea(width).width();
    const double badge = badgeWidth();
    QStringList lines = wrappedLines(text, titleFont(), w, 2, badge);
    badgeBelow_ = false;
    const QFontMetricsF metrics(titleFont());
    // Example: with 150 available, a 140 wide title and 24 for the badge, 164 does not fit, so the
    // title has to break or the badge has to move down.
    if (lines.size() == 1 && badge > 0 && metrics.horizontalAdvance(lines[0]) + badge > w) {
        // Broken at its last break ("Echo-" / "Unterdrückung"), the badge
        // beside the second line; a title without a break keeps its line.
        const QStringList broken = wrappedLines(text, titleFont(), metrics.horizontalAdvance(lines[0]) - 1, 2, badge);
        // A second line ending in an ellipsis was cut, so breaking lost text. The title then goes
        // back to one line at full width and the badge moves below it.
        const bool whole = broken.size() == 2 && !broken.last().endsWith(QChar(0x2026));
        lines = whole ? broken : wrappedLines(text, titleFont(), w, 1);
        badgeBelow_ = !whole;
    }
    shownTitle_ = lines.join(QLatin1Char('\n'));
    titleLines_ = std::max<int>(1, static_cast<int>(lines.size()));
}

// Text height is the title, a gap of 1 and the subtitle lines, but never less than the tile. A
// text of 33.4 gives 34 + 12 = 46; a text of 25 gives 30 + 12 = 42. The call also stores the lines
// as broken for `width`.
int PaletteRow::heightForWidth(int width) const {
    layoutTitle(width);
    layoutSubtitle(width);
    const double text = titleHeight() + 1 + subtitleLines_ * QFontMetricsF(subtitleFont()).lineSpacing();
    return static_cast<int>(std::ceil(std::max<double>(tile, text))) + 2 * pad;
}

// The 24 is the column's left and right margin of 12 each, set in PaletteView's constructor; a
// change there must be made here too.
QSize PaletteRow::sizeHint() const { return QSize(PaletteView::fixedWidth - 24, heightForWidth(PaletteView::fixedWidth - 24)); }

// The line breaks depend on the width, and the badge's place depends on the breaks, hence this
// order.
void PaletteRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutTitle(width());
    layoutSubtitle(width());
    placeBadge();
}

// The first line counts with its full height, each further one with the line spacing. A badge
// below the title takes up a line like text does.
double PaletteRow::titleHeight() const {
    const QFontMetricsF metrics(titleFont());
    return metrics.height() + (titleLines_ - 1 + (badgeBelow_ ? 1 : 0)) * metrics.lineSpacing();
}

// Centres the text block in the row. The sum has to match the one in heightForWidth, or the text
// would no longer sit evenly: a row of 46 with a text of 34 starts at 6.
double PaletteRow::titleTop() const {
    const double textHeight = titleHeight() + 1 + subtitleLines_ * QFontMetricsF(subtitleFont()).lineSpacing();
    return (height() - textHeight) / 2;
}

// After the title's last line, or at the start of the line below it.
void PaletteRow::placeBadge() {
    if (!badge_) return;
    const QFontMetricsF metrics(titleFont());
    const QRectF area = textArea(width());
    const QStringList lines = shownTitle_.split(QLatin1Char('\n'));
    // Counts the lines above the badge: for a two-line title that is 1 when it stands beside the
    // last line; for a one-line title with the badge below it is also 1.
    const double lineTop = titleTop() + (lines.size() - (badgeBelow_ ? 0 : 1)) * metrics.lineSpacing();
    const double x = badgeBelow_ ? area.left() : area.left() + metrics.horizontalAdvance(lines.last()) + 6;
    // Centres the badge on the height of its line, whatever the font size.
    const double y = lineTop + metrics.height() / 2 - ExperimentalBadge::diameter / 2.0;
    badge_->move(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

void PaletteRow::paintEvent(QPaintEvent*) {
    const bool dark = Theme::isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovering_) {
        QColor hover = Theme::primary(dark);
        hover.setAlphaF(0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    const QColor accent = accentColor(PaletteItem::accent(item_), dark);
    // The tile is centred in the row's full height, so it stays in the middle beside a text of
    // several lines.
    const QRectF tileRect(pad, (height() - tile) / 2.0, tile, tile);
    QColor tileFill = accent;
    tileFill.setAlphaF(0.18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tileFill);
    painter.drawRoundedRect(tileRect, 8, 8);
    const double s = 16;
    drawSymbol(&painter, QString::fromStdString(item_.symbol), accent,
               QRectF(tileRect.center() - QPointF(s / 2, s / 2), QSizeF(s, s)));

    const QRectF area = textArea(width());
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF subMetrics(subtitleFont());
    const double top = titleTop();
    painter.setFont(titleFont());
    painter.setPen(standardColor(StandardColor::label, dark));
    // The experimental badge, a child widget, follows the title.
    const QStringList titleLines = shownTitle_.split(QLatin1Char('\n'));
    for (int i = 0; i < titleLines.size(); ++i)
        painter.drawText(QPointF(area.left(), top + i * titleMetrics.lineSpacing() + titleMetrics.ascent()),
                         titleLines[i]);
    painter.setFont(subtitleFont());
    painter.setPen(standardColor(StandardColor::secondary, dark));
    const QStringList lines = shownSubtitle_.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(area.left(), top + titleHeight() + 1 + i * subMetrics.lineSpacing() +
                                                  subMetrics.ascent()),
                         lines[i]);
}

void PaletteRow::enterEvent(QEnterEvent*) {
    hovering_ = true;
    update();
}

void PaletteRow::leaveEvent(QEvent*) {
    hovering_ = false;
    update();
}

// Nothing is added yet: whether this is a click or a drag is decided by the move or the release
// that follows.
void PaletteRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    pressPos_ = event->position().toPoint();
}

void PaletteRow::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
    // Smaller movements still count as a click, so a slightly unsteady hand does not start a drag.
    if ((event->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
    // Cleared before the drag begins, so that a release arriving afterwards does not add the item
    // a second time.
    pressed_ = false;
    startDrag();
}

void PaletteRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    // Letting go outside the row cancels the click.
    if (rect().contains(event->position().toPoint())) model_.addItem(item_, std::nullopt);
}

void PaletteRow::startDrag() {
    const bool dark = Theme::isDark();
    // The preview: symbol and title on a small rounded panel.
    const QString title = paletteText(item_.titleKey);
    const QFontMetrics fm(titleFont());
    // Across: margin 10, symbol 16, gap 8, title, margin 10, so a title 60 wide gives 104. The
    // title is drawn from 10 + 16 + 8 = 34 below; these numbers must change together.
    const QSize size(10 + 16 + 8 + fm.horizontalAdvance(title) + 10, 10 + std::max(16, fm.height()) + 10);
    const qreal dpr = devicePixelRatioF();
    // Allocated in device pixels; with the ratio set on the next line, the painting below works in
    // logical units and stays sharp.
    QPixmap preview(size * dpr);
    preview.setDevicePixelRatio(dpr);
    preview.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the drag.
        QPainter painter(&preview);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor material = Theme::color(ThemeColor::surface, dark);
        material.setAlphaF(0.9);
        painter.setPen(Qt::NoPen);
        painter.setBrush(material);
        painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 10, 10);
        const QColor accent = accentColor(PaletteItem::accent(item_), dark);
        drawSymbol(&painter, QString::fromStdString(item_.symbol), accent, QRectF(10, (size.height() - 16) / 2.0, 16, 16));
        painter.setFont(titleFont());
        painter.setPen(standardColor(StandardColor::label, dark));
        painter.drawText(QRectF(34, 0, size.width() - 34, size.height()), Qt::AlignVCenter | Qt::AlignLeft, title);
    }
    // Qt disposes of the drag object itself once the drag is over, so it is not deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData());
    drag->setPixmap(preview);
    drag->setHotSpot(QPoint(size.width() / 2, size.height() / 2));
    // Returns only when the drag has ended by a drop or a cancel.
    drag->exec(Qt::CopyAction);
}

PaletteView::PaletteView(GraphModel& model, QWidget* parent) : QScrollArea(parent) {
    setFixedWidth(fixedWidth);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // Made without a parent; setWidget below takes it over.
    content_ = new QWidget;
    content_->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(content_);
    // The window has its own title bar and menu bar above the palette, so
    // the column needs no room for window controls at its top.
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(14);
    auto* hint = new QLabel(paletteViewText("Ziehe Elemente auf die Arbeitsfläche. Einen Filter auf ein Kabel "
                                            "ziehen, um ihn dazwischen zu schalten."),
                            content_);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    hint->setFont(pixelFont(10));
    column->addWidget(hint);
    for (auto group : {PaletteItem::Group::inputs, PaletteItem::Group::outputs, PaletteItem::Group::filters,
                       PaletteItem::Group::sections}) {
        auto* block = new QVBoxLayout;
        block->setSpacing(4);
        auto* header = new QLabel(groupTitle(group), content_);
        header->setObjectName(QStringLiteral("groupHeader"));
        header->setFont(pixelFont(12, QFont::DemiBold));
        block->addWidget(header);
        // Rows keep the order of PaletteItem::all() within their group.
        for (const PaletteItem& item : PaletteItem::all())
            if (item.group == group) block->addWidget(new PaletteRow(model, item, content_));
        column->addLayout(block);
    }
    // The content is stretched to the viewport's height; this takes up the spare room so the rows
    // stay together at the top.
    column->addStretch(1);
    setWidget(content_);
    viewport()->setAutoFillBackground(false);
    refreshLook();
}

QList<PaletteRow*> PaletteView::rows() const { return content_->findChildren<PaletteRow*>(); }

void PaletteView::refreshLook() {
    const bool dark = Theme::isDark();
    const QString secondary = standardColor(StandardColor::secondary, dark).name(QColor::HexArgb);
    // Reaches the hint and the group headers. The rows paint their own text with colours read at
    // that moment, so a repaint at the end is enough for them.
    for (QLabel* label : content_->findChildren<QLabel*>())
        label->setStyleSheet(QStringLiteral("color: %1;").arg(secondary));
    QPalette surface = content_->palette();
    surface.setColor(QPalette::Window, Theme::color(ThemeColor::surface, dark));
    content_->setPalette(surface);
    viewport()->update();
    for (PaletteRow* row : rows()) row->update();
}

void PaletteView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Theme::color(ThemeColor::surface, Theme::isDark()));
    // Ended before the base class runs, since a widget can have only one active painter at a time.
    painter.end();
    QScrollArea::paintEvent(event);
}

}  // namespace velorin
