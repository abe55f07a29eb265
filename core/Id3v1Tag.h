#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The ID3 version 1 trailer: the last 128 bytes of a song file.
struct Id3v1Tag {
    QString title;
    QString artist;
    QString album;
    QString year;
    QString comment;
    int genre = 0;
};

constexpr int id3v1Size = 128;

// Decodes a 128-byte trailer; nothing when it does not begin with "TAG".
std::optional<Id3v1Tag> parseId3v1(QByteArrayView trailer);

// Reads the trailer of a file, opening it read-only; nothing when the file is missing, shorter
// than a trailer or has no tag.
std::optional<Id3v1Tag> readId3v1(const QString& path);
