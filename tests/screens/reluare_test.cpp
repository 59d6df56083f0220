// The screens drawn again from their recorded calls (display/record.h): at the page's own size every
// golden picture exactly; at the usual desktop and phone scales the cells, the heading and the
// symbols where the scale puts them.
#include "data/elemente.h"
#include "display/present.h"
#include "display/record.h"
#include "screens/program.h"
#include "screens/tabel.h"
#include "tests/screens/ecran.h"
#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The page's recording replayed onto a picture of the given size.
struct Reluare {
  int latime = 0;
  int inaltime = 0;
  std::vector<uint8_t> pixeli;
  uint8_t At(int x, int y) const { return pixeli[static_cast<std::size_t>(y) * latime + x]; }
};

Reluare Reia(int pagina, display::present::PictureSize marime) {
  static display::text::Typefaces fete;
  display::record::Recording inregistrare;
  display::record::CopyOf(pagina, inregistrare);
  EXPECT_TRUE(inregistrare.complete);
  Reluare r{marime.width, marime.height, std::vector<uint8_t>(static_cast<std::size_t>(marime.width) * marime.height)};
  display::record::Replay(inregistrare, display::PagePixels(pagina),
                          display::Canvas{r.pixeli.data(), r.latime, r.inaltime}, fete);
  return r;
}

class ReluareGolden : public ecran::EcranDeschis, public ::testing::WithParamInterface<int32_t> {};

// Z = 0 stands for the table screen.
TEST_P(ReluareGolden, LaScara1EsteGoldenul) {
  const int32_t z = GetParam();
  if (z == 0) {
    DeseneazaTabelul();
  } else {
    ecran::DeseneazaElementul(z);
  }
  const Reluare r = Reia(0, display::present::SizeAt(1.0));
  picture::ExpectMatchesGolden(z == 0 ? "screen_table" : "screen_element_" + std::to_string(z), r.pixeli.data(),
                               r.latime, r.inaltime);
}

INSTANTIATE_TEST_SUITE_P(Ecrane, ReluareGolden, ::testing::Values(0, 1, 26, 41, 80, 118));

class ReluareLaScara : public ecran::EcranDeschis, public ::testing::WithParamInterface<double> {
 protected:
  // The first picture column (row) of a page column (row) at this scale.
  int Muchie(int v) const { return static_cast<int>(std::floor(v * GetParam())); }
};

