#pragma once

// The windows are designed with "MS Sans Serif", "Courier New" and "Viner Hand ITC"; these map the
// three families to metric-compatible or look-alike fonts installed with the program.
void registerFontSubstitutions();
