#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>

// The songs of a music folder: every audio file under it, subfolders included.
namespace folder {

// Whether the file name ends in an extension of audio that the player plays (any letter case).
bool isAudioFileName(QStringView name);

// The same extensions as file dialog patterns ("*.mp3", ...), so that a chooser shows the files a
// folder's walk would take.
QStringList audioNamePatterns();

// Every audio file under the folder, in name order, folder by folder. Hidden files and folders
// (a name starting with ".") are skipped; symbolic links are followed, but every folder is entered
// once at most, so a link loop ends. Stops early, with what it found so far, once `stop` is set;
// `found` counts the songs as they are found.
QStringList audioFilesUnder(const QString& root, const std::atomic<bool>& stop,
                            std::atomic<int>& found);

} // namespace folder
