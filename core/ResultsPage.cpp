/*
 * Lays out the printed results page as a list of PrintLine entries, each holding text, a flag and
 * a size that is 10 everywhere but the closing web address at 8. Text is indented with runs of
 * spaces, four empty lines leave room for the logo, and names are padded so every score starts in
 * one column. Round, winner and team sections appear only when their facts are non-empty.
 */
#include "core/ResultsPage.h"

#include <QStringList>

#include <algorithm>

QString blanks(qsizetype count) {
    // A negative count gives an empty string, so the padding never fails for a name wider than its
    // column.
    return QString(std::max<qsizetype>(count, 0), QLatin1Char(' '));
}

QList<PrintLine> resultsPage(const ResultsFacts& facts) {
    QList<PrintLine> page;
    page.append({blanks(30), true, 10});
    // Room for the logo.
    for (int i = 0; i < 4; ++i)
        page.append({QString(), false, 10});
    page.append({blanks(10) + facts.date, false, 10});
    page.append({blanks(10) + facts.time, false, 10});
    page.append({QString(), false, 10});
    page.append({blanks(10) + QStringLiteral("m3u file: ") + facts.playlist, false, 10});
    page.append({blanks(10) + QStringLiteral("time to answer: ") + facts.secondsToAnswer +
                     QStringLiteral(" seconds"),
                 false, 10});
    page.append(
        {blanks(10) + QStringLiteral("number of questions: ") + facts.questions, false, 10});
    page.append({QString(), false, 10});
    if (!facts.rounds.isEmpty()) {
        QStringList numbered;
        for (qsizetype r = 0; r < facts.rounds.size(); ++r)
            numbered.append(QStringLiteral("%1 %2").arg(r + 1).arg(facts.rounds.at(r)));
        page.append({blanks(10) + QStringLiteral("rounds: ") + numbered.join(QStringLiteral(", ")),
                     false, 10});
        page.append({QString(), false, 10});
    }
    if (!facts.winner.isEmpty()) {
        page.append({blanks(10) + facts.winner, true, 10});
        page.append({QString(), false, 10});
    }
    // Scores line up after names of up to fifteen characters; a longer name widens the column.
    qsizetype column = 15;
    for (const QList<QString>* names : {&facts.names, &facts.teamNames})
        for (const QString& name : *names)
            if (name.size() > 15)
                column = std::max(column, name.size() + 1);
    const auto scoreLine = [&](const QString& name, const QString& score) {
        // For example, "Ann" in a 15-wide column is padded with 12 spaces.
        return PrintLine{blanks(10) + name + blanks(column - name.size()) +
                             QStringLiteral("SCORE: ") + score,
                         false, 10};
    };
    for (qsizetype i = 0; i < facts.names.size(); ++i) {
        // value(i) gives an empty score when there are fewer scores than names.
        PrintLine line = scoreLine(facts.names.at(i), facts.scores.value(i));
        // Round scores are appended only for players that have an entry in roundScores.
        if (i < facts.roundScores.size())
            line.text += QStringLiteral("  (") + facts.roundScores.at(i) + QLatin1Char(')');
        page.append(line);
    }
    if (!facts.teamNames.isEmpty()) {
        page.append({QString(), false, 10});
        page.append({blanks(10) + QStringLiteral("TEAMS"), true, 10});
        for (qsizetype i = 0; i < facts.teamNames.size(); ++i)
            page.append(scoreLine(facts.teamNames.at(i), facts.teamScores.value(i)));
    }
    page.append({QString(), false, 10});
    page.append({blanks(17) + facts.webAddress, true, 8});
    return page;
}
