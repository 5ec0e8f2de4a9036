/*
 * Builds the mixing desk as one column: header, banner slot, hairline, a stack of three pages and
 * the cable panel. The pages (a text for the empty state, channel strips, compact rows) are built
 * once in the constructor and afterwards only refilled. Signals of the model lead to refresh(),
 * which reads the cards, sums them up in a Shape and compares it with the last one. An equal Shape
 * only hands new card data to the widgets; a different one goes to relayout(), which sorts the
 * widgets into new maps by card id, so that a card that stays in the same form keeps its widget.
 */
#include "app/mixer/widgets/MixerView.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/mixer/widgets/CableVolumePanel.hpp"
#include "app/mixer/widgets/ChannelRow.hpp"
#include "app/mixer/widgets/ChannelStrip.hpp"
#include "app/mixer/widgets/MixerHeader.hpp"
#include "app/mixer/widgets/MixerPaint.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

namespace {

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    title->setFont(mixerpaint::font(12, QFont::DemiBold));
    QPalette p = title->palette();
    p.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, Theme::isDark()));
    title->setPalette(p);
    return title;
}

// The view paints the canvas colour itself, so the viewport must not fill its own area or it would
// cover that. The content widget is a separate case: setWidget() turns its fill on, and the page
// builders turn it off again afterwards.
QScrollArea* transparentScroll(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

QWidget* transparent(QWidget* w) {
    w->setAutoFillBackground(false);
    return w;
}

// Takes every item out of a layout without deleting the widgets.
void takeAll(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) delete item;
}

}  // namespace

MixerView::MixerView(GraphModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new MixerHeader(model_, this);
    column->addWidget(header_);
    bannerSlot_ = new QWidget(this);
    auto* bannerLayout = new QVBoxLayout(bannerSlot_);
    // The banner's own 10 points around it, then 8 before the divider.
    bannerLayout->setContentsMargins(kBannerMargin, kBannerMargin, kBannerMargin, kBannerMargin + kBannerSpace);
    bannerSlot_->hide();
    column->addWidget(bannerSlot_);
    column->addWidget(mixerpaint::hairline(this));

    // The build functions parent their pages to pages_, and refresh() at the end writes into the
    // labels and layouts they create, so this order must stay.
    pages_ = new QStackedWidget(this);
    column->addWidget(pages_, 1);
    buildEmptyPage();
    buildStripsPage();
    buildRowsPage();
    cables_ = new CableVolumePanel(model_, this);
    column->addWidget(cables_);

    // Cards, their order and the form can change with these signals; refresh() finds out by itself
    // whether anything has to be laid out again.
    for (auto signal : {&GraphModel::graphChanged, &GraphModel::positionsChanged, &GraphModel::mixerLayoutsChanged,
                        &GraphModel::activeMixerLayoutChanged})
        connect(&model_, signal, this, &MixerView::refresh);
    // No signal has come for the state the model already holds, so the first fill is called
    // directly.
    refresh();
}

void MixerView::setBanner(QWidget* banner) {
    // A banner that has been replaced must no longer open or close the slot.
    if (banner_) banner_->removeEventFilter(this);
    banner_ = banner;
    if (!banner) {
        bannerSlot_->hide();
        return;
    }
    // Moving into the slot forgets whether the banner hid itself.
    const bool hidden = banner->isHidden();
    static_cast<QVBoxLayout*>(bannerSlot_->layout())->addWidget(banner, 0, Qt::AlignHCenter);
    banner->setVisible(!hidden);
    // Installed after setVisible(), so that call does not pass through eventFilter(); the slot is
    // set directly below instead.
    banner->installEventFilter(this);
    bannerSlot_->setVisible(!hidden);
}

