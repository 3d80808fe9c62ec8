/*
 * Indexes the texts of the active model by their start points, then gives a part its name or
 * attributes from those that start within its outline's bounding box. Naming from a single text
 * takes precedence over parsing attributes.
 */
#include "definition/model_texts.h"

#include <algorithm>

#include "definition/part_text_parser.h"
#include "model/parts/nest_part.h"
#include "platform/base/text.h"
#include "platform/kernel/config.h"

namespace sheetnest {

// Keeps plain pointers to the texts, so the document must outlive this object.
TModelTexts::TModelTexts(const TCADDocument& document)
    : FTexts(document.GetActiveModel().GetShapes().Live<TWyxText>()) {
  for (int i = 0; i < std::ssize(FTexts); ++i) FAnchors.Insert(i, TRect2D::AtPoint(FTexts[i]->GetPathStart()));
}

bool TModelTexts::AreRead() {
  return CADConfig().PartText.NameFromSingleText || CADConfig().PartText.ParseTextAttributes;
}

void TModelTexts::ApplyTo(TWyxNestPart& part, bool with_material) const {
  const TWyxCurve* outline = part.GetOuterContour();
  if (!outline) return;
  std::vector<int> near = FAnchors.Search(outline->GetBoundBox());
  // Restores the order of `FTexts`, which the tree search need not keep.
  std::ranges::sort(near);
  std::vector<TWyxText*> texts;
  for (const int index : near) texts.push_back(FTexts[index]);

  if (CADConfig().PartText.NameFromSingleText) {
    const auto is_in_part = TPartTextParser::TextInPartTest(part);
    std::erase_if(texts, [&](const TWyxText* text) { return text->GetValidText().empty() || !is_in_part(*text); });
    // With none or several candidates the name stays unchanged. Line breaks vanish without a
    // space.
    if (texts.size() == 1) part.SetName(ReplaceAll(ReplaceAll(texts.front()->GetValidText(), "\r", ""), "\n", ""));
  } else if (CADConfig().PartText.ParseTextAttributes) {
    TPartTextParser::ParseTextAsPartAttr(part, texts, with_material);
  }
}

}  // namespace sheetnest
