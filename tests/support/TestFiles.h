#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

// A scratch folder for files a test writes.
class ScratchFolder {
public:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const;
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The folder of the demo library built with the program.
QString demoFolder();

// A 128-byte ID3v1 trailer built from its fields, each padded with the given byte.
QByteArray id3v1Trailer(const QByteArray& title, const QByteArray& artist, const QByteArray& album,
                        const QByteArray& year, const QByteArray& comment, char padding = '\0',
                        const QByteArray& marker = "TAG");

// A string literal's bytes, NULs inside included, without the final one.
template <size_t size> QByteArray bytesOf(const char (&literal)[size]) {
    return QByteArray(literal, size - 1);
}

// Spins the event loop until the condition holds or the time runs out.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000);

// Lets events run for a measured while, for checks that something holds over time.
void spinEventsFor(int milliseconds);

#include <QStringList>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    for (const QString& text : list)
        *out << '"' << text.toStdString() << "\" ";
    *out << '}';
}

// The live channel of a phone's page link: ws://host:port/ws/<token> for
// http://host:port/p/<token> (a seat) or http://host:port/j/<token> (the lobby).
QUrl channelOf(const QUrl& link);