// Every cell's border is black on exactly its scaled columns and rows, and the fill begins right
// inside it; the symbol (the black ink inside the border) sits on its scaled baseline, centred on the
// cell's scaled middle; the heading sits on its scaled baseline, about s times as tall.
TEST_P(ReluareLaScara, CeluleleSimbolurileSiTitlulLaLocurileScalate) {
  const double s = GetParam();
  DeseneazaTabelul();
  const Reluare r = Reia(0, display::present::SizeAt(s));
  ASSERT_EQ(r.latime, std::lround(640 * s));
  const uint8_t negru = static_cast<uint8_t>(NamedColor(0x000000));
  const int l = Stare.LatimeCelula, h = Stare.InaltimeCelula;
  int celule = 0;
  for (int32_t c = 1; c <= 18; ++c) {
    for (int32_t rand = 1; rand <= 11; ++rand) {
      const int32_t z = CautaElement((rand - 1) * 18 + c);
      if (z == 0) continue;
      ++celule;
      const uint8_t umplere = static_cast<uint8_t>(NamedColor(CuloareCelula(z)));
      const int x1 = l * c, y1 = h * rand, x2 = l * (c + 1);
      // A row between the atomic number and the symbol, a column right of the number: no text.
      const int mijlocY = Muchie(y1 + 12), mijlocX = Muchie(x1 + 3 * l / 4);
      SCOPED_TRACE("Z = " + std::to_string(z));
      for (int x = Muchie(x1); x < Muchie(x1 + 1); ++x) ASSERT_EQ(r.At(x, mijlocY), negru);
      ASSERT_EQ(r.At(Muchie(x1 + 1), mijlocY), umplere);
      for (int x = Muchie(x2); x < Muchie(x2 + 1); ++x) ASSERT_EQ(r.At(x, mijlocY), negru);
      ASSERT_EQ(r.At(Muchie(x2) - 1, mijlocY), umplere);
      for (int y = Muchie(y1); y < Muchie(y1 + 1); ++y) ASSERT_EQ(r.At(mijlocX, y), negru);
      ASSERT_EQ(r.At(mijlocX, Muchie(y1 + 1)), umplere);

      // The symbol: black inside the border.
      ecran::Cutie simbol;
      for (int y = Muchie(y1 + 1); y < Muchie(y1 + h); ++y) {
        for (int x = Muchie(x1 + 1); x < Muchie(x2); ++x) {
          if (r.At(x, y) != negru) continue;
          simbol.x1 = std::min(simbol.x1, x);
          simbol.x2 = std::max(simbol.x2, x);
          simbol.y2 = std::max(simbol.y2, y);
        }
      }
      // Q alone reaches below the baseline; three letters are wider than the cell.
      const std::string_view litere = Elemente[z].Simbol;
      if (litere.find('Q') == std::string_view::npos) {
        ASSERT_EQ(simbol.y2, Muchie(y1 + h / 2 + 8) - 1);
      } else {
        ASSERT_GT(simbol.y2, Muchie(y1 + h / 2 + 8) - 1);
      }
      if (litere.size() <= 2) {
        ASSERT_LE(std::abs(simbol.CentruX2() - 2 * Muchie(x1 + l / 2)), 2 * (s + 1));
      }
    }
  }
  EXPECT_EQ(celule, 118);

  // The heading: white ink over columns 3 to 11, which have no cells in the first three rows.
  const uint8_t alb = static_cast<uint8_t>(NamedColor(0xFFFFFF));
  const auto titlu = [&](const Reluare& poza, double scara) {
    ecran::Cutie t;
    const auto m = [&](int v) { return static_cast<int>(std::floor(v * scara)); };
    for (int y = 0; y < m(2 * h); ++y) {
      for (int x = m(3 * l); x < m(12 * l); ++x) {
        if (poza.At(x, y) != alb) continue;
        t.y1 = std::min(t.y1, y);
        t.y2 = std::max(t.y2, y);
      }
    }
    return t;
  };
  const ecran::Cutie laScara = titlu(r, s);
  const ecran::Cutie la1 = titlu(Reia(0, display::present::SizeAt(1.0)), 1.0);
  // Round letters (O, C, D) overshoot the baseline by a pixel at the larger sizes.
  EXPECT_GE(laScara.y2, Muchie(40) - 1);
  EXPECT_LE(laScara.y2, Muchie(40));
  EXPECT_NEAR(laScara.y2 - laScara.y1 + 1, s * (la1.y2 - la1.y1 + 1), s + 1);
}

// The nucleus ring of the element screen: its outermost pixels on the scaled columns and rows of
// the centre +- 28 (within their blocks), about s pixels thick.
TEST_P(ReluareLaScara, InelulNucleuluiLaScara) {
  const double s = GetParam();
  ecran::DeseneazaElementul(1);
  const Reluare r = Reia(0, display::present::SizeAt(s));
  const int cx = Stare.CentruX, cy = Stare.CentruY;
  const uint8_t culoare = ecran::Pixel(0, cx - 28, cy);
  ASSERT_NE(culoare, 0);
  // Along the row through the centre: the ring's left band.
  int primul = -1, ultimul = -1;
  const int y = Muchie(cy) + static_cast<int>(s / 2);
  for (int x = Muchie(cx - 30); x < Muchie(cx); ++x) {
    if (r.At(x, y) != culoare) continue;
    if (primul < 0) primul = x;
    ultimul = x;
  }
  EXPECT_GE(primul, Muchie(cx - 28));
  EXPECT_LT(primul, Muchie(cx - 27));
  EXPECT_NEAR(ultimul - primul + 1, s, 1.0);
  // And along the column through it: the top band.
  int sus = -1;
  const int x = Muchie(cx) + static_cast<int>(s / 2);
  for (int yy = Muchie(cy - 30); yy < Muchie(cy) && sus < 0; ++yy) {
    if (r.At(x, yy) == culoare) sus = yy;
  }
  EXPECT_GE(sus, Muchie(cy - 28));
  EXPECT_LT(sus, Muchie(cy - 27));
}

INSTANTIATE_TEST_SUITE_P(Scari, ReluareLaScara, ::testing::Values(1.25, 1.5, 2.0, 3.0));

}  // namespace
