/*
 * Shows notice, error and yes/no boxes as modal QMessageBox calls, or hands them to a test
 * answerer instead. Every box, real or answered, has its parent pushed onto a stack while it is
 * open. Callbacks that must not run under a box wait in a list. They are queued onto the event
 * loop once the last box over their window closes.
 */
#include "ui/common/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <vector>

namespace messagebox {
namespace {

Answerer& currentAnswerer() {
    static Answerer answerer;
    return answerer;
}

QString applicationTitle(const QString& title) {
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

struct Waiting {
    QPointer<QWidget> window;
    std::function<void()> then;
};

// The parents of the boxes open now, innermost last; and what waits for them to close.
std::vector<QPointer<QWidget>>& openParents() {
    static std::vector<QPointer<QWidget>> parents;
    return parents;
}

std::vector<Waiting>& waiting() {
    static std::vector<Waiting> list;
    return list;
}

// Marks a box as open for as long as it lives.
class OpenBox {
public:
    explicit OpenBox(QWidget* parent) { openParents().push_back(parent); }
    // Pops this box's parent, then moves every waiter whose window is deleted or no longer under
    // any open box out of the list; erase returns the next element, so the scan stays valid.
    ~OpenBox() {
        openParents().pop_back();
        std::vector<Waiting> ready;
        std::vector<Waiting>& list = waiting();
        for (auto it = list.begin(); it != list.end();) {
            if (!it->window || !isOpenOver(it->window)) {
                ready.push_back(std::move(*it));
                it = list.erase(it);
            } else {
                ++it;
            }
        }
        // Queued: the code that opened the box still runs in its window until it returns.
        for (Waiting& w : ready)
            QMetaObject::invokeMethod(qApp, std::move(w.then), Qt::QueuedConnection);
    }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};

} // namespace

void setAnswerer(Answerer answerer) {
    currentAnswerer() = std::move(answerer);
}

void notice(QWidget* parent, const QString& title, const QString& text) {
    // Made before the answerer check, so an answered request also counts as an open box while it
    // runs.
    const OpenBox open(parent);
    if (currentAnswerer()) {
        currentAnswerer()({Kind::Notice, applicationTitle(title), text});
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(title), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void error(QWidget* parent, const QString& title, const QString& text) {
    const OpenBox open(parent);
    if (currentAnswerer()) {
        currentAnswerer()({Kind::Error, applicationTitle(title), text});
        return;
    }
    QMessageBox box(QMessageBox::Warning, applicationTitle(title), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool askYesNo(QWidget* parent, const QString& title, const QString& text) {
    const OpenBox open(parent);
    if (currentAnswerer())
        return currentAnswerer()({Kind::YesNo, applicationTitle(title), text});
    QMessageBox box(QMessageBox::Question, applicationTitle(title), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

bool isOpenOver(const QWidget* window) {
    for (const QPointer<QWidget>& parent : openParents()) {
        // Walks up from each box's parent, so a box opened by any widget inside the window counts
        // as open over it.
        for (const QWidget* w = parent; w; w = w->parentWidget()) {
            if (w == window)
                return true;
        }
    }
    return false;
}

void whenNoneOpenOver(QWidget* window, std::function<void()> then) {
    if (!isOpenOver(window)) {
        then();
        return;
    }
    // The window is held through a QPointer; if it is deleted before the box closes, the waiter
    // still runs.
    waiting().push_back({window, std::move(then)});
}

} // namespace messagebox
