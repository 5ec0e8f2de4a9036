/*
 * Builds the cable list from the graph and keeps its widgets in step with it. One function turns
 * the graph into a sorted list of items with header marks; the panel compares that list with the
 * one it last laid out and either refreshes the rows in place or lays them out again. Rows hold a
 * copy of their cable as a key and look up the stored cable whenever they need its gain, mute or
 * colour. User changes go to the model, and its change signal brings them back to the panel.
 */
#include "app/mixer/widgets/CableVolumePanel.hpp"

#include <algorithm>

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/mixer/GainText.hpp"
#include "app/mixer/widgets/Faders.hpp"
#include "app/mixer/widgets/MixerPaint.hpp"
#include "app/mixer/widgets/MuteButton.hpp"
#include "app/model/AppSettings.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

// Filters, sorts, then marks headers. A header is set where the target differs from the previous
// cable's, so targets A, A, B give true, false, true. This relies on the sort placing cables of
// one target side by side; otherwise a target would get a second header.
std::vector<CablePanelItem> cablePanelItems(const GraphModel& model) {
    std::vector<ostrel::Connection> cables;
    for (const auto& cable : model.graph().connections)
        if (model.isEndpointCable(cable)) cables.push_back(cable);
    // Equal names keep the graph's (identity) order.
    std::stable_sort(cables.begin(), cables.end(),
                     [&](const ostrel::Connection& a, const ostrel::Connection& b) { return model.cableSortsBefore(a, b); });
    std::vector<CablePanelItem> items;
    items.reserve(cables.size());
    for (std::size_t i = 0; i < cables.size(); ++i)
        items.push_back({cables[i], i == 0 || cables[i].to != cables[i - 1].to});
    return items;
}

// ---- row

namespace {
constexpr double kDot = 10;
constexpr double kRowSpacing = 10;
constexpr double kNameWidth = 170;
constexpr double kGainWidth = 80;
}  // namespace

// The fader and mute callbacks capture the model pointer and a copy of the cable, so they name the
// cable by value and don't depend on where the graph stores it. The fader's getter goes through
// `current()` and so reads the stored gain. `refresh()` comes last because it uses both child
// widgets.
CableRow::CableRow(GraphModel& model, const ostrel::Connection& cable, QWidget* parent)
    : QWidget(parent), model_(model), cable_(cable) {
    setFixedHeight(22);
    fader_ = new HorizontalFader(18, this);
    fader_->setTint(Theme::color(ThemeColor::output));
    mute_ = new MuteButton(MuteButton::Style::cable, this);
    GraphModel* m = &model_;
    const ostrel::Connection identity = cable;
    fader_->bind([this] { return current().gainDB; }, [m, identity](double dB) { m->setCableGain(identity, dB); });
    connect(mute_, &QAbstractButton::clicked, this, [m, identity] { m->toggleCableMute(identity); });
    refresh();
}

ostrel::Connection CableRow::current() const { return model_.graph().findConnection(cable_).value_or(cable_); }

QString CableRow::sourceName() const { return model_.nodeName(cable_.from); }

QColor CableRow::dotColor() const {
    const bool dark = Theme::isDark();
    const auto index = current().colorIndex;
    static constexpr StandardColor colours[] = {StandardColor::blue,   StandardColor::purple, StandardColor::teal,
                                                StandardColor::pink,   StandardColor::orange, StandardColor::mint,
                                                StandardColor::red,    StandardColor::yellow, StandardColor::gray};
    // The upper bound 8 must match the nine entries above: 0 is blue, 8 is gray. No index, a
    // negative one or 9 and up falls back to the accent colour.
    if (index && *index >= 0 && *index <= 8) return standardColor(colours[*index], dark);
    return standardColor(StandardColor::accent, dark);
}

void CableRow::refresh() {
    const ostrel::Connection now = current();
    fader_->setTint(Theme::color(ThemeColor::output));
    fader_->refresh();
    mute_->setMuted(now.muted);
    update();
}

// The fader takes what is left between the painted name column, which ends at 10 + 10 + 170 + 10 =
// 200, and the painted gain column. Its width is held at 1 or more for a row too narrow for all
// columns. The column sums here must agree with those in `paintEvent`.
void CableRow::resizeEvent(QResizeEvent*) {
    const double left = kDot + kRowSpacing + kNameWidth + kRowSpacing;
    const double right = width() - mute_->width() - kRowSpacing - kGainWidth - kRowSpacing;
    fader_->setGeometry(int(left), 0, int(std::max(1.0, right - left)), 22);
    mute_->move(width() - mute_->width(), (height() - mute_->height()) / 2);
}

void CableRow::paintEvent(QPaintEvent*) {
    const bool dark = Theme::isDark();
    // One lookup supplies both the gain and the mute state for this paint.
    const ostrel::Connection now = current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor());
    painter.drawEllipse(QRectF(0, (height() - kDot) / 2, kDot, kDot));
    const QColor primary = Theme::primary(dark);
    painter.setPen(primary);
    painter.setFont(mixerpaint::font(mixerpaint::kCallout));
    painter.drawText(QRectF(kDot + kRowSpacing, 0, kNameWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(sourceName(), Qt::ElideRight, int(kNameWidth)));
    painter.setFont(mixerpaint::monoFont(mixerpaint::kCallout));
    painter.setPen(now.muted ? mixerpaint::withAlpha(primary, 0.55) : primary);
    // Same left edge that `resizeEvent` reserves to the right of the fader, so the text never runs
    // under it.
    const double gainLeft = width() - mute_->width() - kRowSpacing - kGainWidth;
    painter.drawText(QRectF(gainLeft, 0, kGainWidth, height()), Qt::AlignRight | Qt::AlignVCenter,
                     formatDB(now.gainDB));
}

