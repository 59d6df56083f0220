// The published description: the JSON the page reads (UTF-8, escapes, boxes) and text boxes measured
// with the drawing fonts.
#include "display/describe.h"
#include "display/graph.h"

#include <gtest/gtest.h>

namespace {

TEST(DescriptionJson, TextsAsUtf8WithEscapesAndBoxes) {
  display::ScreenDescription d;
  d.screen = display::Screen::kTable;
  display::DescribedText t;
  t.text = "20\xB0" "C \"A\"\\\t";
  t.box = display::Box{1, 2, 3, 4};
  d.texts.push_back(t);
  display::DescribedCell c;
  c.box = display::Box{32, 39, 64, 78};
  c.z = 1;
  c.symbol = "H";
  c.name = "HIDROGEN";
  c.mass = "1.01";
  d.cells.push_back(c);
  EXPECT_EQ(display::DescriptionJson(d),
            "{\"screen\":\"table\",\"z\":0,\"texts\":[{\"text\":\"20\xC2\xB0" "C \\\"A\\\"\\\\\\u0009\",\"box\":[1,2,3,4]}],"
            "\"cells\":[{\"z\":1,\"symbol\":\"H\",\"name\":\"HIDROGEN\",\"mass\":\"1.01\",\"box\":[32,39,64,78]}]}");
  EXPECT_EQ(display::DescriptionJson({}), "{\"screen\":\"none\",\"z\":0,\"texts\":[],\"cells\":[]}");
}

// Boxes follow the justification: centred on x with the cell's bottom on y - 1 (1, 1), and from x
// with the cell's top on y (0, 0); the cell is as tall as the style's height.
TEST(TextBoxOf, FollowsTheJustification) {
  display::DescribedText t;
  t.text = "ABCD";  // monospaced at 16 px: 8 px a character
  t.font = 0;
  t.size = 2;
  t.x = 320;
  t.y = 480;
  t.horizontal = 1;
  t.vertical = 1;
  EXPECT_EQ(display::TextBoxOf(t), (display::Box{304, 464, 335, 479}));
  t.horizontal = 0;
  t.vertical = 0;
  t.x = 10;
  t.y = 20;
  EXPECT_EQ(display::TextBoxOf(t), (display::Box{10, 20, 41, 35}));
}

TEST(DescribeScreen, PublishesACopyAndCountsPublications) {
  uint32_t before = 0, after = 0;
  display::CurrentDescription(&before);
  display::ScreenDescription d;
  d.screen = display::Screen::kElement;
  d.z = 26;
  display::DescribeScreen(d);
  const display::ScreenDescription seen = display::CurrentDescription(&after);
  EXPECT_EQ(after, before + 1);
  EXPECT_EQ(seen, d);
  display::DescribeScreen({});
}

}  // namespace
