/*
 * Tests the phone pad protocol: the JSON a phone sends (a press of one to four, a join with name,
 * picture and team), session tokens, the state, lobby and refusal messages sent back, the
 * per-client message allowance, and ClientFrameCheck, which watches raw WebSocket bytes for a
 * client frame without a mask. Most tests run one function over a table of inputs and expected
 * answers, and print the input when one fails.
 */
#include "core/ClientFrameCheck.h"
#include "core/PhoneProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

// Only an object whose single key is exactly "press", holding a JSON integer from 1 to 4, counts.
// Floats, strings, booleans, arrays, extra keys, wrong case, bare values, broken JSON, empty input
// and invalid UTF-8 all give 0.
TEST(PhoneProtocolTest, OnlyAnExactPressOfOneToFourCounts) {
    const struct {
        const char* message;
        int answer;
    } cases[] = {
        {R"({"press":1})", 1},
        {R"({"press":4})", 4},
        {R"( { "press" : 3 } )", 3},
        {R"({"press":0})", 0},
        {R"({"press":5})", 0},
        {R"({"press":-1})", 0},
        {R"({"press":2.5})", 0},
        {R"({"press":"2"})", 0},
        {R"({"press":true})", 0},
        {R"({"press":[1]})", 0},
        {R"({"press":1,"press2":1})", 0},
        {R"({"Press":1})", 0},
        {R"([1])", 0},
        {R"(1)", 0},
        {R"({"press":1)", 0},
        {"", 0},
        {"\xff\xfe{}", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(phone::parsePress(QByteArray(c.message)), c.answer) << c.message;
    // A press padded beyond the limit is refused, though it parses.
    const QByteArray padded = QByteArray(R"({"press":1})") + QByteArray(250, ' ');
    // The press is 11 bytes, so with 250 blanks the message is 261 bytes. The assert keeps the
    // case meaningful should maximumMessageBytes ever reach that size.
    ASSERT_GT(padded.size(), phone::maximumMessageBytes);
    EXPECT_EQ(phone::parsePress(padded), 0);
}

// The refusals treat a token as exactly 32 lower-case hex digits. They are one digit short, one
// digit long, upper case, holding a non-hex letter, and a run of path segments.
TEST(PhoneProtocolTest, TokensAre128RandomBitsInHexAndNothingElseLooksLikeOne) {
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString token = phone::newToken();
        EXPECT_TRUE(phone::isTokenShaped(token)) << token.toStdString();
        seen.insert(token);
    }
    // 200 draws with no repeat; a single clash would leave fewer than 200 in the set.
    EXPECT_EQ(seen.size(), 200);
    for (const char* text :
         {"", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
          "0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcdeg",
          "../../../../etc/passwd/../../../.."})
        EXPECT_FALSE(phone::isTokenShaped(QString::fromLatin1(text))) << text;
    const QString token = phone::newToken();
    EXPECT_TRUE(phone::sameToken(token, QString(token)));
    QString last = token;
    // Changing only the final digit shows sameToken compares every position. The shortened and
    // empty strings show that a length difference also fails.
    last[31] = last[31] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_FALSE(phone::sameToken(token, last));
    EXPECT_FALSE(phone::sameToken(token, token.left(31)));
    EXPECT_FALSE(phone::sameToken(token, QString()));
}

// The name and answers hold quotes, angle brackets and non-ASCII letters. Reading the message back
// as JSON and finding them unchanged shows stateMessage escapes them correctly.
TEST(PhoneProtocolTest, StateMessagesCarryTheViewAndEscapeNames) {
    phone::PadView view;
    view.phase = phone::PadView::Phase::Revealed;
    view.name = QStringLiteral("Ann \"<b>\"");
    view.score = 42;
    view.answer = 3;
    view.right = true;
    view.points = 17;
    view.question = 5;
    view.questions = 10;
    view.answers = {QStringLiteral("ABBA \u2013 Waterloo"), QStringLiteral("Say \"hi\", <b>"),
                    QStringLiteral("Zo\u00eb"), QString()};
    // Parsed once from the Revealed view. The checks after the phase loop read this object, while
    // the loop builds its own messages.
    const QJsonObject object = QJsonDocument::fromJson(phone::stateMessage(view)).object();
    const QJsonArray answers = object.value(QLatin1String("answers")).toArray();
    ASSERT_EQ(answers.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(answers[i].toString(), view.answers[static_cast<size_t>(i)]) << i;
    // Between questions the pad shows no answers.
    for (const auto phase : {phone::PadView::Phase::Waiting, phone::PadView::Phase::Over,
                             phone::PadView::Phase::Setup}) {
        view.phase = phase;
        EXPECT_FALSE(QJsonDocument::fromJson(phone::stateMessage(view))
                         .object()
                         .contains(QLatin1String("answers")));
    }
    view.phase = phone::PadView::Phase::Revealed;
    EXPECT_EQ(object.value(QLatin1String("phase")).toString(), QStringLiteral("revealed"));
    EXPECT_EQ(object.value(QLatin1String("name")).toString(), view.name);
    EXPECT_EQ(object.value(QLatin1String("score")).toInt(), 42);
    EXPECT_EQ(object.value(QLatin1String("answer")).toInt(), 3);
    EXPECT_TRUE(object.value(QLatin1String("right")).toBool());
    EXPECT_EQ(object.value(QLatin1String("points")).toInt(), 17);
    EXPECT_EQ(object.value(QLatin1String("question")).toInt(), 5);
    EXPECT_EQ(object.value(QLatin1String("questions")).toInt(), 10);
}

// All 20 takes come at the same moment, so only the burst passes. After that a message is earned
// every 250 ms, which is four a second.
TEST(PhoneProtocolTest, AllowanceLetsABurstThroughThenFourASecond) {
    phone::MessageAllowance allowance;
    int allowed = 0;
    for (int i = 0; i < 20; ++i)
        allowed += allowance.take(1000) ? 1 : 0;
    EXPECT_EQ(allowed, phone::MessageAllowance::burst);
    EXPECT_FALSE(allowance.take(1100));
    EXPECT_TRUE(allowance.take(1250)) << "a quarter of a second earns one message";
    EXPECT_FALSE(allowance.take(1260));
    // A clock that goes back earns nothing.
    EXPECT_FALSE(allowance.take(500));
    // A long pause refills the burst, no more.
    allowed = 0;
    for (int i = 0; i < 20; ++i)
        allowed += allowance.take(60000) ? 1 : 0;
    // After nearly a minute the allowance holds the burst and no more, so idle time is not banked
    // beyond it.
    EXPECT_EQ(allowed, phone::MessageAllowance::burst);
}

// Frames a client sends, cut anywhere: each must be masked; one without a mask is seen at once,
// however its bytes arrive, and payloads of any length are skipped over.
TEST(ClientFrameCheckTest, EveryClientFrameMustBeMasked) {
    // Builds a client frame: the opcode byte, then the length with the mask bit 0x80 set. The
    // length is 7 bits up to 125, 126 plus two big-endian bytes below 65536, or 127 plus eight. A
    // 4-byte masking key follows, then the payload. The payload is appended as given, since only
    // the header bytes decide the check.
    const auto masked = [](QByteArray payload, unsigned char opcode = 0x81) {
        QByteArray frame(1, char(opcode));
        if (payload.size() < 126) {
            frame += char(0x80 | payload.size());
        } else if (payload.size() < 65536) {
            frame += char(0x80 | 126);
            frame += char(payload.size() >> 8);
            frame += char(payload.size() & 0xff);
        } else {
            frame += char(0x80 | 127);
            for (int shift = 56; shift >= 0; shift -= 8)
                frame += char((quint64(payload.size()) >> shift) & 0xff);
        }
        return frame + QByteArray("\x11\x22\x33\x44", 4) + payload;
    };
    const QByteArray press = R"({"press":1})";
    // The same press, but its length byte lacks 0x80, which makes it an unmasked frame.
    const QByteArray unmasked = QByteArray("\x81") + char(press.size()) + press;
    const struct {
        const char* label;
        QByteArray stream;
        bool fine;
    } cases[] = {
        {"one press", masked(press), true},
        {"an empty ping and a close", masked({}, 0x89) + masked("\x03\xe8", 0x88), true},
        {"a 300-byte and a 70,000-byte payload",
         masked(QByteArray(300, 'x')) + masked(QByteArray(70000, 'y')), true},
        {"an unmasked press", unmasked, false},
        {"an unmasked press after masked ones",
         masked(press) + masked(QByteArray(200, 'z')) + unmasked, false},
    };
    for (const auto& c : cases) {
        // Pieces of 1 and 3 bytes split headers and length fields across feeds. 1 << 20 is longer
        // than every stream here, so it feeds each stream whole.
        for (const qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(1 << 20)}) {
            ClientFrameCheck check;
            for (qsizetype at = 0; at < c.stream.size(); at += piece)
                check.feed(
                    QByteArrayView(c.stream).sliced(at, std::min(piece, c.stream.size() - at)));
            EXPECT_EQ(!check.sawUnmaskedFrame(), c.fine) << c.label << ", in pieces of " << piece;
        }
    }
}

// A join is an object with only the key "join", whose value has exactly name, picture and team.
// The name is trimmed, its runs of blanks and control characters become one space, and it holds at
// most 20 characters. "woman" or "man" gives the Gender, and the team is a whole number in range.
// Anything missing, extra, mistyped or out of range refuses the join.
TEST(PhoneProtocolTest, AJoinIsANameAPictureAndATeamAndNothingElse) {
    const struct {
        const char* message;
        bool taken;
        const char* name;
        Gender gender;
        int team;
    } cases[] = {
        {R"({"join":{"name":"Anna","picture":"woman","team":2}})", true, "Anna", Gender::Female, 2},
        {R"({"join":{"name":"  Bo   Li ","picture":"man","team":0}})", true, "Bo Li", Gender::Male,
         0},
        // A name is one plain line: breaks and control characters are spaces.
        {R"({"join":{"name":"Al\n\u0000ex\u2028","picture":"man","team":0}})", true, "Al ex",
         Gender::Male, 0},
        {R"({"join":{"name":"","picture":"man","team":0}})", true, "", Gender::Male, 0},
        {R"({"join":{"name":"Twenty characters ok","picture":"man","team":0}})", true,
         "Twenty characters ok", Gender::Male, 0},
        {R"({"join":{"name":"Twenty-one characters","picture":"man","team":0}})", false, "",
         Gender::Male, 0},
        {R"({"join":{"name":"A","picture":"cat","team":0}})", false, "", Gender::Male, 0},
        {R"({"join":{"name":"A","picture":"man","team":5}})", false, "", Gender::Male, 0},
        {R"({"join":{"name":"A","picture":"man","team":-1}})", false, "", Gender::Male, 0},
        {R"({"join":{"name":"A","picture":"man","team":1.5}})", false, "", Gender::Male, 0},
        {R"({"join":{"name":"A","picture":"man"}})", false, "", Gender::Male, 0},
        {R"({"join":{"name":"A","picture":"man","team":1,"x":1}})", false, "", Gender::Male, 0},
        {R"({"join":{"name":7,"picture":"man","team":1}})", false, "", Gender::Male, 0},
        {R"({"join":{"name":"A","picture":"man","team":1},"press":1})", false, "", Gender::Male, 0},
        {R"({"press":1})", false, "", Gender::Male, 0},
        {R"({"join":"Anna"})", false, "", Gender::Male, 0},
        {"", false, "", Gender::Male, 0},
    };
    for (const auto& c : cases) {
        const std::optional<phone::JoinRequest> join = phone::parseJoin(QByteArray(c.message));
        ASSERT_EQ(join.has_value(), c.taken) << c.message;
        if (!join)
            continue;
        EXPECT_EQ(join->name, QString::fromUtf8(c.name)) << c.message;
        EXPECT_EQ(join->gender, c.gender) << c.message;
        EXPECT_EQ(join->team, c.team) << c.message;
    }
    // The lobby offers the teams as the page draws them, and says when no seat is left.
    const QJsonObject lobby =
        QJsonDocument::fromJson(phone::lobbyMessage(teams::offeredTeams(2), 3))
            .object()
            .value(QLatin1String("lobby"))
            .toObject();
    EXPECT_EQ(lobby.value(QLatin1String("seatsLeft")).toInt(), 3);
    const QJsonArray teams = lobby.value(QLatin1String("teams")).toArray();
    ASSERT_EQ(teams.size(), 2);
    // Entry 0 of the lobby list is offeredTeam(1), so the message counts teams from 0 while
    // offeredTeam counts from 1.
    EXPECT_EQ(teams.at(0).toObject().value(QLatin1String("name")).toString(),
              teams::offeredTeam(1).name);
    // A colour goes out as '#' and six lower-case hex digits, zero-padded; 0xff, for example,
    // would be #0000ff.
    EXPECT_EQ(teams.at(1).toObject().value(QLatin1String("colour")).toString(),
              QStringLiteral("#%1").arg(teams::offeredTeam(2).colour, 6, 16, QLatin1Char('0')));
    // A refusal is an object whose "why" is a camel-case word, here nameTaken for NameTaken.
    EXPECT_EQ(QJsonDocument::fromJson(phone::joinRefusalMessage(phone::JoinRefusal::NameTaken))
                  .object()
                  .value(QLatin1String("why"))
                  .toString(),
              QStringLiteral("nameTaken"));
}
