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

QStringList EngineStatusOverlay::rowTexts() const {
    QStringList texts;
    for (const Row& row : rows_)
        if (!row.box->isHidden()) texts << row.label->text() + QLatin1Char(' ') + row.value->text();
    return texts;
}

void EngineStatusOverlay::refresh() {
    shown_.reset();
    whenShown_->request();
}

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
    shown_ = Shown{model_.engineReport(),
                   statusFigures(model_.engineRunning(), model_.audioLoad(), model_.bufferedMs()), dark,
                   devicePixelRatioF()};
    const QColor label = Theme::primary(dark);
    report_->setText(model_.engineReport());
    report_->setStyleSheet(colorSheet(label));
    const auto rows = statusRows(model_.engineRunning(), model_.audioLoad(), model_.bufferedMs());
    for (std::size_t i = 0; i < 2; ++i) {
        Row& row = rows_[i];
        if (i >= rows.size()) {
            row.box->hide();
            continue;
        }
        const StatusRow& data = rows[i];
        const QColor tone = statusToneColor(data.tone, dark);
        row.icon->setPixmap(QPixmap::fromImage(Icons::image(data.symbol, tone, 12 * devicePixelRatio())));
        row.label->setText(data.label);
        row.value->setText(data.value);
        row.label->setStyleSheet(colorSheet(tone));
        row.value->setStyleSheet(colorSheet(tone));
        row.box->setToolTip(plainToolTip(data.toolTip));
        row.box->show();
    }
    adjustSize();
    update();
}

void EngineStatusOverlay::paintEvent(QPaintEvent*) {
    ++paints_;
    const bool dark = Theme::isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::color(ThemeColor::surface, dark);
    fill.setAlphaF(StatusOverlayMetrics::backgroundOpacity);
    const double w = StatusOverlayMetrics::borderWidth;
    const QRectF r = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
    painter.setBrush(fill);
    painter.setPen(QPen(Theme::color(ThemeColor::hairline, dark), w));
    painter.drawRoundedRect(r, StatusOverlayMetrics::cornerRadius, StatusOverlayMetrics::cornerRadius);
}

}  // namespace velorin