// ---- panel

CableVolumePanel::CableVolumePanel(GraphModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(mixerpaint::hairline(this));

    auto* body = new QVBoxLayout();
    body->setContentsMargins(22, 8, 22, 8);
    body->setSpacing(6);
    disclosure_ = new QToolButton(this);
    disclosure_->setText(tr("Kabel-Lautstärken"));
    disclosure_->setCheckable(true);
    disclosure_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    disclosure_->setAutoRaise(true);
    disclosure_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    disclosure_->setFont(mixerpaint::font(mixerpaint::kCallout, QFont::DemiBold));
    body->addWidget(disclosure_, 0, Qt::AlignLeft);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setMaximumHeight(kMaxListHeight);
    // Created without a parent; `setWidget` hands ownership to the scroll area.
    list_ = new QWidget();
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 6, 0, 6);
    listLayout_->setSpacing(4);
    scroll_->setWidget(list_);
    body->addWidget(scroll_);
    column->addLayout(body);

    const bool open = model_.settings().flag(AppSettings::Flag::cableVolumePanelOpen);
    disclosure_->setChecked(open);
    // `clicked` comes from the user's press and not from `setChecked`, so `setOpen` can set the
    // button's state without calling itself again.
    connect(disclosure_, &QToolButton::clicked, this, [this](bool on) { setOpen(on); });
    connect(&model_, &GraphModel::graphChanged, this, &CableVolumePanel::refresh);
    // The list is filled before the open state is applied, and `setOpen` then gets the value just
    // read from the settings, so starting up writes nothing back.
    rebuild();
    setOpen(open);
}

bool CableVolumePanel::isOpen() const { return disclosure_->isChecked(); }

// Button state, arrow and list visibility change together here, for clicks and for callers alike.
void CableVolumePanel::setOpen(bool open) {
    disclosure_->setChecked(open);
    disclosure_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    scroll_->setVisible(open);
    // Written only when it changes, so an absent key stays absent until the user toggles.
    if (model_.settings().flag(AppSettings::Flag::cableVolumePanelOpen) != open)
        model_.settings().setFlag(AppSettings::Flag::cableVolumePanelOpen, open);
}

// Comparing the new items with the laid-out ones decides the path. Keeping the rows matters while
// the user drags a fader, since each gain change may come back through this slot.
void CableVolumePanel::refresh() {
    if (cablePanelItems(model_) != items_) {
        rebuild();
        return;
    }
    for (auto& [cable, row] : rows_) row->refresh();
    // A rename that keeps the order leaves the items as they were.
    const std::vector<QLabel*> labels = headers();
    std::size_t next = 0;
    for (const auto& item : items_)
        if (item.header && next < labels.size()) labels[next++]->setText(model_.nodeName(item.cable.to));
}

// Empties the layout, then refills it in item order. Headers are made anew, while a row whose
// cable is still listed is taken out of `rows_` and reused with its fader. Whatever remains in
// `rows_` afterwards belongs to cables that are gone. With no items the whole panel hides.
void CableVolumePanel::rebuild() {
    items_ = cablePanelItems(model_);
    setVisible(!items_.empty());
    while (QLayoutItem* item = listLayout_->takeAt(0)) delete item;  // the widgets stay
    for (QWidget* w : order_)
        if (qobject_cast<QLabel*>(w)) w->deleteLater();
    order_.clear();
    std::map<ostrel::Connection, CableRow*> kept;
    const bool dark = Theme::isDark();
    for (const auto& item : items_) {
        if (item.header) {
            auto* label = new QLabel(model_.nodeName(item.cable.to), list_);
            // Card names are shown literally, even when they look like rich text.
            label->setTextFormat(Qt::PlainText);
            label->setFont(mixerpaint::font(mixerpaint::kCaption, QFont::DemiBold));
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, dark));
            label->setPalette(p);
            // `order_` is empty just for the first header, so later groups get 8 points of space
            // above and the first none.
            label->setContentsMargins(0, order_.empty() ? 0 : 8, 0, 0);
            listLayout_->addWidget(label);
            order_.push_back(label);
        }
        CableRow* row = nullptr;
        if (auto it = rows_.find(item.cable); it != rows_.end()) {
            row = it->second;
            // Moving the entry out of `rows_` protects the row from the clean-up loop below.
            rows_.erase(it);
            row->refresh();
        } else {
            row = new CableRow(model_, item.cable, list_);
        }
        kept.emplace(item.cable, row);
        listLayout_->addWidget(row);
        order_.push_back(row);
    }
    for (auto& [cable, row] : rows_) row->deleteLater();
    rows_ = std::move(kept);
    listLayout_->addStretch(0);
    // The list is as high as its content up to 190 points; beyond that it scrolls.
    scroll_->setFixedHeight(std::min(kMaxListHeight, list_->sizeHint().height()));
}

std::vector<CableRow*> CableVolumePanel::rows() const {
    std::vector<CableRow*> out;
    // `order_` mixes headers and rows, and the cast picks the rows; `rows_` is sorted by key and
    // would not give the shown order.
    for (QWidget* w : order_)
        if (auto* row = qobject_cast<CableRow*>(w)) out.push_back(row);
    return out;
}

std::vector<QLabel*> CableVolumePanel::headers() const {
    std::vector<QLabel*> out;
    for (QWidget* w : order_)
        if (auto* label = qobject_cast<QLabel*>(w)) out.push_back(label);
    return out;
}

}  // namespace velorin
