/*
 * Shows a rounded notice with icon, text and button while the installer reports the driver as
 * missing or outdated. The constructor ties the installer's and the model's signals to refresh(),
 * which reads both again, so the banner keeps no copy of their state. A click only raises the
 * model's confirmation flag; the question and the install itself follow from that flag elsewhere.
 */
#include "app/editor/DriverBanner.hpp"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/model/GraphModel.hpp"
#include "app/editor/logic/TextScale.hpp"

namespace velorin {

namespace {

// Looks the text up under the context "DriverBanner"; without a translation the German source text
// is shown as it stands.
QString bannerText(const char* source) { return QCoreApplication::translate("DriverBanner", source); }

constexpr int padH = 14;
constexpr int padV = 8;
constexpr int spacing = 10;

}  // namespace

DriverBanner::DriverBanner(GraphModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padH, padV, padH, padV);
    row->setSpacing(spacing);
    icon_ = new QLabel(this);
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    text_->setFont(scaledPixelFont(12));
    button_ = new QPushButton(this);
    button_->setCursor(Qt::PointingHandCursor);
    row->addWidget(icon_);
    row->addWidget(text_);
    row->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, &DriverBanner::requestInstall);
    DriverInstaller& installer = model_.installer();
    connect(&installer, &DriverInstaller::stateChanged, this, &DriverBanner::refresh);
    connect(&installer, &DriverInstaller::isWorkingChanged, this, &DriverBanner::refresh);
    connect(&model_, &GraphModel::showInstallConfirmChanged, this, &DriverBanner::refresh);
    connect(&model_, &GraphModel::driverMessageChanged, this, &DriverBanner::refresh);
    // The signals report only changes, so the first state has to be read here. The
    // visibilityChanged() this emits reaches no outside listener, as none can be connected yet.
    refresh();
}

void DriverBanner::refresh() {
    const auto state = model_.installer().state();
    const bool shown = state == DriverInstaller::State::notInstalled || state == DriverInstaller::State::updateAvailable;
    const bool updating = state == DriverInstaller::State::updateAvailable;
    const bool dark = Theme::isDark();
    icon_->setPixmap(QPixmap::fromImage(Icons::image(QStringLiteral("exclamationmark.triangle.fill"),
                                                     standardColor(StandardColor::yellow, dark),
                                                     14 * devicePixelRatio())));
    text_->setText(updating ? bannerText("Ein neuer virtueller Audiotreiber ist verfügbar.")
                          : bannerText("Der virtuelle Audiotreiber ist noch nicht installiert."));
    text_->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::primary(dark).name()));
    button_->setText(updating ? bannerText("Aktualisieren …") : bannerText("Installieren …"));
    // One install at a time: not while the installer works, while the
    // model's task runs, or while the question is already up.
    button_->setEnabled(!model_.installer().isWorking() && !model_.driverTaskRunning() &&
                        !model_.showInstallConfirm());
    // The text is set by now, so adjustSize() measures the new wording. visibilityChanged() goes
    // out on each refresh, also when the banner stays shown and just its size differs; a listener
    // must not count it as a toggle.
    setVisible(shown);
    adjustSize();
    emit visibilityChanged();
    update();
}

void DriverBanner::requestInstall() {
    // Asked again here because the method is public and the button's enabled state dates from the
    // last refresh.
    if (model_.installer().isWorking() || model_.driverTaskRunning()) return;
    model_.setShowInstallConfirm(true);
}

void DriverBanner::paintEvent(QPaintEvent*) {
    const bool dark = Theme::isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen 1 wide is centred on its path, so the half-pixel inset keeps the border inside the
    // widget: at 200 by 40 the path runs from 0.5 to 199.5 across. The height is then 39 and the
    // radius 19.5, which makes both ends half circles.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor material = Theme::color(ThemeColor::surface, dark);
    material.setAlphaF(0.85);
    QColor border = standardColor(StandardColor::yellow, dark);
    border.setAlphaF(0.5);
    painter.setBrush(material);
    painter.setPen(QPen(border, 1));
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

}  // namespace velorin
