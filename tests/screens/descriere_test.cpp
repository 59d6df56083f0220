// The screen descriptions: what they say for a few telling elements, and that they say exactly what
// the screens draw (texts redrawn from the description give the same pixels; cell boxes lie on the
// drawn cells).
#include "display/describe.h"
#include "display/graph.h"
#include "screens/configuratie.h"
#include "screens/descriere.h"
#include "screens/panou.h"
#include "screens/tabel.h"
#include "tests/screens/ecran.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ecran::Pixel;

struct CazCelula {
  int32_t z;
  const char* simbol;
  const char* denumire;
  const char* masa;
  display::Box cutie;
};

// H and HE share row 1; FE is the worked example; N carries a second name; LA sits in row 10 and
// UUT has no mass.
const CazCelula kCelule[] = {
    {1, "H", "HIDROGEN", "1.01", {32, 39, 64, 78}},
    {2, "HE", "HELIU", "4.00", {576, 39, 608, 78}},
    {7, "N", "AZOT (NITROGEN)", "14.01", {480, 78, 512, 117}},
    {26, "FE", "FIER", "55.85", {256, 156, 288, 195}},
    {57, "LA", "LANTAN", "138.91", {96, 390, 128, 429}},
    {113, "UUT", "UNUNTRIU", "", {416, 273, 448, 312}},
};

TEST(DescriereTabel, NamesEveryElementCellInOrderOfZ) {
  const display::ScreenDescription d = DescriereTabel(32, 39);
  EXPECT_EQ(d.screen, display::Screen::kTable);
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts[0].text, "TABELUL PERIODIC AL ELEMENTELOR");
  ASSERT_EQ(d.cells.size(), 118u);
  for (int32_t z = 1; z <= 118; ++z) EXPECT_EQ(d.cells[static_cast<std::size_t>(z - 1)].z, z);
  for (const CazCelula& caz : kCelule) {
    const display::DescribedCell& c = d.cells[static_cast<std::size_t>(caz.z - 1)];
    EXPECT_EQ(c.symbol, caz.simbol) << caz.z;
    EXPECT_EQ(c.name, caz.denumire) << caz.z;
    EXPECT_EQ(c.mass, caz.masa) << caz.z;
    EXPECT_EQ(c.box, caz.cutie) << caz.z;
  }
}

TEST(DescriereElement, TheNineTextsOfIronInReadingOrder) {
  const display::ScreenDescription d = DescriereElement(26, 319, 20.0);
  EXPECT_EQ(d.screen, display::Screen::kElement);
  EXPECT_EQ(d.z, 26);
  EXPECT_TRUE(d.cells.empty());
  std::vector<std::string> texte;
  for (const display::DescribedText& t : d.texts) texte.push_back(t.text);
  EXPECT_EQ(texte, (std::vector<std::string>{
                       "MODELUL OSCILATIEI NORULUI ELECTRONIC",
                       "1S2+2S2+2P6+3S2+3P6+4S2+3D6",
                       "  26 +",
                       "  30 N",
                       "DENUMIRE (SIMBOL): FIER  (FE)",
                       "MASA ATOMICA: 55.847 g/mol; Se topeste la: 1535.0\xB0" "C; Fierbe la: 2750.0\xB0" "C",
                       "DENSITATE LA 20\xB0" "C :7.87 g/cmc STARE DE AGREGARE: solida",
                       "DESCOPERIT DIN VECHIME",
                       "ELECTRONI PE STRATURI: 2 8 14 2 0 0 0 ",
                   }));
}

// Draws every text of a description on the active page, as the screens would.
void DeseneazaTexteleDescrise(const display::ScreenDescription& d, uint32_t culoare) {
  SetColor(culoare);
  for (const display::DescribedText& t : d.texts) {
    SetTextStyle(t.font, 0, t.size);
    SetTextJustify(t.horizontal, t.vertical);
    OutTextXY(t.x, t.y, t.text);
  }
}

