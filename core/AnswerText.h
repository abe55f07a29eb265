#pragma once

#include <QString>

// The longest answer text shown; a tag may hold thousands of characters.
constexpr int longestAnswerText = 100;

// A song's name as an answer shows it: without control characters or line breaks, and shortened
// with an ellipsis past longestAnswerText characters.
QString answerTextOf(const QString& name);
