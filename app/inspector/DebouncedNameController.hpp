#pragma once
// What the inspector's name field does, without the widget: it hands the
// typed name to its owner 2 s after the last keystroke, and at once on
// Return, on focus loss and when the field goes away. While the field has
// focus, a new stored name never overwrites what is being typed.
//
// When the field is switched to another object while a commit is still
// waiting, the text typed so far is committed for the object it was typed
// for before the field shows the new object, so a quick click elsewhere
// never loses a rename.
#include <chrono>
#include <functional>

#include <QString>

#include "Ostrel/model/UUID.hpp"
#include "app/model/Scheduler.hpp"

namespace velorin {

class DebouncedNameController {
public:
    using Commit = std::function<void(const QString&)>;
    static constexpr std::chrono::seconds kCommitDelay{2};

    explicit DebouncedNameController(Scheduler& scheduler) : scheduler_(scheduler) {}
    ~DebouncedNameController();
    DebouncedNameController(const DebouncedNameController&) = delete;
    DebouncedNameController& operator=(const DebouncedNameController&) = delete;

    // The object named, its stored name and what a commit does. A new id
    // first commits what is waiting for the old object, then shows `value`.
    void setTarget(const ostrel::UUID& id, const QString& value, Commit commit);
    // The stored name of the same object; replaces the text unless focused.
    void setValue(const QString& value);

    void focusIn() { focused_ = true; }
    void focusOut();
    void returnPressed() { flush(); }
    void textEdited(const QString& text);
    // Commits now when the text differs from the stored name; cancels the timer.
    void flush();

    const QString& text() const { return text_; }
    const QString& value() const { return value_; }
    bool isWaiting() const;

private:
    void cancel();

    Scheduler& scheduler_;
    ostrel::UUID id_;
    bool hasTarget_ = false;
    QString value_;
    QString text_;
    Commit commit_;
    Scheduler::TaskID pending_ = Scheduler::kNoTask;
    bool focused_ = false;
};

}  // namespace velorin
