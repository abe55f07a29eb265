#pragma once

#include "core/Show.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class PickList;
class QComboBox;
class QLabel;
class QFileDialog;
class QLineEdit;
class QPushButton;
class QToolButton;
class QuizSetup;

// Setup step 1: the playlist (or a music folder), the quiz length and the time to answer, and the
// game: Classic, or a show of rounds. A view of the quiz setup; Next moves the setup on to the
// players.
class SettingsStep final : public QWidget {
    Q_OBJECT
public:
    // Shows the Open dialog; returns the chosen file, or an empty text when cancelled.
    using OpenDialog = std::function<QString(QWidget* parent, const QString& startFolder)>;

    explicit SettingsStep(QuizSetup& setup, QWidget* parent = nullptr);

    // Tests answer the Open dialog and the folder dialog themselves.
    void setOpenDialog(OpenDialog dialog) { m_openDialog = std::move(dialog); }
    void setFolderDialog(OpenDialog dialog) { m_folderDialog = std::move(dialog); }

    static const QString openDialogFilter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A playlist or a music folder dropped onto the step is chosen.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void browseForPlaylist();
    void chooseFolder();
    void next();
    void showSetup();

    QuizSetup& m_setup;
    OpenDialog m_openDialog;
    OpenDialog m_folderDialog;
    QString m_dialogFileName;
    // The quiz master chose this source here: it is read at once.
    void chooseSource(const QString& source);
    // The source chosen here cannot make a quiz.
    bool refused() const;
    // The source last looked at, and what is wrong with it (empty when nothing).
    QString m_checkedSource;
    QString m_sourceProblem;
    QLineEdit* m_playlistBox = nullptr;
    PickList* m_lengthList = nullptr;
    // Classic or Show, and the show's rounds.
    QComboBox* m_gameList = nullptr;
    QPushButton* m_roundsButton = nullptr;
    QLabel* m_showLine = nullptr;
    QList<Round> m_rounds;
    void showGame();
    void editRounds();
    PickList* m_answerTimeList = nullptr;
    QPushButton* m_nextButton = nullptr;
    QToolButton* m_recentButton = nullptr;
};

// The Open dialog for playlists, starting in the given folder.
QString choosePlaylistFile(QWidget* parent, const QString& startFolder);
// The dialog for a music folder; empty when cancelled.
QString chooseMusicFolder(QWidget* parent, const QString& startFolder);
// The same dialog, not yet shown.
std::unique_ptr<QFileDialog> makePlaylistDialog(QWidget* parent, const QString& startFolder);
