#include "seeds.h"

#include "platform/drawing/metafile.h"
#include "support/drawing_text.h"

namespace sheetnest::fuzz {

std::vector<std::string> DrawingSeeds() {
  const std::string plate = DxfRectLines({0, 0, 60, 40});
  const std::string corners = "10|0|20|0|10|30|20|0|10|30|20|30|10|0|20|30|";
  const TDrawingText drawings[] = {
      {plate + DxfCircle({20, 20}, 10) + DxfCircle({20, 20}, 4) + DxfLine({40, 0}, {40, 40}, "8|BEND|")},
      {"0|LWPOLYLINE|70|1|38|0|10|0|20|0|42|0.4|10|40|20|0|10|40|20|20|42|-0.2|10|0|20|20|210|0|220|0|230|-1|"
       "0|POINT|10|-5|20|5|"},
      {"0|ARC|10|0|20|0|40|10|50|0|51|180|" + DxfLine({-10, 0}, {10, 0.05}) + DxfLine({-10, 0}, {3, 0})},
      {"0|POLYLINE|70|1|0|VERTEX|10|0|20|0|42|1|0|VERTEX|10|20|20|0|70|0|0|VERTEX|10|10|20|20|0|SEQEND|"},
      {"0|ELLIPSE|10|0|20|0|11|30|21|5|40|0.5|41|0|42|6.283185|0|SPLINE|70|1|71|3|11|5|21|0|11|0|21|5|11|-5|21|0|"},
      {"0|SPLINE|70|4|71|3|40|0|40|0|40|0|40|0|40|1|40|1|40|1|40|1|41|1|41|2|41|1|41|1|" + corners +
       DxfLine({0, 30}, {0, 0})},
      {plate + DxfText({5, 5}, "Qty:3 THK:1.5 %%c\\U+4E2D", "50|30|72|1|73|2|11|9|21|9|") +
           "0|MTEXT|10|5|20|30|40|2|71|1|3|{\\fA|1|Name:Lid\\P\\S1/2;}|",
       "", "", "9|$ACADVER|1|AC1015|9|$DWGCODEPAGE|3|ANSI_936|9|$INSUNITS|70|1|"},
      {DxfInsert("Lid", {100, 0}, "41|-1|42|1|50|30|") + "0|ATTRIB|10|90|20|5|40|2|1|A|70|0|0|SEQEND|" +
           DxfInsert("Hole", {0, 90}, "41|2|42|1|70|2|71|2|44|30|45|30|"),
       DxfBlock("Hole", DxfCircle({}, 3)) + DxfBlock("Lid", plate + DxfInsert("Hole", {9, 9}), {1, 1})},
      {plate + DxfCircle({9, 9}, 3, "8|MARK|62|2|") + DxfLine({0, 20}, {60, 20}, "8|A|6|BYLAYER|67|0|") +
           DxfRectLines({60, 0, 90, 40}),
       "", "0|LTYPE|2|DASHED|73|2|49|1|49|-1|0|LAYER|2|A|70|0|62|3|6|DASHED|"},
  };
  std::vector<std::string> seeds;
  for (const TDrawingText& drawing : drawings) seeds.push_back(drawing.Bytes());
  return seeds;
}

std::vector<std::string> MetafileSeeds() {
  const TVPolyline2DList loops{TVPolyline2D::FromRect({2, 2, 28, 20}), TVPolyline2D::FromRect({5, 5, 9, 9})};
  const TDrawingStep steps[] = {TStroke{loops, {clBlue, TPenStyle::DashDot, 2}}, TFill{loops, clGreen},
                                TTextRun{"A 零件", {3, 15}, 8, 0.3}};
  std::vector<std::string> seeds;
  TMetafile picture(32, 24);
  for (const TDrawingStep& step : steps) {
    picture.Add(step);
    seeds.push_back(picture.ToEmf());
  }
  return seeds;
}

}  // namespace sheetnest::fuzz
