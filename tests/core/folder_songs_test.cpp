/*
 * Tests the folder walk and the audio name check. audioFilesUnder walks a tree and returns full
 * paths of audio files, counting them in found and honouring the stop flag. It leaves out hidden
 * files and folders, non-audio names, a link that loops back up, a second route into a folder it
 * already lists, and a pipe named like a song. isAudioFileName decides by extension in any case,
 * and audioNamePatterns must agree with it.
 */
#include "core/FolderSongs.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(FolderSongsTest, EveryAudioFileUnderTheFolderOnceNoHiddenOnesNoEndlessLoop) {
    ScratchFolder scratch;
    const QString root = scratch.folder();
    for (const char* folder : {"Rock/Live", "Jazz", ".hidden", "Rock/.cache"})
        ASSERT_TRUE(QDir(root).mkpath(QString::fromLatin1(folder)));
    for (const char* file : {"a.mp3", "B.FLAC", "notes.txt", "cover.jpg", ".secret.mp3",
                             "Rock/c.ogg", "Rock/Live/d.opus", "Rock/Live/e.m4a", "Jazz/f.wav",
                             ".hidden/g.mp3", "Rock/.cache/h.mp3", "mp3", "playlist.m3u"})
        scratch.write(QString::fromLatin1(file), "x");
    // A link back up the tree, a link to a folder seen anyway, a pipe named like a song.
    ASSERT_EQ(::symlink(root.toLocal8Bit().constData(),
                        (root + "/Rock/Live/loop").toLocal8Bit().constData()),
              0);
    // The link "Jazz again" leads into Jazz, yet f.wav must be listed once, as "Jazz/f.wav".
    ASSERT_EQ(::symlink((root + "/Jazz").toLocal8Bit().constData(),
                        (root + "/Jazz again").toLocal8Bit().constData()),
              0);
    // A FIFO carries an audio extension but is not a regular file, and the expected list leaves it
    // out.
    ASSERT_EQ(::mkfifo((root + "/pipe.mp3").toLocal8Bit().constData(), 0600), 0);

    std::atomic<bool> stop = false;
    std::atomic<int> found = 0;
    const QStringList songs = folder::audioFilesUnder(root, stop, found);
    QStringList relative;
    for (const QString& song : songs)
        relative.append(song.mid(root.size() + 1));
    // Files directly in the root come before those in subfolders. "B.FLAC" sorts before "a.mp3",
    // upper case ahead of lower.
    EXPECT_EQ(relative, (QStringList{"B.FLAC", "a.mp3", "Jazz/f.wav", "Rock/c.ogg",
                                     "Rock/Live/d.opus", "Rock/Live/e.m4a"}));
    EXPECT_EQ(found.load(), songs.size());

    // With stop already set, the walk returns nothing.
    stop = true;
    std::atomic<int> none = 0;
    EXPECT_TRUE(folder::audioFilesUnder(root, stop, none).isEmpty()) << "stopped at once";
}

TEST(FolderSongsTest, AudioFilesAreKnownByTheirExtensionInAnyCase) {
    for (const char* name :
         {"a.mp3", "a.MP3", "b.flac", "c.ogg", "d.opus", "e.m4a", "f.wav", "g.aiff", "h.wma"})
        EXPECT_TRUE(folder::isAudioFileName(QString::fromLatin1(name))) << name;
    for (const char* name : {"mp3", ".mp3x", "a.mp3.txt", "cover.jpg", "list.m3u", "a.xspf"})
        EXPECT_FALSE(folder::isAudioFileName(QString::fromLatin1(name))) << name;
}

TEST(FolderSongsTest, AudioIsKnownByEveryExtensionThePlayerDemuxes) {
    for (const char* name : {"a.mp3", "b.TTA", "c.aifc", "d.3g2", "e.xm", "f.mod", "g.S3M", "h.it",
                             "i.rf64", "j.ac3", "k.eac3", "l.aac", "m.opus", "n.wv"})
        EXPECT_TRUE(folder::isAudioFileName(QString::fromLatin1(name))) << name;
    // These names are refused: a trailing dot, an over-long extension, and a non-ASCII one.
    for (const char* name : {"a.txt", "mp3", ".mp3", "a.m3u", "a.mp3.part", "a.jpg", "a.",
                             "a.verylongextension", "a.m\u00e4"})
        EXPECT_FALSE(folder::isAudioFileName(QString::fromUtf8(name))) << name;
    // The chooser's patterns are the walk's list: each one names a file the walk takes.
    const QStringList patterns = folder::audioNamePatterns();
    EXPECT_TRUE(patterns.contains(QStringLiteral("*.tta")));
    // mid(1) drops the leading '*', so "*.tta" is checked as "song.tta".
    for (const QString& pattern : patterns)
        EXPECT_TRUE(folder::isAudioFileName(QStringLiteral("song") + pattern.mid(1)))
            << pattern.toStdString();
}
