// What each screen shows, as a description for assistive technology (display/describe.h): built from
// the program state and the catalogue, published once when a screen opens, never per frame.
#pragma once

#include "display/describe.h"

#include <cstdint>

// The table screen with cells of that size: the heading and every element cell in order of Z.
display::ScreenDescription DescriereTabel(int32_t latimeCelula, int32_t inaltimeCelula);

// The element screen of Z, centred on x = centruX: the heading, the configuration line, the two nucleus
// labels and the five data lines, in that order, exactly as drawn.
display::ScreenDescription DescriereElement(int32_t z, int32_t centruX, double temperaturaReferinta);

// Publishes the description of the screen just drawn, from the program state.
void DescrieTabelul();
void DescrieEcranulElement();
