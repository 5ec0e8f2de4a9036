/*
 * Shows the engine's report text and up to two figure rows, and redoes only the parts that
 * changed. Signals from the model go to the WhenShown helper, which calls follow; follow compares
 * a fresh snapshot of report, figures, appearance and pixel ratio with the last one and calls
 * rebuild when they differ. Both rows are created once and then hidden or shown, never deleted.
 * The constructor calls rebuild directly, so the panel has content before the first signal.
 */
#include "app/editor/EngineStatusOverlay.hpp"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/PlainText.hpp"
#include "app/editor/logic/StatusRows.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/gui/WhenShown.hpp"
#include "app/editor/logic/TextScale.hpp"

namespace velorin {

namespace {

QFont panelFont() { return scaledPixelFont(StatusOverlayMetrics::fontPt); }

// Written with alpha (#AARRGGBB), so a translucent theme colour stays translucent in the style
// sheet.
QString colorSheet(const QColor& color) { return QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)); }

}  // namespace

EngineStatusOverlay::EngineStatusOverlay(GraphModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    const int pad = static_cast<int>(StatusOverlayMetrics::padding);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(static_cast<int>(StatusOverlayMetrics::rowSpacing));
    report_ = new QLabel(this);
    report_->setTextFormat(Qt::PlainText);
    report_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    report_->setFont(panelFont());
    column->addWidget(report_);
    for (Row& row : rows_) {
        row = makeRow();
        column->addWidget(row.box);
    }
    // Must exist before the connections below, which use it as their receiver.
    whenShown_ = new WhenShown(this, [this] { follow(); });
    for (auto changed : {&GraphModel::engineReportChanged, &GraphModel::engineRunningChanged,
                         &GraphModel::audioLoadChanged, &GraphModel::bufferedMsChanged})
        connect(&model_, changed, whenShown_, &WhenShown::request);
    rebuild();
}

EngineStatusOverlay::Row EngineStatusOverlay::makeRow() {
    Row row;
    row.box = new QWidget(this);
    auto* line = new QHBoxLayout(row.box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(static_cast<int>(StatusOverlayMetrics::itemSpacing));
    row.icon = new QLabel(row.box);
    row.label = new QLabel(row.box);
    row.value = new QLabel(row.box);
    row.label->setFont(panelFont());
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(scaledPixels(StatusOverlayMetrics::fontPt));
    row.value->setFont(mono);
    line->addWidget(row.icon);
    line->addWidget(row.label);
    line->addWidget(row.value);
    line->addStretch(1);
    return row;
}

// Asks isHidden, which reports the row's own hide() call, and not isVisible, which would be false
// for both rows while the panel itself is not on screen.
QStringList EngineStatusOverlay::rowTexts() const {
    QStringList texts;
    for (const Row& row : rows_)
        if (!row.box->isHidden()) texts << row.label->text() + QLatin1Char(' ') + row.value->text();
    return texts;
}

// Forgetting the snapshot makes the next follow fail its comparison and rebuild treat each part as
// changed. The work itself still waits for the helper.
void EngineStatusOverlay::refresh() {
    shown_.reset();
    whenShown_->request();
}

// The snapshot is built from the same sources, in the same order, as in rebuild. A value added to
// one must be added to the other, or changes would be missed or rebuilds repeated.
void EngineStatusOverlay::follow() {
    const Shown now{model_.engineReport(),
                    statusFigures(model_.engineRunning(), model_.audioLoad(), model_.bufferedMs()), Theme::isDark(),
                    devicePixelRatioF()};
    if (shown_ && *shown_ == now) return;
    rebuild();
}

void EngineStatusOverlay::rebuild() {
    ++rebuilds_;
    const bool dark = Theme::isDark();
    // The old snapshot is kept aside for the comparisons below, while shown_ already takes the new
    // one.
    const std::optional<Shown> before = std::move(shown_);
    shown_ = Shown{model_.engineReport(),
                   statusFigures(model_.engineRunning(), model_.audioLoad(), model_.bufferedMs()), dark,
                   devicePixelRatioF()};
    // Only the parts that changed: a new figure in the same colour is one
    // text, the style sheets and symbols stay.
    const bool look = !before || before->dark != dark || before->ratio != shown_->ratio;
    if (look) report_->setStyleSheet(colorSheet(Theme::primary(dark)));
    if (!before || before->report != shown_->report) report_->setText(shown_->report);
    const auto rows = statusRows(model_.engineRunning(), model_.audioLoad(), model_.bufferedMs());
    for (std::size_t i = 0; i < 2; ++i) {
        Row& row = rows_[i];
        // Fewer rows than two come back when there is less to show; the spare boxes are hidden and
        // keep their old texts and colours.
        if (i >= rows.size()) {
            row.box->hide();
            continue;
        }
        const StatusRow& shownRow = rows[i];
        // Reads `before` without a check, so it may run only when there is an earlier snapshot.
        // The condition below ensures that: without one `look` is true and the lambda is not
        // called. If the engine was not running before, the old tones say nothing about what the
        // labels carry, so that counts as a change. Row 0 compares the load's tone, row 1 the
        // buffer's.
        const auto toneChanged = [&] {
            return !before->figures.running ||
                   (i == 0 ? before->figures.loadTone : before->figures.bufferTone) != shownRow.tone;
        };
        if (look || toneChanged()) {
            const QColor tone = statusToneColor(shownRow.tone, dark);
            row.icon->setPixmap(QPixmap::fromImage(Icons::image(shownRow.symbol, tone, 12 * devicePixelRatio())));
            row.label->setStyleSheet(colorSheet(tone));
            row.value->setStyleSheet(colorSheet(tone));
        }
        // With the load going from 79 to 80 in the same tone, this row gets one setText and no new
        // style sheet or symbol.
        if (row.label->text() != shownRow.label) row.label->setText(shownRow.label);
        if (row.value->text() != shownRow.value) row.value->setText(shownRow.value);
        if (look) row.box->setToolTip(plainToolTip(shownRow.toolTip));
        row.box->show();
    }
    // Texts and row count may have changed, so the panel shrinks or grows to its content.
    adjustSize();
}

void EngineStatusOverlay::paintEvent(QPaintEvent*) {
    ++paints_;
    const bool dark = Theme::isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::color(ThemeColor::surface, dark);
    fill.setAlphaF(StatusOverlayMetrics::backgroundOpacity);
    const double w = StatusOverlayMetrics::borderWidth;
    // A pen is centred on its path. Moving the rectangle in by half the border, for example 0.5
    // for a width of 1, keeps the whole stroke inside the widget instead of clipping its outer
    // half.
    const QRectF r = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
    painter.setBrush(fill);
    painter.setPen(QPen(Theme::color(ThemeColor::hairline, dark), w));
    painter.drawRoundedRect(r, StatusOverlayMetrics::cornerRadius, StatusOverlayMetrics::cornerRadius);
}

}  // namespace velorin
