/*
 * Opens a WebSocket to the channel derived from a lobby link, with the pad id as its query, and
 * records what it receives. A message carrying "token" sets the seat's token and is not stored.
 * Every other message is appended to heard as a JSON object. hears() scans from a cursor that only
 * moves forward, so successive calls find successive matching messages. join() sends the seat's
 * name, picture and team.
 */
#pragma once

#include "tests/support/TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QWebSocket>

#include <vector>

// A page on the lobby's channel or a seat's: what it hears, as JSON objects, and the seat's
// token once it has joined.
struct LobbyPage {
    explicit LobbyPage(const QUrl& link, const QString& padId) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            // A token message replaces any earlier token; it never reaches heard, so hears()
            // cannot match it.
            if (message.contains(QLatin1String("token")))
                token = message.value(QLatin1String("token")).toString();
            else
                heard.push_back(message);
        });
        QUrl channel = channelOf(link);
        channel.setQuery(QStringLiteral("pad=") + padId);
        socket.open(channel);
    }
    bool waitOpen() {
        return waitUntil([this] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    bool waitClosed() {
        return waitUntil([this] { return socket.state() == QAbstractSocket::UnconnectedState; });
    }
    // Waits for the next message whose phase (or "lobby") is the one named.
    bool hears(const QString& what) {
        return waitUntil([&] {
            for (; seen < heard.size(); ++seen) {
                const QJsonObject& m = heard[seen];
                if (m.value(QLatin1String("phase")).toString() == what || m.contains(what)) {
                    // The return skips the loop's own increment, so the cursor is moved past the
                    // match here; without this the next call would match the same message again.
                    ++seen;
                    return true;
                }
            }
            return false;
        });
    }
    // heard must not be empty; back() on an empty vector is undefined.
    const QJsonObject& last() const { return heard.back(); }
    // Sends one compact JSON object of the form {"join":{"name","picture","team"}}; its answer,
    // such as the token, arrives through the handler above.
    void join(const QString& name, const char* picture = "man", int team = 0) {
        socket.sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("join"),
                                       QJsonObject{{QStringLiteral("name"), name},
                                                   {QStringLiteral("picture"), picture},
                                                   {QStringLiteral("team"), team}}}})
                .toJson(QJsonDocument::Compact)));
    }

    QWebSocket socket;
    std::vector<QJsonObject> heard;
    size_t seen = 0;
    QString token;
};
