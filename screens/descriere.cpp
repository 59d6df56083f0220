// The screen descriptions: the same texts, anchors and styles as the drawing code uses, and the cell
// boxes of the table, so that what assistive technology reads is what the screen shows.
#include "screens/descriere.h"

#include "data/elemente.h"
#include "display/graph.h"
#include "screens/configuratie.h"
#include "screens/panou.h"
#include "screens/stare.h"
#include "screens/tabel.h"

#include <string>
#include <utility>

namespace {

// Packs one drawn text; x and y are narrowed to int16_t, so anchors must fit that range.
display::DescribedText Text(std::string text, int32_t x, int32_t y, uint16_t font, uint16_t size,
                            uint16_t horizontal, uint16_t vertical) {
  display::DescribedText described;
  described.text = std::move(text);
  described.x = static_cast<int16_t>(x);
  described.y = static_cast<int16_t>(y);
  described.font = font;
  described.size = size;
  described.horizontal = horizontal;
  described.vertical = vertical;
  return described;
}

}  // namespace

display::ScreenDescription DescriereTabel(int32_t latimeCelula, int32_t inaltimeCelula) {
  display::ScreenDescription descriere;
  descriere.screen = display::Screen::kTable;
  descriere.texts.push_back(Text("TABELUL PERIODIC AL ELEMENTELOR", GetMaxX() / 2, 40, 3, 3, 1, 2));
  // Elemente is read from index 1 through NumarElemente, so cells come out in order of Z.
  for (int32_t z = 1; z <= NumarElemente; ++z) {
    const TipElement& e = Elemente[z];
    // Pozitie counts places row by row, 18 to a row, from 1: Pozitie 20 gives c = 19 % 18 + 1 = 2
    // and r = 19 / 18 + 1 = 2.
    const int32_t c = (e.Pozitie - 1) % 18 + 1;
    const int32_t r = (e.Pozitie - 1) / 18 + 1;
    display::DescribedCell celula;
    // With cells 32 by 39, c = 8 and r = 4 give the box 256,156 to 288,195; since c and r start at
    // 1, no cell lies in column or row 0.
    celula.box = display::Box{latimeCelula * c, inaltimeCelula * r, latimeCelula * (c + 1), inaltimeCelula * (r + 1)};
    celula.z = z;
    celula.symbol = std::string(e.Simbol);
    celula.name = std::string(e.Denumire);
    celula.mass = TextMasaCelula(z);
    descriere.cells.push_back(std::move(celula));
  }
  return descriere;
}

display::ScreenDescription DescriereElement(int32_t z, int32_t centruX, double temperaturaReferinta) {
  display::ScreenDescription descriere;
  descriere.screen = display::Screen::kElement;
  descriere.z = z;
  // Every line here shares font 0, size 2 and the same justification; only the text and the anchor
  // differ.
  auto linie = [&](std::string text, int32_t x, int32_t y) {
    descriere.texts.push_back(Text(std::move(text), x, y, 0, 2, 1, 1));
  };
  linie(TitluModel, GetMaxX() / 2, 20);
  linie(ConfiguratiaElectronica(z), centruX, 40);
  // The two nucleus labels are anchored 4 pixels left of the centre; the other lines are not.
  linie(TextSarcina(z), centruX - 4, 240);
  linie(TextNeutroni(z), centruX - 4, 255);
  linie(TextDenumire(z), centruX, 420);
  linie(TextMasa(z), centruX, 435);
  linie(TextDensitate(z, temperaturaReferinta), centruX, 450);
  linie(TextDescoperitor(z), centruX, 465);
  linie(TextStraturi(z), centruX, 480);
  return descriere;
}

void DescrieTabelul() { display::DescribeScreen(DescriereTabel(Stare.LatimeCelula, Stare.InaltimeCelula)); }

// This reads the temperature and centre that PregatesteEcranulElement sets, so it must come after
// that call, as in RuleazaProgramul.
void DescrieEcranulElement() {
  display::DescribeScreen(DescriereElement(Stare.ElementAles, Stare.CentruX, Stare.TemperaturaReferinta));
}
