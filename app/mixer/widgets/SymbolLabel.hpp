#pragma once
// A symbol of the icon set followed by a text, both in one colour: the bar
// titles and the mixer header's engine figures.
#include <QWidget>

namespace velorin {

class SymbolLabel final : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(const QString& symbol, const QString& text, double points, QFont::Weight weight,
                QWidget* parent = nullptr);
    void setText(const QString& text);
    void setSymbol(const QString& symbol);
    void setColor(const QColor& color);
    void setMonospacedDigits(bool on);
    QString text() const { return text_; }
    QColor color() const { return color_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString symbol_;
    QString text_;
    double points_;
    QFont font_;
    QColor color_;
};

// One line of plain text, cut short with "…" when it does not fit.
class ElidedLabel final : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    void setColor(const QColor& color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {20, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    QColor color_;
};

}  // namespace velorin
