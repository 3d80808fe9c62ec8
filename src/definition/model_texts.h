#pragma once

#include <vector>

#include "containers/rtree.h"
#include "platform/kernel/document.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {

class TWyxNestPart;

/// The live texts of a document's model, found by position. The model must keep them while this is in use.
class TModelTexts {
 public:
  explicit TModelTexts(const TCADDocument& document);

  /// Whether the settings have parts named, or given attributes, by texts.
  [[nodiscard]] static bool AreRead();
  /// Names the part, or gives it its attributes, from the texts inside it, as the settings say.
  void ApplyTo(TWyxNestPart& part, bool with_material) const;

 private:
  std::vector<TWyxText*> FTexts;
  TRTree<int> FAnchors;
};

}  // namespace sheetnest
