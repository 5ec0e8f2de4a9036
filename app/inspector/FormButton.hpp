#pragma once
// A button row of the inspector's forms: an icon (or a check box) and a
// text that wraps onto more lines instead of widening the panel. The
// panel is 300 points wide, and its German texts are often longer than
// one line of it. Destructive actions draw in red.
#include <QAbstractButton>
#include <QIcon>

namespace velorin {

class FormButton final : public QAbstractButton {
    Q_OBJECT

public:
    enum class Role { action, destructive, toggle };

    // `symbol`: an icon name of the icon set, empty for none.
    FormButton(const QString& symbol, const QString& text, Role role, QWidget* parent = nullptr);
    // A check box row.
    FormButton(const QString& text, QWidget* parent = nullptr);

    Role role() const { return role_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor ink() const;
    int leading() const;
    QRect textRect(int width) const;

    Role role_;
    QString symbol_;
    bool hovered_ = false;
};

}  // namespace velorin
