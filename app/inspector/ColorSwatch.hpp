#pragma once
// A round colour button of the section and cable colour rows: a filled
// circle with a ring around it on the selected swatch.
#include <QAbstractButton>
#include <QColor>
#include <QGridLayout>

#include <cstdint>
#include <optional>

namespace velorin {

class ColorSwatch final : public QAbstractButton {
    Q_OBJECT

public:
    // `face` points across; the ring circle is 3 points larger on each side.
    ColorSwatch(const QColor& color, int face, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    int face_;
    bool selected_ = false;
};

// Places swatch `index` of a colour row. The panel is too narrow for nine
// or ten swatches side by side at their size and spacing, so a row holds
// five and the rest wrap below.
void addSwatch(QGridLayout* row, ColorSwatch* swatch, int index);
inline constexpr int swatchesPerRow = 5;

// The ring of a cable's colour row: index 0 is the automatic swatch, 1…9
// the colours 0…8; none when the stored index lies outside 0…8.
std::optional<int> cableSwatchSelection(const std::optional<std::int64_t>& colorIndex);

}  // namespace velorin
