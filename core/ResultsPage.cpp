#include "core/ResultsPage.h"

QString blanks(qsizetype count) {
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
                     QStringLiteral("seconds"),
                 false, 10});
    page.append(
        {blanks(10) + QStringLiteral("number of questions: ") + facts.questions, false, 10});
    page.append({QString(), false, 10});
    for (qsizetype i = 0; i < facts.names.size(); ++i) {
        const QString& name = facts.names.at(i);
        page.append({blanks(10) + name + blanks(15 - name.size()) + QStringLiteral("SCORE: ") +
                         facts.scores.value(i),
                     false, 10});
    }
    page.append({QString(), false, 10});
    page.append({blanks(17) + facts.webAddress, true, 8});
    return page;
}