bool MixerView::eventFilter(QObject* watched, QEvent* event) {
    // These two events follow the banner's own show and hide calls, not those of its ancestors.
    // isHidden() is asked for the same reason: inside a hidden slot the banner is never
    // isVisible(), so the slot could not open again by that test. Hiding the slot also removes its
    // margins from the column.
    if (watched == banner_ && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        bannerSlot_->setVisible(!banner_->isHidden());
    return QWidget::eventFilter(watched, event);
}

void MixerView::buildEmptyPage() {
    emptyPage_ = transparent(new QWidget(pages_));
    auto* column = new QVBoxLayout(emptyPage_);
    column->setSpacing(8);
    column->addStretch(1);
    auto* symbol = new QLabel(emptyPage_);
    const int side = int(mixerpaint::kLargeTitle);
    symbol->setPixmap(QPixmap::fromImage(Icons::image(QStringLiteral("slider.vertical.3"),
                                                      standardColor(StandardColor::tertiary, Theme::isDark()), side)));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    // The wrapped text is centred by a row of its own: a layout that
    // aligned the label itself would give it one line's height.
    auto* textRow = new QHBoxLayout();
    emptyText_ = new QLabel(emptyPage_);
    emptyText_->setWordWrap(true);
    emptyText_->setAlignment(Qt::AlignHCenter);
    emptyText_->setMaximumWidth(360);
    emptyText_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QPalette p = emptyText_->palette();
    p.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, Theme::isDark()));
    emptyText_->setPalette(p);
    // The label has the only stretch factor in this row, so it grows first, up to its 360 points,
    // and the two stretches share what is left. In a row 600 wide that is about 120 on each side.
    textRow->addStretch(0);
    textRow->addWidget(emptyText_, 1);
    textRow->addStretch(0);
    column->addLayout(textRow);
    column->addStretch(1);
    pages_->addWidget(emptyPage_);
}

void MixerView::buildStripsPage() {
    stripsPage_ = transparentScroll(pages_);
    stripsPage_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = transparent(new QWidget());
    auto* row = new QHBoxLayout(content);
    // 22 around the row, less the room each strip keeps for its shadow.
    const int m = int(22 - ChannelStrip::kShadowMargin);
    row->setContentsMargins(m, m, m, m);
    row->setSpacing(18 - 2 * int(ChannelStrip::kShadowMargin));
    // Builds one side and stores its title and strip layout in the members passed by reference;
    // relayout() fills that layout later. The stretch at the end takes the spare height, so title
    // and strips stay at the top.
    const auto section = [&](QLabel*& title, QHBoxLayout*& strips, const QString& text) {
        auto* column = new QVBoxLayout();
        column->setSpacing(10 - int(ChannelStrip::kShadowMargin));
        title = sectionTitle(text, content);
        // The strips start with an empty margin for their shadow, so the title is moved in by the
        // same amount to line up with their plates.
        title->setContentsMargins(int(ChannelStrip::kShadowMargin), int(ChannelStrip::kShadowMargin), 0, 0);
        column->addWidget(title);
        strips = new QHBoxLayout();
        // Two neighbouring strips each bring a shadow margin into the gap, so both are taken off.
        // With a margin of 4, for example, the spacing is 4 and the plates stand 4 + 4 + 4 = 12
        // apart.
        strips->setSpacing(12 - 2 * int(ChannelStrip::kShadowMargin));
        strips->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        column->addLayout(strips);
        column->addStretch(1);
        row->addLayout(column);
    };
    section(inputsTitle_, inputStrips_, tr("Eingänge"));
    auto* separatorColumn = new QVBoxLayout();
    separatorColumn->setContentsMargins(0, 28, 0, 28);
    separator_ = new QWidget(content);
    separator_->setFixedWidth(1);
    separator_->setAutoFillBackground(true);
    QPalette line = separator_->palette();
    line.setColor(QPalette::Window, mixerpaint::withAlpha(Theme::primary(Theme::isDark()), 0.12));
    separator_->setPalette(line);
    separatorColumn->addWidget(separator_);
    row->addLayout(separatorColumn);
    section(outputsTitle_, outputStrips_, tr("Ausgänge"));
    row->addStretch(1);
    stripsPage_->setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turned it on
    pages_->addWidget(stripsPage_);
}

void MixerView::buildRowsPage() {
    rowsPage_ = transparentScroll(pages_);
    rowsPage_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = transparent(new QWidget());
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(22, 22, 22, 22);
    auto* columnHost = transparent(new QWidget(content));
    // The column takes the width first but stops at 760, and the stretch after it receives the
    // rest, which keeps the rows at the left. In a viewport 1000 wide the margins leave 956, of
    // which the column uses 760.
    columnHost->setMaximumWidth(760);
    rowsColumn_ = new QVBoxLayout(columnHost);
    rowsColumn_->setContentsMargins(0, 0, 0, 0);
    rowsColumn_->setSpacing(14);
    outer->addWidget(columnHost, 1, Qt::AlignTop);
    outer->addStretch(0);
    // Returns the host rather than its layout, because relayout() shows or hides a whole side
    // through it. The title must be the first item added: relayout() clears everything after item
    // 0.
    const auto section = [&](const QString& text) {
        auto* host = transparent(new QWidget(columnHost));
        auto* column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(sectionTitle(text, host));
        rowsColumn_->addWidget(host);
        return host;
    };
    rowsInputs_ = section(tr("Eingänge"));
    rowsOutputs_ = section(tr("Ausgänge"));
    rowsColumn_->addStretch(1);
    rowsPage_->setWidget(content);
    content->setAutoFillBackground(false);
    pages_->addWidget(rowsPage_);
}

