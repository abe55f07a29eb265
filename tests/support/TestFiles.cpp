/*
 * Scratch-file writing that fails the test when a write is incomplete, an ID3v1 trailer builder,
 * event-loop waits that keep Qt events flowing while a test waits, and the derivation of a phone
 * page's live channel address.
 */
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

QString ScratchFolder::write(const QString& name, const QByteArray& bytes) const {
    const QString file = path(name);
    QFile out(file);
    // A fixture that is not there would let a test pass for the wrong reason.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
        ADD_FAILURE() << "cannot write the scratch file " << file.toStdString();
    return file;
}

QString demoFolder() {
    return qEnvironmentVariable("VELKORA_DEMO_DIR");
}

QByteArray id3v1Trailer(const QByteArray& title, const QByteArray& artist, const QByteArray& album,
                        const QByteArray& year, const QByteArray& comment, char padding,
                        const QByteArray& marker) {
    // Each field is cut, then padded to its width: "Pia" in 30 becomes 3 bytes and 27 padding
    // bytes, while a 40-byte title keeps its first 30.
    auto field = [padding](QByteArray text, int width) {
        text.truncate(width);
        return text.leftJustified(width, padding);
    };
    // With a three-byte marker the trailer is 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes; a shorter
    // marker makes it shorter.
    QByteArray trailer = marker.left(3);
    trailer += field(title, 30);
    trailer += field(artist, 30);
    trailer += field(album, 30);
    trailer += field(year, 4);
    trailer += field(comment, 30);
    // The last byte is the ID3v1 genre byte.
    trailer += char(12);
    return trailer;
}

bool waitUntil(const std::function<bool()>& condition, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    // The condition is checked before the deadline, so one that already holds returns true even
    // with zero milliseconds.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Events are processed for at most 10 ms per round, then a 2 ms sleep, so the deadline is
        // overrun by at most about one round.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void spinEventsFor(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

QUrl channelOf(const QUrl& link) {
    QUrl channel = link;
    channel.setScheme(QStringLiteral("ws"));
    QString path = link.path();
    path.replace(QStringLiteral("/p/"), QStringLiteral("/ws/"));
    path.replace(QStringLiteral("/j/"), QStringLiteral("/ws/"));
    channel.setPath(path);
    return channel;
}
