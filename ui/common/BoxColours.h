#pragma once

#include <cstdint>

class QLineEdit;

// Background of a text box: a colour word, or the system's normal window colour.
void setBoxBackground(QLineEdit* box, uint32_t colourWord);
void setNormalBoxBackground(QLineEdit* box);
