#pragma once
// The inspector's grouped form: a section is a header text above a rounded
// box that holds the section's rows. Captions and explanatory texts share
// one look. Every text that can carry a name is plain text.
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace velorin {

class FormSection : public QWidget {
    Q_OBJECT

public:
    // An empty header: a section without a header line.
    explicit FormSection(const QString& header, QWidget* parent = nullptr);

    QVBoxLayout* body() const { return body_; }
    QLabel* header() const { return header_; }
    QString headerText() const;

    // Adds a row with a label before `field`, which takes the room the
    // label leaves, or goes under the label when the row is too narrow.
    QWidget* addLabelledRow(const QString& label, QWidget* field);
    QLabel* addCaption(const QString& text);
    QLabel* addCallout(const QString& text);

private:
    QLabel* header_;
    QFrame* box_;
    QVBoxLayout* body_;
};

// A row of a label and `field` that fits any width (LabelledRow.hpp):
// `fill` gives the field the room the label leaves; otherwise it keeps its
// natural width at the trailing edge.
QWidget* makeLabelledRow(const QString& label, QWidget* field, bool fill, QWidget* parent);

enum class TextStyle { caption, callout, body };
// A word-wrapped plain-text label in the secondary colour.
QLabel* makeSecondaryLabel(const QString& text, TextStyle style, QWidget* parent = nullptr);
// A label that shows its text literally on one line.
QLabel* makePlainLabel(const QString& text, QWidget* parent = nullptr);
// A plain-text label on one line that takes the width it gets and ends
// with "…" when its text is longer; the whole text is its tooltip.
QLabel* makeElidedLabel(const QString& text, QWidget* parent = nullptr);
// The secondary text colour of the appearance in effect.
QColor secondaryTextColor();
// Point size of the caption and callout fonts relative to the body font.
QFont styledFont(TextStyle style, const QFont& base);

}  // namespace velorin
