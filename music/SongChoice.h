#pragma once

#include <QString>

class Form1;

// Draws the question's song and three wrong answers, fills the answer boxes, sets the right slot
// and starts the song. Returns false, showing and playing nothing, when the song list cannot give
// four different answers.
bool liedspelen(Form1& form);

// Stops the song (the clock ran out).
void liedstoppen(Form1& form);

// Reads the tag of the song now playing into the hidden tag fields; they keep their text when
// the file has no tag.
void id3v1(Form1& form);

// The path handed to the player for a playlist path.
QString playablePath(const QString& listedPath);

// The volume slider: sets the player's volume and gives the keyboard back to the key catcher.
void attachVolumeControl(Form1& form);
void tmrslider_Timer(Form1& form);
