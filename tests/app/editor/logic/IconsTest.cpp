/*
 * Judges the icon set by the pixels it paints, since a picture cannot be compared with a name. The
 * tests ask Icons for the same symbol in different ways, as an image, tinted, or through a QIcon,
 * and compare the results with each other or with the fallback picture. Those comparisons need
 * Icons::image to give equal pictures for equal arguments. The last test mainly leaves a picture
 * on disk and checks only that it could be saved.
 */
#include "app/editor/logic/Icons.hpp"

#include <QDir>
#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

#include "app/editor/logic/Theme.hpp"
#include "tests/app/services/support/QtPrint.hpp"

using namespace velorin;

namespace {

// Every symbol the editor, the inspector, the mixer and the bars name.
const char* const symbolNames[] = {
    "app.badge",
    "arrow.clockwise",
    "arrow.triangle.branch",
    "arrow.up.left.and.arrow.down.right",
    "arrow.uturn.backward",
    "building.columns",
    "cable.connector",
    "cable.connector.slash",
    "checkmark.circle.fill",
    "chevron.down",
    "chevron.up",
    "circle",
    "circle.fill",
    "circle.lefthalf.filled.righthalf.striped.horizontal",
    "clock",
    "cpu",
    "cursorarrow.click.2",
    "dot.radiowaves.forward",
    "ear.and.waveform",
    "exclamationmark.triangle.fill",
    "grid",
    "hare.fill",
    "headphones",
    "link",
    "link.badge.plus",
    "megaphone.fill",
    "mic.fill",
    "minus.magnifyingglass",
    "moon.zzz",
    "music.note",
    "person.wave.2.fill",
    "phone.fill",
    "play.fill",
    "plus",
    "plus.magnifyingglass",
    "plus.square.on.square",
    "rectangle.dashed",
    "scissors",
    "sidebar.left",
    "sidebar.right",
    "slider.horizontal.3",
    "slider.vertical.3",
    "sparkles",
    "speaker.slash.fill",
    "speaker.wave.2.fill",
    "square.dashed",
    "stop.fill",
    "testtube.2",
    "tortoise.fill",
    "trash",
    "viewfinder",
    "wand.and.stars",
    "waveform.badge.magnifyingglass",
    "waveform.badge.minus",
    "waveform.path.badge.minus",
    "waveform.path.ecg",
    "xmark",
};

// Share of the image's pixels that are painted at all.
double coverage(const QImage& img) {
    // A pixel counts in full as soon as its alpha is above zero, so the soft edge of a stroke
    // weighs as much as its core.
    int painted = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) painted += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
    // The cast makes this a floating-point division: 576 painted pixels of a 48 by 48 image give
    // 576 / 2304 = 0.25, where whole numbers would give 0.
    return double(painted) / (img.width() * img.height());
}

TEST(Icons, EverySymbolNameHasItsOwnDrawing) {
    // Same colour and size as the images below, so a difference from it can come only from the
    // shape.
    const QImage fallback = Icons::image(Icons::fallbackName(), Qt::black, 48);
    for (const char* name : symbolNames) {
        // Stops the test at an unknown name, as the checks below would then only measure the
        // fallback.
        ASSERT_TRUE(Icons::has(name)) << name;
        const QImage img = Icons::image(name, Qt::black, 48);
        const double c = coverage(img);
        // Of 2304 pixels, at least 93 must be painted and, by the next bound, at most 1958.
        EXPECT_GT(c, 0.04) << name;  // drawn, and not a blank frame
        EXPECT_LT(c, 0.85) << name;  // and not a filled square
        EXPECT_NE(img, fallback) << name;
    }
    // The loop shows that each listed name is known. With equal counts, an icon added to the set
    // but not to the list above fails here.
    EXPECT_EQ(Icons::names().size(), int(std::size(symbolNames)));
}

TEST(Icons, UnknownNamesDrawTheNeutralGlyph) {
    const QImage fallback = Icons::image(Icons::fallbackName(), Qt::black, 32);
    // One name hides the known symbol "trash" behind a path, so a look-up that strips or follows
    // paths would fail here.
    for (const char* name : {"no.such.symbol", "", "../icons/trash", "fallback"}) {
        EXPECT_FALSE(Icons::has(name)) << name;
        EXPECT_EQ(Icons::image(name, Qt::black, 32), fallback) << name;
    }
}

