// The recorded calls beside each page: what a page keeps, and what it does when drawn over and over
// without a clear.
#include "display/core.h"
#include "display/graph.h"
#include "display/record.h"
#include "display/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using display::kHeight;
using display::kWidth;
namespace rec = display::record;

class Record : public ::testing::Test {
 protected:
  void SetUp() override { InitGraph(3, 4, "test"); }
  void TearDown() override { CloseGraph(); }

  static rec::Recording Of(int page) {
    rec::Recording recording;
    rec::CopyOf(page, recording);
    return recording;
  }
};

// A page keeps the calls since it was last covered whole; other pages keep theirs.
TEST_F(Record, EachPageKeepsItsCallsSinceItWasCovered) {
  SetActivePage(1);
  Circle(100, 100, 5);
  SetActivePage(0);
  Bar(0, 0, 10, 10);
  ClearDevice();
  Rectangle(5, 5, 20, 20);
  SetTextStyle(3, 0, 1);
  OutTextXY(50, 50, "1.01");
  const rec::Recording page0 = Of(0);
  ASSERT_TRUE(page0.complete);
  ASSERT_EQ(page0.calls.size(), 3u);  // the clear, the rectangle, the text
  EXPECT_EQ(page0.calls[0].kind, rec::Call::kFill);
  EXPECT_EQ(page0.calls[1].kind, rec::Call::kOutline);
  EXPECT_EQ(page0.calls[2].kind, rec::Call::kText);
  EXPECT_EQ(page0.calls[2].cellHeight, 8);
  EXPECT_EQ(page0.texts, "1.01");
  EXPECT_EQ(Of(1).calls.size(), 1u);
  // A Bar over the whole page is a cover too, corners in either order and beyond the page.
  Bar(700, 500, -3, -3);
  EXPECT_EQ(Of(0).calls.size(), 1u);
}

// Drawn on too often without a clear, a page gives its calls up and a replay scales its pixels,
// each onto its block; the next cover starts a recording afresh.
TEST_F(Record, PastTheBoundAPageIsScaledUntilItIsCoveredAgain) {
  for (std::size_t i = 0; i <= rec::kMaxCalls; ++i) {
    SetColor(static_cast<uint32_t>(i % 200 + 32));
    Circle(static_cast<int16_t>(i % 640), static_cast<int16_t>(i / 10 % 480), 3);
  }
  const rec::Recording given = Of(0);
  EXPECT_FALSE(given.complete);
  EXPECT_TRUE(given.calls.empty());

  display::text::Typefaces faces;
  std::vector<uint8_t> picture(std::size_t{kWidth} * kHeight * 4);
  rec::Replay(given, display::PagePixels(0), display::Canvas{picture.data(), kWidth * 2, kHeight * 2}, faces);
  for (int y = 0; y < kHeight * 2; ++y) {
    for (int x = 0; x < kWidth * 2; ++x) {
      ASSERT_EQ(picture[std::size_t(y) * kWidth * 2 + x], display::PagePixels(0)[std::size_t(y / 2) * kWidth + x / 2])
          << x << ", " << y;
    }
  }

  ClearDevice();
  Circle(10, 10, 2);
  const rec::Recording afresh = Of(0);
  EXPECT_TRUE(afresh.complete);
  EXPECT_EQ(afresh.calls.size(), 2u);
}

}  // namespace
