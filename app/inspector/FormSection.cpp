/*
 * Provides the building blocks of the inspector's forms: label factories, a font scaler and the
 * section itself, a small header above a painted box. Content goes into the layout inside the box,
 * either through the add functions, which append a row and return it, or directly through body().
 * The factories set plain text, so names from outside are shown literally. Colours put into a
 * palette here are those of the theme at creation, while the box reads its colours at each paint.
 */
#include "app/inspector/FormSection.hpp"

#include <QHBoxLayout>
#include <QPainter>

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/inspector/LabelledRow.hpp"

namespace velorin {

namespace {

// The rounded box behind a section's rows.
class FormBox final : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = Theme::isDark();
        painter.setPen(QPen(Theme::color(ThemeColor::hairline, dark), 1));
        painter.setBrush(Theme::color(ThemeColor::surface, dark));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// A one-line label that shortens its text to the width it is given. The full text stays in the
// tooltip and the accessible name, while text() may return the shortened form.
class ElidedLabel final : public QLabel {
public:
    ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
        setTextFormat(Qt::PlainText);
        // With the width hint ignored, a long text neither widens the row nor asks for a new width
        // when resizeEvent() changes it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
        setAccessibleName(text);
        QLabel::setText(text);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // Cut from the full text each time, so the label regains its letters when it grows.
        const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, width());
        // Setting a text makes the layout compute again, so it is skipped when nothing changes.
        if (shown != text()) QLabel::setText(shown);
    }

private:
    QString full_;
};

}  // namespace

QLabel* makeElidedLabel(const QString& text, QWidget* parent) { return new ElidedLabel(text, parent); }

QColor secondaryTextColor() { return standardColor(StandardColor::secondary, Theme::isDark()); }

// Scales from the base font: 10 points become 8.5 for a caption and 9.5 for a callout, and body
// stays as it is. A font sized in pixels reports -1 points; 10 is then the base.
QFont styledFont(TextStyle style, const QFont& base) {
    QFont font = base;
    const qreal size = base.pointSizeF() > 0 ? base.pointSizeF() : 10;
    if (style == TextStyle::caption) font.setPointSizeF(size * 0.85);
    if (style == TextStyle::callout) font.setPointSizeF(size * 0.95);
    return font;
}

QLabel* makePlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    // By default QLabel guesses the format and would render a text containing tags as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* makeSecondaryLabel(const QString& text, TextStyle style, QWidget* parent) {
    QLabel* label = makePlainLabel(text, parent);
    label->setWordWrap(true);
    // Scales the label's own font, so the result follows the font it inherits.
    label->setFont(styledFont(style, label->font()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondaryTextColor());
    label->setPalette(palette);
    return label;
}

FormSection::FormSection(const QString& header, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    header_ = makePlainLabel(header, this);
    QFont font = styledFont(TextStyle::caption, header_->font());
    font.setBold(true);
    header_->setFont(font);
    QPalette palette = header_->palette();
    palette.setColor(QPalette::WindowText, secondaryTextColor());
    header_->setPalette(palette);
    header_->setContentsMargins(8, 0, 0, 0);
    // Without a header text the label is hidden and leaves no gap above the box.
    header_->setVisible(!header.isEmpty());
    outer->addWidget(header_);

    box_ = new FormBox(this);
    // The layout belongs to the box, so rows added to it lie on the painted background.
    body_ = new QVBoxLayout(box_);
    body_->setContentsMargins(10, 8, 10, 8);
    body_->setSpacing(6);
    outer->addWidget(box_);
}

QString FormSection::headerText() const { return header_->text(); }

QWidget* makeLabelledRow(const QString& label, QWidget* field, bool fill, QWidget* parent) {
    auto* row = new QWidget(parent);
    new LabelledRowLayout(row, makePlainLabel(label, row), field, fill);
    return row;
}

QWidget* FormSection::addLabelledRow(const QString& label, QWidget* field) {
    QWidget* row = makeLabelledRow(label, field, true, box_);
    body_->addWidget(row);
    return row;
}

// The label is returned so that a caller can show and hide it later, as DeviceSections does with
// the caption of its restore button.
QLabel* FormSection::addCaption(const QString& text) {
    QLabel* label = makeSecondaryLabel(text, TextStyle::caption, box_);
    body_->addWidget(label);
    return label;
}

QLabel* FormSection::addCallout(const QString& text) {
    QLabel* label = makeSecondaryLabel(text, TextStyle::callout, box_);
    body_->addWidget(label);
    return label;
}

}  // namespace velorin
