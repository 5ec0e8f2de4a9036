/*
 * Shows the model's save problem as a red strip with a retry button. The button only calls save()
 * on the model; text and visibility change in refresh(), which runs once at construction and then
 * on each saveProblemChanged signal.
 */
#include "app/editor/SaveBanner.hpp"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/editor/logic/Theme.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

namespace {

QString bannerText(const char* source) { return QCoreApplication::translate("SaveBanner", source); }

}  // namespace

SaveBanner::SaveBanner(GraphModel& model, QWidget* parent) : QFrame(parent), model_(model) {
    // The style sheet selects the frame by this name, so both must change together or the red
    // background is lost.
    setObjectName(QStringLiteral("saveBanner"));
    const QColor red = Theme::color(ThemeColor::alert, false);
    setStyleSheet(QStringLiteral("#saveBanner { background: %1; }"
                                 "#saveBanner QLabel { color: white; }")
                      .arg(red.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 14, 6);
    row->setSpacing(10);
    text_ = new QLabel(this);
    // The label shows the problem's text, and plain format keeps markup in it from being
    // interpreted.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    retry_ = new QPushButton(bannerText("Erneut speichern"), this);
    retry_->setObjectName(QStringLiteral("retrySave"));
    row->addWidget(text_, 1);
    row->addWidget(retry_);
    connect(retry_, &QPushButton::clicked, this, [this] { model_.save(); });
    connect(&model_, &GraphModel::saveProblemChanged, this, &SaveBanner::refresh);
    refresh();
}

QString SaveBanner::text() const { return text_->text(); }

void SaveBanner::refresh() {
    const std::optional<QString>& problem = model_.saveProblem();
    text_->setText(problem ? bannerText("Der Patch ist nicht gespeichert. %1").arg(*problem) : QString());
    // Visibility follows the optional, not the text: a problem with an empty reason still shows
    // the strip.
    setVisible(problem.has_value());
}

}  // namespace velorin