QString MixerView::emptyText() const { return emptyText_->text(); }

void MixerView::refresh() {
    const auto inputs = model_.mixerNodes(true, std::nullopt, true);
    const auto outputs = model_.mixerNodes(false, std::nullopt, true);
    const auto layout = model_.activeLayout();
    Shape shape;
    for (const auto& n : inputs) shape.inputs.push_back(n.id);
    for (const auto& n : outputs) shape.outputs.push_back(n.id);
    // No cards on either side gives the empty page whatever the layout says. Otherwise a compact
    // layout gives rows, and a missing or non-compact one gives strips.
    shape.content = inputs.empty() && outputs.empty() ? Content::empty
                    : layout && layout->compact       ? Content::rows
                                                      : Content::strips;
    // A default Shape equals that of a mixer without cards, so the comparison alone would skip the
    // very first pass and leave the empty page without its text. shaped_ forces that pass. The id
    // lists are compared in order, so a mere reordering also leads to relayout().
    if (!shaped_ || !(shape == shape_)) {
        relayout(shape, inputs, outputs);
        return;
    }
    // Same cards in the same form: hand each widget its card's new copy.
    for (const auto* side : {&inputs, &outputs})
        for (const auto& card : *side) {
            // relayout() leaves the map of the form that is not shown empty, so at most one of the
            // two lookups finds a widget.
            if (auto it = stripByCard_.find(card.id); it != stripByCard_.end()) it->second->setCard(card);
            if (auto it = rowByCard_.find(card.id); it != rowByCard_.end()) it->second->setCard(card);
        }
}

