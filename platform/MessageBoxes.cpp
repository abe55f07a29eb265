/*
 * Shows the program's notices, errors and yes/no questions as modal Qt message boxes, or hands
 * each request to an answerer when one is set and shows nothing. All three calls share one
 * answerer, held in a function-local static, and an empty title is replaced by the application's
 * display name.
 */
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace messagebox {
namespace {

Answerer& currentAnswerer() {
    static Answerer answerer;
    return answerer;
}

// For example, an empty title gives the application's display name as the box's title.
QString applicationTitle(const QString& title) {
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

} // namespace

void setAnswerer(Answerer answerer) {
    currentAnswerer() = std::move(answerer);
}

void notice(QWidget* parent, const QString& title, const QString& text) {
    if (currentAnswerer()) {
        currentAnswerer()({Kind::Notice, applicationTitle(title), text});
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(title), text, QMessageBox::Ok, parent);
    // Plain text, so angle brackets in a file name show as written and are never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void error(QWidget* parent, const QString& title, const QString& text) {
    if (currentAnswerer()) {
        currentAnswerer()({Kind::Error, applicationTitle(title), text});
        return;
    }
    QMessageBox box(QMessageBox::Warning, applicationTitle(title), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool askYesNo(QWidget* parent, const QString& title, const QString& text) {
    if (currentAnswerer())
        return currentAnswerer()({Kind::YesNo, applicationTitle(title), text});
    QMessageBox box(QMessageBox::Question, applicationTitle(title), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    // Any result but Yes, closing the box included, gives false.
    return box.exec() == QMessageBox::Yes;
}

} // namespace messagebox
