#pragma once

#include <cstdint>

namespace sheetnest {

// What one document may hold.
[[nodiscard]] constexpr int MaxNestPartCount() { return 10'000; }
[[nodiscard]] constexpr int MaxNestPlateCount() { return 10'000; }
[[nodiscard]] constexpr int MaxNestResultAmount() { return 10'000; }
[[nodiscard]] constexpr int MaxNestPartAmount() { return 99'999; }
[[nodiscard]] constexpr int MaxNestPlateAmount() { return 99'999; }

/// A plate gap must lie above this, so 0 is the smallest round one.
inline constexpr double MinPlateGapDist = -1e-6;
/// Contours of two parts that lie closer than this may be cut as one.
inline constexpr double CoedgeError = 0.003;

/// How far the engine shapes of parts are simplified; below 0.01 they are not.
[[nodiscard]] double GetBoostSampleAcc();
void SetBoostSampleAcc(double accuracy);

/// A new identity for a part, a sheet or a placement; never 0. Safe to call from any thread.
[[nodiscard]] std::int64_t GetLogUID();
void ResestLogUID();

struct TNsMaterial {
  int Id = 0;
  double Thickness = 0;

  bool operator==(const TNsMaterial&) const = default;
};

enum class THomeCorner { BottomLeft, BottomRight, TopLeft, TopRight };

/// The corner for a home reference code. Its low byte counts down the columns of a sheet, from 1 at the top left to 9
/// at the bottom right; the middle of a side counts as the left or the bottom.
[[nodiscard]] THomeCorner HomeCornerOf(int home_ref);

/// The stock of a plate that never runs out.
inline constexpr int kUnlimitedAmount = 2'147'483'647;

/// What holds for a whole run.
struct TNsParam {
  int StrategyLevel = 0;     ///< For the host; this engine has one strategy, bounded by `TimeLimit`.
  bool AllowMirror = false;  ///< For whoever makes the twins; the engine uses every twin that it is given.

  /// Parts stay within `LimitValue` of the home corner, along each sheet's longer side or, with `LimitSecondary`,
  /// along its shorter side.
  bool LimitEnabled = false;
  bool LimitSecondary = false;
  double LimitValue = kUnlimitedAmount;

  /// Fresh rectangular plates are to be cut to the length used: along x for direction 0, along y for 1, not at all
  /// below 0. They fill in that direction; along x always from the left, where the shortened plate begins.
  bool NewPlateEnabled = false;
  int NewPlateDirection = 0;

  /// Seconds. At 0 the run ends with its first complete layout, which depends on neither the seed nor the threads.
  double TimeLimit = 5;
  std::uint64_t Seed = 1;
  THomeCorner HomeCorner = THomeCorner::BottomLeft;  ///< Sheets fill from here.
  bool Coedge = false;                               ///< Equal parts with straight sides are laid edge to edge.
  int ThreadCount = 0;                               ///< 0 takes every core.

  void Default() { *this = {}; }
  bool operator==(const TNsParam&) const = default;
};

struct TNsPartParam {
  int Amount = 0;    ///< How many to nest; 0 leaves it to the part's available amount.
  int RotCount = 4;  ///< Equal steps of a full turn; 1 keeps the grain, and less leaves it to the engine.
  double GapDist = 2;
  bool DisableCoedge = false;
  bool FreeRotate = false;    ///< The engine may also try angles between the steps.
  bool ForbidInsert = false;  ///< Nothing may be nested into this part's holes.
  bool MirrorNest = true;
  int Priority = 50;  ///< Parts of a higher priority are placed first when the stock runs short.
  bool IsBevel = false;
  int MirrorExclusion = 0;  ///< -1 denies the part a mirrored twin.

  void Default() { *this = {}; }
  bool operator==(const TNsPartParam&) const = default;
};

/// The margin along a plate's edges: one for all, or one for each side.
struct TPlateGapRec {
  bool DiffGapDist = false;
  double GapDist = 0.01;
  double LGapDist = 0.01;
  double RGapDist = 0.01;
  double BGapDist = 0.01;
  double TGapDist = 0.01;

  bool operator==(const TPlateGapRec&) const = default;
};

struct TNsPlateParam : TPlateGapRec {
  int AlterSize = 0;  ///< Below 0 the plate is one piece of stock, whatever its amount.

  void Default() { *this = {}; }
  bool operator==(const TNsPlateParam&) const = default;
};

}  // namespace sheetnest
