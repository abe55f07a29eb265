// Form2: setup step 1, the settings.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class PickList;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
struct QuizSettings;

// Setup step 1: the playlist, the quiz length and the time to answer, written into the quiz
// settings the wizard carries.
class Form2 final : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QuizSettings& settings, QWidget* parent = nullptr);

    void Command1_Click();
    void Timer1_Timer();
    void cmdNext_Click();

    // Shows the Open dialog; returns the chosen file, or an empty text when cancelled.
    // Tests replace it.
    std::function<QString(QWidget* parent, const QString& startFolder)> showOpenDialog;

    static const QString openDialogFilter;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtpad = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* Label3 = nullptr;
    PickList* Combo1 = nullptr;
    QLabel* Label4 = nullptr;
    PickList* Combo2 = nullptr;
    QPushButton* cmdNext = nullptr;
    QTimer* Timer1 = nullptr;

signals:
    // Next: the settings are stored; the player setup step opens.
    void playerSetupRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QuizSettings& m_settings;
    QString m_dialogFileName;
};

// The Open dialog for playlists, starting in the given folder.
QString choosePlaylistFile(QWidget* parent, const QString& startFolder);

class QFileDialog;
// The same dialog, not yet shown.
std::unique_ptr<QFileDialog> makePlaylistDialog(QWidget* parent, const QString& startFolder);
