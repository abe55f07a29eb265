#include "ui/common/PlainText.h"

#include <QLabel>
#include <QTextDocument>
#include <QWidget>

QLabel* plainLabel(QWidget* parent) {
    return plainLabel(QString(), parent);
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* centredLabel(QWidget* parent, QRect geometry, const QFont& font, const QString& name) {
    auto* label = plainLabel(parent);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setObjectName(name);
    return label;
}

QString plainToolTip(const QString& text) {
    // A tooltip has no text format of its own: what looks like HTML is HTML. Written out as
    // escaped HTML, it is always read as such and shows the text as it was.
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

void setPlainToolTip(QWidget* widget, const QString& text) {
    widget->setToolTip(plainToolTip(text));
}