class DescriereEcran : public ecran::EcranDeschis, public ::testing::WithParamInterface<int32_t> {};

// The element screen's texts redrawn from its description on a clean page give exactly the pixels the
// screen draws (the nucleus outline aside), and every published box holds its text's pixels.
TEST_P(DescriereEcran, ElementTextsAreWhatTheScreenDraws) {
  const int32_t z = GetParam();
  Stare.ElementAles = z;
  Stare.CentruX = 319;
  Stare.CentruY = 239;
  Stare.TemperaturaReferinta = 20.0;
  SetActivePage(2);
  ClearDevice();
  DeseneazaPanoulText();
  DeseneazaConfiguratia();

  DescrieEcranulElement();
  const display::ScreenDescription d = display::CurrentDescription();
  ASSERT_EQ(d.texts.size(), 9u);
  SetActivePage(3);
  ClearDevice();
  DeseneazaTexteleDescrise(d, NamedColor(0xFFFFFF));

  int diferite = 0, inAfaraCutiilor = 0;
  for (int y = 0; y < display::kHeight; ++y) {
    for (int x = 0; x < display::kWidth; ++x) {
      const bool inNucleu = (x - 319) * (x - 319) + (y - 239) * (y - 239) > 27 * 27 &&
                            (x - 319) * (x - 319) + (y - 239) * (y - 239) <= 29 * 29;
      if (!inNucleu && Pixel(2, x, y) != Pixel(3, x, y)) ++diferite;
      if (Pixel(3, x, y) == 0) continue;
      bool inCutie = false;
      for (const display::DescribedText& t : d.texts) {
        inCutie = inCutie || (x >= t.box.left && x <= t.box.right && y >= t.box.top && y <= t.box.bottom);
      }
      if (!inCutie) ++inAfaraCutiilor;
    }
  }
  EXPECT_EQ(diferite, 0) << "pixels where the description's texts differ from the screen's";
  EXPECT_EQ(inAfaraCutiilor, 0) << "text pixels outside every published box";
  // The shells line's cell ends on the last row, as the screen draws it.
  EXPECT_EQ(d.texts[8].box.bottom, 479);
}

INSTANTIATE_TEST_SUITE_P(Elemente, DescriereEcran, ::testing::Values(1, 26, 80, 118));

// The table's heading as described draws the screen's heading, and each cell box lies on a drawn
// cell: its corners on the outline, its inside in the cell's colour.
using TabelDescris = ecran::EcranDeschis;

TEST_F(TabelDescris, LiesOnTheDrawnTable) {
  DeseneazaTabelul();
  DescrieTabelul();
  const display::ScreenDescription d = display::CurrentDescription();
  ASSERT_EQ(d.cells.size(), 118u);
  const display::Box titlu = d.texts[0].box;
  for (int y = 0; y < display::kHeight; ++y) {
    for (int x = 0; x < display::kWidth; ++x) {
      // White above the grid, and between the cells of H and HE, is the heading's; below, cells.
      const bool sus = y < 39 || (y < 78 && x > 64 && x < 576);
      if (!sus || Pixel(0, x, y) != NamedColor(0xFFFFFF)) continue;
      EXPECT_TRUE(x >= titlu.left && x <= titlu.right && y >= titlu.top && y <= titlu.bottom)
          << "a heading pixel outside its box at " << x << "," << y;
    }
  }
  for (const display::DescribedCell& c : d.cells) {
    const display::Box b = c.box;
    for (const auto& [x, y] : {std::pair{b.left, b.top}, {b.right, b.top}, {b.left, b.bottom}, {b.right, b.bottom}}) {
      EXPECT_EQ(Pixel(0, x, y), NamedColor(0x000000)) << c.z;
    }
    EXPECT_EQ(Pixel(0, b.left + 1, b.top + 1), NamedColor(CuloareCelula(c.z))) << c.z;
    EXPECT_EQ(Pixel(0, b.right - 1, b.bottom - 1), NamedColor(CuloareCelula(c.z))) << c.z;
  }
}

}  // namespace
