/*
 * Turns a song name into answer text: a name that passes a quick scan is returned unchanged, and
 * any other is rebuilt without control characters, with separators as spaces, trimmed and cut
 * short with an ellipsis.
 */
#include "core/AnswerText.h"

namespace {

// Most names need nothing done: they are kept as they are, without a copy.
bool isClean(const QString& name) {
    if (name.size() > longestAnswerText || name.isEmpty())
        return false;
    if (name.front().isSpace() || name.back().isSpace())
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Controls, line and paragraph separators, surrogates and U+FFF9 to U+FFFB all send the
        // name down the slow path.
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029 ||
            (u >= 0xd800 && u < 0xe000) || (u >= 0xfff9 && u <= 0xfffb))
            return false;
    }
    return true;
}

} // namespace

QString answerTextOf(const QString& name) {
    if (isClean(name))
        return name;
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
        // A cut at 99 keeps 99 characters plus the ellipsis, 100 in all; when the 99th is a high
        // surrogate the cut moves back one.
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text = text.left(cut).trimmed() + QChar(0x2026);
    }
    return text;
}
