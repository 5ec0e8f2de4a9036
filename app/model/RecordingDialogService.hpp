#pragma once
// A dialog service that shows nothing: it records every request, and the
// test answers it when it likes.
#include <vector>

#include "app/model/DialogService.hpp"

namespace velorin {

class RecordingDialogService final : public DialogService {
public:
    struct Request {
        enum class Kind { alert, ask, open, save } kind;
        QString title;
        QString text;  // the message, or the suggested name of a save panel
        QStringList options;  // buttons or filters
        QString extension;    // of a save panel
        Done done;
        Answer answer;
        Chosen chosen;
    };

    void alert(const QString& title, const QString& text, Done done = {}) override {
        requests.push_back({Request::Kind::alert, title, text, {}, {}, std::move(done), {}, {}});
    }
    void ask(const QString& title, const QString& text, const QStringList& buttons, Answer answer) override {
        requests.push_back({Request::Kind::ask, title, text, buttons, {}, {}, std::move(answer), {}});
    }
    void chooseFileToOpen(const QString& caption, const QStringList& filters, Chosen chosen) override {
        requests.push_back({Request::Kind::open, caption, {}, filters, {}, {}, {}, std::move(chosen)});
    }
    void chooseFileToSave(const QString& caption, const QString& suggestedName, const QStringList& filters,
                          const QString& extension, Chosen chosen) override {
        requests.push_back(
            {Request::Kind::save, caption, suggestedName, filters, extension, {}, {}, std::move(chosen)});
    }

    // Closes the oldest open request: an alert is dismissed, a question
    // gets `button`, a panel gets `path` as the user typed it (a real save
    // panel would add the extension; the callers add it too).
    bool answerNext(int button = 0, std::optional<QString> path = std::nullopt) {
        if (answered_ >= requests.size()) return false;
        // Taken out first: a callback may open the next dialog, which grows
        // `requests` and moves the request away.
        Request& r = requests[answered_++];
        auto done = std::move(r.done);
        auto answer = std::move(r.answer);
        auto chosen = std::move(r.chosen);
        if (done) done();
        if (answer) answer(button);
        if (chosen) chosen(std::move(path));
        return true;
    }
    std::size_t openCount() const { return requests.size() - answered_; }

    std::vector<Request> requests;

private:
    std::size_t answered_ = 0;
};

}  // namespace velorin