TEST(Icons, TintKeepsTheShapeAndTakesTheColour) {
    const QColor alert = Theme::color(ThemeColor::alert, false);
    const QImage img = Icons::image("speaker.slash.fill", alert, 32);
    ASSERT_EQ(img.size(), QSize(32, 32));
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QColor c = img.pixelColor(x, y);
            // Partly transparent edge pixels are skipped: their colour can be rounded when it is
            // stored multiplied by alpha, so an exact comparison would not hold for them.
            if (c.alpha() != 255) continue;
            ++opaque;
            EXPECT_EQ(c.rgb(), alert.rgb());
        }
    // Without this count, an image with no opaque pixel would pass, as the loop would have
    // compared nothing.
    EXPECT_GT(opaque, 30);
}

TEST(Icons, QIconDrawsAtTheAskedSizeAndFadesWhenDisabled) {
    const QIcon icon = Icons::icon("trash", Qt::black);
    const QImage normal = icon.pixmap(QSize(24, 24)).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
    // The loops below read fixed coordinates up to 23, so the size has to be right first.
    ASSERT_EQ(normal.size(), QSize(24, 24));
    int strongest = 0, strongestDisabled = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            strongest = std::max(strongest, qAlpha(normal.pixel(x, y)));
            strongestDisabled = std::max(strongestDisabled, qAlpha(disabled.pixel(x, y)));
        }
    EXPECT_EQ(strongest, 255);
    // The strongest pixel stands for the whole icon: 128 is about half of 255, so a disabled icon
    // must be less than half opaque even at its densest point.
    EXPECT_LT(strongestDisabled, 128);
}

TEST(Icons, HighDensityPixmapsAreDrawnAtFullResolution) {
    const QPixmap pm = Icons::icon("mic.fill", Qt::black).pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(pm.size(), QSize(32, 32));
    EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), 2.0);
    // QImage equality compares the format as well as the pixels, hence the conversion. A 16-pixel
    // drawing scaled up to 32 would have the right size but differ here.
    EXPECT_EQ(pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              Icons::image("mic.fill", Qt::black, 32));
}

// One picture of the whole set at two sizes in light and dark, for a person to look at.
TEST(Icons, ContactSheet) {
    const QStringList names = Icons::names();
    constexpr int cell = 120, columns = 8;
    // Rounds up, so a last row that is not full still gets its space: 9 names give (9 + 7) / 8 = 2
    // rows.
    const int rows = (names.size() + columns - 1) / columns;
    // A new QImage has undefined pixels. The two fills below, each rows * cell high, cover all of
    // it.
    QImage sheet(columns * cell, rows * cell * 2, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    p.setFont(font);
    for (int half = 0; half < 2; ++half) {
        const bool dark = half == 1;
        const int top = half * rows * cell;
        p.fillRect(0, top, sheet.width(), rows * cell, Theme::color(ThemeColor::surface, dark));
        const QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);
        for (int i = 0; i < names.size(); ++i) {
            const int x = (i % columns) * cell, y = top + (i / columns) * cell;
            // In a 120-point cell the large icon takes 14 to 62, the small one 76 to 92 across,
            // and the text starts at 70 down, so the three do not overlap.
            p.drawImage(QPoint(x + 14, y + 14), Icons::image(names[i], ink, 48));
            p.drawImage(QPoint(x + 76, y + 30), Icons::image(names[i], Theme::color(ThemeColor::output, dark), 16));
            p.setPen(ink);
            // The names have no spaces to wrap at, so a zero-width space after each dot gives the
            // line a place to break.
            p.drawText(QRect(x + 2, y + 70, cell - 4, cell - 72), Qt::AlignHCenter | Qt::TextWordWrap,
                       QString(names[i]).replace('.', QStringLiteral(".\u200B")));
        }
    }
    p.end();
    QDir().mkpath(VELORIN_ARTIFACT_DIR);
    EXPECT_TRUE(sheet.save(QStringLiteral(VELORIN_ARTIFACT_DIR "/icons-contact-sheet.png")));
}

}  // namespace