// Empties the layouts and refills those of the new form in card order. A widget found in the old
// map moves to the new one, and what remains in the old maps at the end is deleted. If strips 1,
// 2, 3 become 3, 1, 4, then 3 and 1 move over, 4 is created and 2 is left behind. After a change
// of form nothing moves over, so the widgets of the old form all go.
void MixerView::relayout(const Shape& shape, const std::vector<ostrel::AudioNode>& inputs,
                         const std::vector<ostrel::AudioNode>& outputs) {
    shape_ = shape;
    shaped_ = true;
    content_ = shape.content;
    // Only the layout items go. The strips remain visible children of the page, so one that is
    // being dragged keeps the mouse.
    takeAll(inputStrips_);
    takeAll(outputStrips_);
    for (QWidget* host : {rowsInputs_, rowsOutputs_}) {
        // Item 0 is the section title, which stays.
        auto* column = static_cast<QVBoxLayout*>(host->layout());
        while (column->count() > 1) delete column->takeAt(1);
    }
    std::map<ostrel::NodeID, ChannelStrip*> strips;
    std::map<ostrel::NodeID, ChannelRow*> rows;
    if (content_ == Content::strips) {
        // Strips of both sides share this parent, so a card that changes sides only needs a place
        // in the other layout.
        QWidget* host = stripsPage_->widget();
        for (const auto& [cards, layout] : {std::pair{&inputs, inputStrips_}, std::pair{&outputs, outputStrips_}})
            for (const auto& card : *cards) {
                ChannelStrip* strip = nullptr;
                if (auto it = stripByCard_.find(card.id); it != stripByCard_.end()) {
                    strip = it->second;
                    // Taking the entry out marks the strip as still used; whatever is left in the
                    // map is deleted further down.
                    stripByCard_.erase(it);
                    strip->setCard(card);
                } else {
                    strip = new ChannelStrip(model_, card, host);
                }
                layout->addWidget(strip, 0, Qt::AlignTop);
                strips.emplace(card.id, strip);
            }
        separator_->setVisible(!inputs.empty() && !outputs.empty());
    } else if (content_ == Content::rows) {
        for (const auto& [cards, host] : {std::pair{&inputs, rowsInputs_}, std::pair{&outputs, rowsOutputs_}}) {
            // Hides the section title together with an empty side.
            host->setVisible(!cards->empty());
            for (const auto& card : *cards) {
                ChannelRow* row = nullptr;
                if (auto it = rowByCard_.find(card.id); it != rowByCard_.end()) {
                    row = it->second;
                    rowByCard_.erase(it);
                    // Each side of the rows has its own host, so a row whose card changed sides
                    // needs a new parent as well.
                    row->setParent(host);
                    row->setCard(card);
                } else {
                    row = new ChannelRow(model_, card, host);
                }
                host->layout()->addWidget(row);
                // A change of parent hides a widget, and a new child of a visible parent starts
                // hidden, so the row is shown explicitly.
                row->show();
                rows.emplace(card.id, row);
            }
        }
    } else {
        // Asks again with false as the last argument. If that finds cards, the text points to the
        // choice of faders; if not, it points to the wiring view, where cards are added.
        const bool anyCards = !model_.mixerNodes(true, std::nullopt, false).empty() ||
                              !model_.mixerNodes(false, std::nullopt, false).empty();
        emptyText_->setText(anyCards ? tr("Keine Fader in dieser Ansicht. Wähle über „Fader auswählen“, welche du "
                                          "sehen möchtest.")
                                     : tr("Noch nichts da. Wechsle zur Verkabelung und ziehe Ein- und Ausgänge auf "
                                          "die Arbeitsfläche."));
    }
    // The change that led here may have started in one of these widgets, whose handler is then
    // still running, so deletion waits for the event loop.
    for (auto& [id, strip] : stripByCard_) strip->deleteLater();
    for (auto& [id, row] : rowByCard_) row->deleteLater();
    stripByCard_ = std::move(strips);
    rowByCard_ = std::move(rows);
    pages_->setCurrentWidget(content_ == Content::strips ? static_cast<QWidget*>(stripsPage_)
                             : content_ == Content::rows ? static_cast<QWidget*>(rowsPage_)
                                                         : emptyPage_);
}

// Reads the layouts, not the map, because the map is sorted by card id and the layouts hold the
// order on screen. While another form is shown the layouts are empty, and so is the result.
std::vector<ChannelStrip*> MixerView::strips() const {
    std::vector<ChannelStrip*> out;
    for (QHBoxLayout* layout : {inputStrips_, outputStrips_})
        for (int i = 0; i < layout->count(); ++i)
            if (auto* s = qobject_cast<ChannelStrip*>(layout->itemAt(i)->widget())) out.push_back(s);
    return out;
}

// The cast also drops the section title, which is the first item of each host.
std::vector<ChannelRow*> MixerView::rows() const {
    std::vector<ChannelRow*> out;
    for (QWidget* host : {rowsInputs_, rowsOutputs_})
        for (int i = 0; i < host->layout()->count(); ++i)
            if (auto* r = qobject_cast<ChannelRow*>(host->layout()->itemAt(i)->widget())) out.push_back(r);
    return out;
}

// Null when the card is not shown or the mixer is not showing strips.
ChannelStrip* MixerView::strip(const ostrel::NodeID& card) const {
    const auto it = stripByCard_.find(card);
    return it == stripByCard_.end() ? nullptr : it->second;
}

ChannelRow* MixerView::row(const ostrel::NodeID& card) const {
    const auto it = rowByCard_.find(card);
    return it == rowByCard_.end() ? nullptr : it->second;
}

QWidget& MixerView::inputsTitle() const { return *inputsTitle_; }
QWidget& MixerView::outputsTitle() const { return *outputsTitle_; }
// The separator's flag is set only while strips are laid out and stays as it was in other forms,
// so the form is checked first. isHidden() answers correctly even while the view itself is off
// screen.
bool MixerView::showsSeparator() const { return content_ == Content::strips && !separator_->isHidden(); }

void MixerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(ThemeColor::canvas));
}

// Receives presses that the child widgets leave unhandled. Every button is accepted, so none
// travels on to the parent, but only the left one clears the selected card, section and cable.
void MixerView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        model_.setSelection(std::nullopt);
        model_.setSelectedSection(std::nullopt);
        model_.setSelectedCable(std::nullopt);
    }
    event->accept();
}

}  // namespace velorin
