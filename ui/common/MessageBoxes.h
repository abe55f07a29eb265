#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every message box of the program goes through here, so that tests can answer them.
namespace messagebox {

enum class Kind { Notice, Error, YesNo };

struct Request {
    Kind kind;
    QString title;
    QString text;
};

// With an answerer set, no box is shown: the answerer gets the request and, for a Yes/No
// question, returns the answer (true = Yes).
using Answerer = std::function<bool(const Request&)>;
void setAnswerer(Answerer answerer);

// OK only, no icon.
void notice(QWidget* parent, const QString& title, const QString& text);
// OK with the exclamation icon.
void error(QWidget* parent, const QString& title, const QString& text);
// Yes and No; true for Yes.
bool askYesNo(QWidget* parent, const QString& title, const QString& text);

// Whether a box of this window, or of a window inside it, is open (or with its answerer).
bool isOpenOver(const QWidget* window);
// Runs `then` at once when no box of the window is open; else once the last has closed and the
// code that opened it has returned. A window must not be deleted under its own box: the box
// would go with it, and the code waiting for the box would go on in a deleted window.
void whenNoneOpenOver(QWidget* window, std::function<void()> then);

} // namespace messagebox
