#include "core/PhoneProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace phone {

int parsePress(const QByteArray& message) {
    if (message.isEmpty() || message.size() > maximumMessageBytes)
        return 0;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return 0;
    const QJsonObject object = document.object();
    if (object.size() != 1)
        return 0;
    const QJsonValue press = object.value(QLatin1String("press"));
    if (!press.isDouble())
        return 0;
    const double n = press.toDouble();
    for (int answer = 1; answer <= 4; ++answer) {
        if (n == answer)
            return answer;
    }
    return 0;
}

QString newToken() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QString token;
    for (const quint32 word : words)
        token += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return token;
}

bool isTokenShaped(QStringView text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                      (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
           });
}

bool sameToken(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    char16_t difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<char16_t>(a[i].unicode() ^ b[i].unicode());
    return difference == 0;
}

bool isPadIdShaped(QStringView text) {
    if (text.size() < 8 || text.size() > 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
               u == '-' || u == '_';
    });
}

QByteArray tokenMessage(const QString& token) {
    return "{\"token\":\"" + token.toLatin1() + "\"}";
}

QByteArray refusalMessage(Refusal refusal) {
    return refusal == Refusal::SeatInUse ? QByteArrayLiteral(R"({"phase":"inUse"})")
                                         : QByteArrayLiteral(R"({"phase":"linkUsed"})");
}

QByteArray stateMessage(const PadView& view) {
    static const char* const phases[] = {"setup",    "waiting",  "open",
                                         "answered", "revealed", "over"};
    QJsonObject object{
        {QStringLiteral("phase"), QLatin1String(phases[static_cast<int>(view.phase)])},
        {QStringLiteral("name"), view.name},
        {QStringLiteral("score"), view.score},
        {QStringLiteral("answer"), view.answer},
        {QStringLiteral("right"), view.right},
        {QStringLiteral("points"), view.points},
        {QStringLiteral("question"), view.question},
        {QStringLiteral("questions"), view.questions},
        {QStringLiteral("paused"), view.paused},
    };
    const bool asked = view.phase == PadView::Phase::Open ||
                       view.phase == PadView::Phase::Answered ||
                       view.phase == PadView::Phase::Revealed;
    if (asked) {
        QJsonArray answers;
        for (const QString& answer : view.answers)
            answers.append(answer);
        object.insert(QStringLiteral("answers"), answers);
    }
    if (view.phase == PadView::Phase::Open || view.phase == PadView::Phase::Answered)
        object.insert(QStringLiteral("secondsLeft"), view.secondsLeft);
    if (view.phase == PadView::Phase::Revealed)
        object.insert(QStringLiteral("rightAnswer"), view.rightAnswer);
    if (view.phase == PadView::Phase::Over)
        object.insert(QStringLiteral("place"), view.place);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool MessageAllowance::take(qint64 nowMs) {
    if (m_lastMs >= 0 && nowMs > m_lastMs)
        m_credit = std::min<double>(burst, m_credit + (nowMs - m_lastMs) * perSecond / 1000.0);
    m_lastMs = std::max(m_lastMs, nowMs);
    if (m_credit < 1.0)
        return false;
    m_credit -= 1.0;
    return true;
}

} // namespace phone
