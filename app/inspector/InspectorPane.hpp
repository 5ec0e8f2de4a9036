#pragma once
// What every inspector pane is: a form that scrolls by itself, keeps its
// widgets while its object stays the same and refreshes their values in
// place, and commits a waiting name before it goes.
#include <QScrollArea>
#include <QVBoxLayout>

namespace velorin {

class InspectorPane : public QScrollArea {
    Q_OBJECT

public:
    explicit InspectorPane(QWidget* parent = nullptr);

    // Re-reads the model and updates the shown values in place.
    virtual void refresh() = 0;
    // Commits a name still waiting in a name field.
    virtual void flushEdits() {}

protected:
    QVBoxLayout* form() const { return form_; }
    // Ends the form: the sections stay at the top.
    void finishForm();

private:
    QVBoxLayout* form_;
};

}  // namespace velorin
