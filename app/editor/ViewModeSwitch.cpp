/*
 * Two checkable segments, painted by hand on a rounded track, show and change the model's view
 * mode. After each click, refresh() sets both check marks from the model alone, so the buttons
 * hold no selection of their own. The model's viewModeChanged signal leads to the same refresh(),
 * which covers changes made elsewhere. The model is held by reference and must outlive the switch.
 */
#include "app/editor/ViewModeSwitch.hpp"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/model/GraphModel.hpp"
#include "app/editor/logic/TextScale.hpp"

namespace velorin {

namespace {
QString switchText(const char* source) { return QCoreApplication::translate("ViewModeSwitch", source); }
QFont segmentFont(bool selected) {
    return scaledPixelFont(12, selected ? QFont::DemiBold : QFont::Normal);
}
}  // namespace

ViewModeSegment::ViewModeSegment(const QString& title, ViewMode mode, QWidget* parent)
    : QAbstractButton(parent), mode_(mode) {
    setText(title);
    setCheckable(true);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
}

QSize ViewModeSegment::sizeHint() const {
    // Measures with the selected, heavier font in either state, so the segment doesn't change its
    // size when the selection moves. A 60-point title gives max(100, 88) = 100, a 90-point one
    // 118.
    const QFontMetrics fm(segmentFont(true));
    return QSize(std::max(100, fm.horizontalAdvance(text()) + 28), fm.height() + 6);
}

void ViewModeSegment::paintEvent(QPaintEvent*) {
    const bool dark = Theme::isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(standardColor(StandardColor::accent, dark));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    painter.setFont(segmentFont(isChecked()));
    painter.setPen(isChecked() ? QColor(Qt::white) : standardColor(StandardColor::label, dark));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

ViewModeSwitch::ViewModeSwitch(GraphModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAccessibleName(switchText("Ansicht"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    wiring_ = new ViewModeSegment(switchText("Verkabelung"), ViewMode::wiring, this);
    mixer_ = new ViewModeSegment(switchText("Mischpult"), ViewMode::mixer, this);
    row->addWidget(wiring_);
    row->addWidget(mixer_);
    for (ViewModeSegment* segment : {wiring_, mixer_}) {
        connect(segment, &QAbstractButton::clicked, this, [this, segment] {
            model_.setViewMode(segment->mode());
            refresh();  // a click on the selected segment leaves it selected
        });
    }
    connect(&model_, &GraphModel::viewModeChanged, this, &ViewModeSwitch::refresh);
    // The segments start unchecked, so the first marks have to be fetched here.
    refresh();
}

// Any mode other than wiring yields the mixer segment.
ViewModeSegment* ViewModeSwitch::segment(ViewMode mode) const { return mode == ViewMode::wiring ? wiring_ : mixer_; }

void ViewModeSwitch::refresh() {
    // setChecked() emits toggled but never clicked, so setting the marks here can't run the click
    // handler again.
    wiring_->setChecked(model_.viewMode() == ViewMode::wiring);
    mixer_->setChecked(model_.viewMode() == ViewMode::mixer);
    update();
}

void ViewModeSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ThemeColor::well, Theme::isDark()));
    painter.drawRoundedRect(QRectF(rect()), 9, 9);
}

}  // namespace velorin
