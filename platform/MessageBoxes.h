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

} // namespace messagebox
