#pragma once

// Before the application starts: Qt's offscreen platform with one 3840x2160 screen, so that a
// full-screen window really is that big.
void useOffscreen3840x2160();
