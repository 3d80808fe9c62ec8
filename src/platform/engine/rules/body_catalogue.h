#pragma once

#include <map>
#include <unordered_map>

#include "platform/engine/rules/nest_job.h"

namespace sheetnest {

/// Enters bodies and their poses into a job.
class TBodyCatalogue {
 public:
  explicit TBodyCatalogue(TNestJob& job) : FJob(job) {}

  /// Answers the body's index.
  int AddBody(TJobUnit unit);
  /// Appends to `poses` those at the angles that fit some stock and do not look like one that is there already.
  void AddPoses(int body, const std::vector<double>& angles, std::vector<int>& poses);
  [[nodiscard]] TRect2D BoxOf(int body, double angle);

  [[nodiscard]] TPiece AddPlacedPart(const TNestedPartParam& placed);
  [[nodiscard]] TPiece AddObstacle(const TVHPolygon& polygon);

 private:
  const std::shared_ptr<const TLABHPolygonList>& ContoursOf(INestPart& part);
  TRect2D BoxOf(const std::vector<TNestGroupMember>& members, double angle);
  int AddPose(int body, double angle);

  TNestJob& FJob;
  std::unordered_map<const INestPart*, std::shared_ptr<const TLABHPolygonList>> FContours;
  std::map<std::pair<const INestPart*, double>, TRect2D> FTurnedBoxes;
  std::unordered_map<const INestPart*, int> FPlacedBodies;
  std::map<std::pair<int, double>, int> FPlacedPoses;
};

/// The area of the part's material.
[[nodiscard]] double AreaOf(const TLABHPolygonList& contours);

}  // namespace sheetnest
