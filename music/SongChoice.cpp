/*
 * Runs one song question and the volume slider beside it. liedspelen draws the song and three
 * wrong answers, plays the song, fills the four answer boxes, and stores the right slot and the
 * song's path in the game state. id3v1 reads its tags from that stored path, so it comes after a
 * draw.
 */
#include "SongChoice.h"

#include "Form1.h"
#include "GameState.h"
#include "Id3v1Tag.h"
#include "RandomNumbers.h"
#include "SongDraw.h"
#include "SongPlayer.h"

#include <QLineEdit>
#include <QSlider>
#include <QTimer>

QString playablePath(const QString& listedPath) {
    // A single leading backslash is a path from a drive's root and gets c: in front (\music\a.mp3
    // becomes c:\music\a.mp3); a path starting with two backslashes is kept as it is.
    if (listedPath.startsWith(QLatin1Char('\\')) && !listedPath.startsWith(QLatin1String("\\\\")))
        return QStringLiteral("c:") + listedPath;
    return listedPath;
}

bool liedspelen(Form1& form) {
    GameState& state = gameState();
    if (!canDraw(state.maxlied,
                 static_cast<int>(std::min(state.liedpaden.size(), state.liednamen.size()))))
        return false;
    const SongDraw draw = drawQuestion(state.maxlied, rnd);
    state.huidiglied = playablePath(state.liedpaden.at(draw.s));
    form.WindowsMediaPlayer1.playFile(state.huidiglied);

    int order[4] = {draw.d1, draw.d2, draw.d3, 0};
    // The right name goes into its slot; the wrong ones keep their order around it.
    int wrong = 0;
    for (int slot = 1; slot <= 4; ++slot) {
        // Example: with draw.slot 2, boxes 1 to 4 get the names of d1, s, d2 and d3.
        const int index = slot == draw.slot ? draw.s : order[wrong++];
        form.keuze[static_cast<size_t>(slot - 1)]->setText(state.liednamen.at(index));
    }
    state.juistantwoord = static_cast<int16_t>(draw.slot);
    return true;
}

void liedstoppen(Form1& form) {
    form.WindowsMediaPlayer1.stop();
}

void id3v1(Form1& form) {
    const std::optional<Id3v1Tag> tag = readId3v1(gameState().huidiglied);
    if (!tag)
        return;
    form.txtTrack1->setText(tag->title);
    form.txtArtist1->setText(tag->artist);
    form.txtAlbum1->setText(tag->album);
    form.txtYear1->setText(tag->year);
    form.txtComments1->setText(tag->comment);
}

void tmrslider_Timer(Form1& form) {
    GameState& state = gameState();
    const int before = state.sliderteller;
    state.sliderteller = static_cast<int16_t>(before - 1);
    // The slider sets the count to 2, so focus returns on the second tick; any new slider move
    // sets it back to 2.
    if (before == 1) {
        form.focusKeyCatcher();
        form.tmrslider->stop();
    }
}

void attachVolumeControl(Form1& form) {
    QObject::connect(form.slider1, &QSlider::valueChanged, &form, [&form](int value) {
        form.WindowsMediaPlayer1.setVolume(value);
        form.tmrslider->start();
        gameState().sliderteller = 2;
    });
    QObject::connect(form.slider1, &QSlider::sliderReleased, &form,
                     [&form] { form.focusKeyCatcher(); });
    QObject::connect(form.tmrslider, &QTimer::timeout, &form, [&form] { tmrslider_Timer(form); });
}
