/*
 * Encodes and decodes what a phone's pad and the quiz send each other. The parsers accept only
 * exact shapes and answer 0 or nothing otherwise, while the builders write compact JSON or fixed
 * texts. The token and pad id helpers make and check the strings that tie a channel to a seat.
 * MessageAllowance keeps per-phone state between calls to limit how many messages are taken.
 */
#include "core/PhoneProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace phone {

int parsePress(const QByteArray& message) {
    // The size is checked before parsing, so an oversized message never reaches the JSON parser.
    if (message.isEmpty() || message.size() > maximumMessageBytes)
        return 0;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return 0;
    const QJsonObject object = document.object();
    // There must be exactly one member: {"press":2,"x":1} gives 0, just as {"x":1} does.
    if (object.size() != 1)
        return 0;
    const QJsonValue press = object.value(QLatin1String("press"));
    if (!press.isDouble())
        return 0;
    const double n = press.toDouble();
    // Any JSON number equal to 1 to 4 counts, so 2.0 gives 2, while 2.5, 0 or 5 give 0.
    for (int answer = 1; answer <= 4; ++answer) {
        if (n == answer)
            return answer;
    }
    return 0;
}

namespace {

// Control characters and line breaks out, runs of spaces as one: a name is one plain line.
QString cleanName(const QString& raw) {
    QString name;
    name.reserve(raw.size());
    // Each control character or line or paragraph separator becomes a space, then simplified trims
    // and collapses whitespace: "  Anna\n\tLee " becomes "Anna Lee".
    for (const QChar c : raw) {
        const QChar::Category category = c.category();
        const bool breaking = category == QChar::Other_Control ||
                              category == QChar::Separator_Line ||
                              category == QChar::Separator_Paragraph;
        name.append(breaking ? QLatin1Char(' ') : c);
    }
    return name.simplified();
}

} // namespace

std::optional<JoinRequest> parseJoin(const QByteArray& message) {
    if (message.isEmpty() || message.size() > maximumMessageBytes)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        document.object().size() != 1)
        return std::nullopt;
    const QJsonValue join = document.object().value(QLatin1String("join"));
    if (!join.isObject())
        return std::nullopt;
    const QJsonObject fields = join.toObject();
    const QJsonValue name = fields.value(QLatin1String("name"));
    const QJsonValue picture = fields.value(QLatin1String("picture"));
    const QJsonValue team = fields.value(QLatin1String("team"));
    // Exactly these three members with these types are required; an extra or missing one refuses
    // the whole message.
    if (fields.size() != 3 || !name.isString() || !picture.isString() || !team.isDouble())
        return std::nullopt;
    JoinRequest request;
    request.name = cleanName(name.toString());
    // The limit applies to the cleaned name, so collapsed spaces don't count. An empty name passes
    // here.
    if (request.name.size() > maximumNameLength)
        return std::nullopt;
    // "man" keeps the default Male, and any other picture refuses the join.
    if (picture.toString() == QLatin1String("woman"))
        request.gender = Gender::Female;
    else if (picture.toString() != QLatin1String("man"))
        return std::nullopt;
    const double n = team.toDouble();
    // The team must be a whole number from 0 to teams::most, so 1.5 or -1 refuse.
    if (n < 0 || n > teams::most || n != static_cast<int>(n))
        return std::nullopt;
    request.team = static_cast<int>(n);
    return request;
}

QByteArray lobbyMessage(const QList<Team>& teams, int seatsLeft) {
    QJsonArray offered;
    for (const Team& team : teams) {
        // Only the colour's low 24 bits are written, as six zero-padded hex digits: 0xff00ff00
        // gives "#00ff00" and 0x1234 gives "#001234".
        offered.append(QJsonObject{
            {QStringLiteral("name"), team.name},
            {QStringLiteral("colour"),
             QStringLiteral("#%1").arg(team.colour & 0xffffffu, 6, 16, QLatin1Char('0'))}});
    }
    const QJsonObject lobby{{QStringLiteral("teams"), offered},
                            {QStringLiteral("seatsLeft"), seatsLeft}};
    return QJsonDocument(QJsonObject{{QStringLiteral("lobby"), lobby}})
        .toJson(QJsonDocument::Compact);
}

