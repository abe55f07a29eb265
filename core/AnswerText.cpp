#include "core/AnswerText.h"

QString answerTextOf(const QString& name) {
    QString text;
    text.reserve(name.size());
    for (const QChar c : name) {
        const QChar::Category category = c.category();
        if (category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            text.append(QLatin1Char(' '));
        else if (category != QChar::Other_Control)
            text.append(c);
    }
    text = text.trimmed();
    if (text.size() > longestAnswerText) {
        // Never between the two halves of a surrogate pair.
        qsizetype cut = longestAnswerText - 1;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text = text.left(cut).trimmed() + QChar(0x2026);
    }
    return text;
}
