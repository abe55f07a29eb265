// Drawing a question of each kind among 32,767 songs as a show plays it: the song that plays and
// its four answers, drawn ahead by the game model. 6,000 draws per kind (with "Look for same
// genre" on, and with No song twice), the slowest of each, in milliseconds.
#include "bench/SilentPlayer.h"
#include "core/GameModel.h"
#include "core/GameState.h"
#include "core/RandomNumbers.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    randomizeWithSeed(7);
    constexpr int songs = 32767;
    constexpr int draws = 6000;
    QuizSettings settings;
    settings.playerCount = 1;
    settings.secondsToAnswer = 20;
    settings.players(1).name = QStringLiteral("P1");
    settings.players(1).device = InputDevice::KeySet1;
    QStringList paths;
    QStringList names;
    std::vector<SongTags> tags;
    // 2,000 artists in 40 genres, 70 years; one song in ten without a year, one in twenty
    // without an artist.
    for (int s = 0; s < songs; ++s) {
        paths << QStringLiteral("/music/%1.mp3").arg(s);
        names << QStringLiteral("Title %1").arg(s);
        SongTags tag;
        tag.artist = s % 20 == 0 ? QString() : QStringLiteral("Artist %1").arg(s % 2000);
        tag.year = static_cast<int16_t>(s % 10 == 0 ? 0 : 1950 + s % 70);
        tag.genre = QStringLiteral("Genre %1").arg(s % 40);
        tags.push_back(tag);
    }
    GameState state;
    SilentPlayer player;
    GameModel model(state, player);
    model.setAnswerChoice(AnswerChoice::SameGenre);
    for (const bool noSongTwice : {false, true}) {
        model.setNoSongTwice(noSongTwice);
        for (const QuestionKind kind : question::allKinds) {
            settings.rounds = {{QStringLiteral("All"), RoundType::StopTheClock, kind, draws + 1}};
            model.startGame(settings, paths, names, tags);
            model.continueShow();
            double slowest = 0;
            for (int i = 0; i < draws; ++i) {
                QElapsedTimer clock;
                clock.start();
                // Plays the question drawn ahead and draws the next one.
                model.playNextSong();
                slowest = std::max(slowest, static_cast<double>(clock.nsecsElapsed()) / 1e6);
            }
            model.gameEnd();
            std::printf("draw: %s questions among %d songs%s, slowest of %d %.3f ms\n",
                        qPrintable(question::kindName(kind)), songs,
                        noSongTwice ? " (no song twice)" : "", draws, slowest);
        }
    }
    return 0;
}