QByteArray joinRefusalMessage(JoinRefusal why) {
    // The array is indexed by the enum's value, so these words must stay in JoinRefusal's order.
    static const char* const reasons[] = {"full", "noName", "nameTaken", "noSuchTeam", "closed"};
    return QByteArray(R"({"phase":"joinRefused","why":")") + reasons[static_cast<int>(why)] + "\"}";
}

QByteArray lobbyClosedMessage() {
    return QByteArrayLiteral(R"({"phase":"lobbyClosed"})");
}

QByteArray removedMessage() {
    return QByteArrayLiteral(R"({"phase":"removed"})");
}

QString newToken() {
    std::array<quint32, 4> words{};
    // Four random 32-bit words, each written as eight zero-padded lowercase hex digits, make up
    // the 32 digits that isTokenShaped expects.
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
    // The differences of all code units are ORed together with no early exit, so only the lengths
    // checked above change how long the comparison takes.
    char16_t difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<char16_t>(a[i].unicode() ^ b[i].unicode());
    return difference == 0;
}

bool isPadIdShaped(QStringView text) {
    if (text.size() < 8 || text.size() > 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        // Only ASCII letters, digits, '-' and '_' pass; accented letters fail.
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
               u == '-' || u == '_';
    });
}

QByteArray tokenMessage(const QString& token) {
    // The token goes in unescaped, so it must hold no quote or backslash, as newToken's hex digits
    // never do.
    return "{\"token\":\"" + token.toLatin1() + "\"}";
}

QByteArray refusalMessage(Refusal refusal) {
    // Any refusal other than SeatInUse reads as linkUsed.
    return refusal == Refusal::SeatInUse ? QByteArrayLiteral(R"({"phase":"inUse"})")
                                         : QByteArrayLiteral(R"({"phase":"linkUsed"})");
}

QByteArray stateMessage(const PadView& view) {
    // The array is indexed by Phase's value, so these names must follow the enum's order.
    static const char* const phases[] = {"setup", "waiting", "open",  "answered", "revealed",
                                         "over",  "joined",  "round", "stake"};
    // These nine members appear in every message; the inserts below add only what the phase uses.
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
    if (view.phase == PadView::Phase::Joined)
        object.insert(QStringLiteral("team"), view.team);
    if (view.phase == PadView::Phase::Round) {
        object.insert(QStringLiteral("title"), view.title);
        object.insert(QStringLiteral("rule"), view.rule);
        object.insert(QStringLiteral("place"), view.place);
    }
    if (view.phase == PadView::Phase::Stake) {
        object.insert(QStringLiteral("staked"), view.staked);
        QJsonArray answers;
        for (const QString& answer : view.answers)
            answers.append(answer);
        object.insert(QStringLiteral("answers"), answers);
    }
    // The stake is sent in any phase once it is above 0.
    if (view.stake > 0)
        object.insert(QStringLiteral("stake"), view.stake);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool MessageAllowance::take(qint64 nowMs) {
    // Credit grows by perSecond per elapsed second, up to burst. The first call, with m_lastMs at
    // -1, adds nothing, and neither does a clock that stands still or steps back.
    if (m_lastMs >= 0 && nowMs > m_lastMs)
        m_credit = std::min<double>(burst, m_credit + (nowMs - m_lastMs) * perSecond / 1000.0);
    // Keeping the largest time seen stops a backward step from later being counted as elapsed
    // time.
    m_lastMs = std::max(m_lastMs, nowMs);
    // Six messages at 0 ms use up the burst and a seventh is refused. By 250 ms the credit has
    // grown by 250 * 4 / 1000 = 1, so one more passes.
    if (m_credit < 1.0)
        return false;
    m_credit -= 1.0;
    return true;
}

} // namespace phone
