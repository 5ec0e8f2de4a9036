#pragma once
// The sheet that offers a newer release or shows what is new in the
// installed one. Everything it does goes through the update checker.
#include <QDialog>
#include <QPointer>

#include "app/services/UpdateChecker.hpp"

class QLabel;
class QPushButton;
class QScrollArea;

namespace velorin {

class UpdateSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr int kMaxNotesHeight = 220;

    // Main thread. Window-modal over `parent`.
    UpdateSheet(UpdateChecker::Presentation presentation, UpdateChecker& updater, QWidget* parent = nullptr);

    // Main thread. Closes the sheet without changing any setting.
    void dismiss();

    // Opens a sheet over `window` for every new presentation of `checker`
    // and closes it when the presentation goes away.
    static void presentFor(UpdateChecker& checker, QWidget* window);

    const UpdateChecker::Presentation& presentation() const { return presentation_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }  // null when there is none
    QScrollArea* notesArea() const { return notes_; }    // null without note lines
    QList<QLabel*> noteLabels() const;
    QList<QPushButton*> buttons() const;

public slots:
    void reject() override;

private:
    void addHeader();
    void addNotes(const std::vector<std::string>& lines);
    void addButtons();

    UpdateChecker::Presentation presentation_;
    QPointer<UpdateChecker> updater_;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QScrollArea* notes_ = nullptr;
    QList<QLabel*> noteLabels_;
    QList<QPushButton*> buttons_;
};

}  // namespace velorin
