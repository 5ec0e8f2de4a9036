/*
 * Builds the dialog for one presentation and ties its life to the checker. presentFor() listens
 * for presentation changes, ends a sheet whose id no longer matches and opens one for a new id.
 * The buttons act on the checker, and the change they cause comes back through that same signal,
 * while the button's handler is still running. The sheet works from its own presentation_, so its
 * texts do not depend on what the checker holds later.
 */
#include "app/services/UpdateSheet.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace velorin {
namespace {

// Text that comes from the release service is shown as it is, never as markup.
QLabel* plainLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void makeSecondary(QLabel* label) {
    QPalette palette = label->palette();
    // Labels draw with WindowText, so the palette's muted placeholder colour is copied into that
    // role.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
}

QPixmap appIcon(int size) {
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    return icon.pixmap(size, size);
}

}  // namespace

UpdateSheet::UpdateSheet(UpdateChecker::Presentation presentation, UpdateChecker& updater, QWidget* parent)
    : QDialog(parent), presentation_(std::move(presentation)), updater_(&updater) {
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(14);

    // The three parts append to the layout made above, so the call order is the order from top to
    // bottom.
    addHeader();
    addNotes(presentation_.release.noteLines(updater.languageCode().toStdString()));
    addButtons();
    adjustSize();  // the height follows the content
}

void UpdateSheet::addHeader() {
    const QString version = QString::fromStdString(presentation_.release.version);
    const bool available = presentation_.kind == UpdateChecker::Kind::available;

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* icon = new QLabel;
    icon->setPixmap(appIcon(52));
    icon->setFixedSize(52, 52);
    // An icon may supply a smaller pixmap than asked for; scaling makes it fill the 52 by 52 box.
    icon->setScaledContents(true);
    header->addWidget(icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = plainLabel(available ? tr("Version %1 ist da").arg(version) : tr("Neu in Version %1").arg(version));
    QFont titleFont = title_->font();
    // Relative to the user's font: 10 points become 12.5.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    title_->setWordWrap(true);
    texts->addWidget(title_);

    QString subtitle;
    if (available) subtitle = tr("Du nutzt Version %1.").arg(updater_->installedVersion());
    else if (presentation_.release.date) subtitle = QString::fromStdString(*presentation_.release.date);
    // A sheet about the installed version whose release has no date gets no second line, rather
    // than an empty label.
    if (available || presentation_.release.date) {
        subtitle_ = plainLabel(subtitle);
        QFont callout = subtitle_->font();
        callout.setPointSizeF(callout.pointSizeF() * 0.95);
        subtitle_->setFont(callout);
        makeSecondary(subtitle_);
        texts->addWidget(subtitle_);
    }
    header->addLayout(texts, 1);
    static_cast<QVBoxLayout*>(layout())->addLayout(header);
}

void UpdateSheet::addNotes(const std::vector<std::string>& lines) {
    // Without notes there is no scroll area, and the buttons follow the header.
    if (lines.empty()) return;
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    for (const std::string& line : lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* bullet = plainLabel(QStringLiteral("•"));
        makeSecondary(bullet);
        auto* text = plainLabel(QString::fromStdString(line));
        text->setWordWrap(true);
        row->addWidget(bullet, 0, Qt::AlignTop);
        row->addWidget(text, 1, Qt::AlignTop);
        rows->addLayout(row);
        noteLabels_ << text;
    }
    rows->addStretch(1);

    notes_ = new QScrollArea;
    notes_->setWidget(content);
    // Lets the content take the width of the view, so long notes wrap; horizontal scrolling is
    // off.
    notes_->setWidgetResizable(true);
    notes_->setFrameShape(QFrame::NoFrame);
    notes_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notes_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const int wanted = content->sizeHint().height();
    // Short notes get the height they ask for, longer ones stop at kMaxNotesHeight and scroll. The
    // hint is taken after all rows are in.
    notes_->setFixedHeight(qMin(wanted, kMaxNotesHeight));
    static_cast<QVBoxLayout*>(layout())->addWidget(notes_);
}

void UpdateSheet::addButtons() {
    auto* row = new QHBoxLayout;
    const auto button = [this, row](const QString& text) {
        auto* b = new QPushButton(text);
        // Push buttons in a dialog are auto-default, so Enter could trigger one that merely has
        // the focus. This leaves Enter to the button marked with setDefault().
        b->setAutoDefault(false);
        row->addWidget(b);
        buttons_ << b;
        return b;
    };
    if (presentation_.kind == UpdateChecker::Kind::available) {
        auto* skip = button(tr("Diese Version überspringen"));
        connect(skip, &QPushButton::clicked, this, [this] {
            // Under presentFor() this already ends the sheet through the checker's signal; the
            // done() below also covers a sheet used without it.
            if (updater_) updater_->skip();
            done(QDialog::Accepted);
        });
        row->addStretch(1);
        auto* later = button(tr("Später"));
        connect(later, &QPushButton::clicked, this, &UpdateSheet::reject);
        auto* download = button(tr("Herunterladen"));
        download->setDefault(true);
        connect(download, &QPushButton::clicked, this, [this] {
            if (updater_) updater_->download();
            done(QDialog::Accepted);
        });
    } else {
        row->addStretch(1);
        auto* ok = button(tr("OK"));
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] {
            dismiss();
            done(QDialog::Accepted);
        });
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void UpdateSheet::dismiss() {
    // The id check keeps an outdated sheet from clearing a presentation that has replaced its own.
    if (updater_ && updater_->presentation() && updater_->presentation()->id == presentation_.id)
        updater_->setPresentation(std::nullopt);
}

void UpdateSheet::reject() {
    // Escape, "Später" and closing the window all end the sheet the same way.
    dismiss();
    QDialog::reject();
}

QList<QLabel*> UpdateSheet::noteLabels() const { return noteLabels_; }
QList<QPushButton*> UpdateSheet::buttons() const { return buttons_; }

void UpdateSheet::presentFor(UpdateChecker& checker, QWidget* window) {
    // Shared by all runs of the handler, so one signal can find the sheet an earlier one opened.
    // The QPointer turns null when that sheet deletes itself.
    auto open = std::make_shared<QPointer<UpdateSheet>>();
    // With the window as context the connection ends with it. A presentation set before this call
    // is not shown until the next signal.
    QObject::connect(&checker, &UpdateChecker::presentationChanged, window, [&checker, window, open] {
        const auto& presentation = checker.presentation();
        UpdateSheet* current = open->data();
        if (current && (!presentation || presentation->id != current->presentation().id)) {
            current->done(QDialog::Rejected);  // done(), not reject(): the checker already moved on
            // Deletion has to be deferred: this can run inside the sheet's own button handler,
            // which still calls done() afterwards.
            current->deleteLater();
            *open = nullptr;
        }
        // If the signal comes again with the same id, the open sheet stays.
        if (presentation && !open->data()) {
            auto* sheet = new UpdateSheet(*presentation, checker, window);
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            *open = sheet;
            // Returns at once, unlike exec(), so the check that set the presentation can go on to
            // its finish().
            sheet->open();
        }
    });
}

}  // namespace velorin
