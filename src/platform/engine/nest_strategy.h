#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/engine_result.h"
#include "platform/engine/nested_part_params.h"
#include "platform/host/application.h"

namespace sheetnest {

class TNestEngine;

struct TFinalNestResult {
  bool Confirmed = false;
  std::shared_ptr<TNestResult> Manual;
  std::shared_ptr<TNestResult> LastLocal;
  std::shared_ptr<TNestResult> LastCloud;
};

/// The service that has the last word on a run. When it is registered, a job ends by handing it the best result (one
/// without sheets too, for its status) and then waits until the selection is finished or the job is stopped.
class IQueryFinalNestResult : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{557F5FD4-1BCB-4CEA-8B04-1A36775CB334}";

  virtual TFinalNestResult GetFinalNestResult() = 0;
  virtual bool IsSelectFinished() = 0;
  virtual void UploadBestResult(std::shared_ptr<TNestResult> result) = 0;
};

/// Carries out one job. Both events are raised on the thread that runs it.
class TNestStrategy {
 public:
  using TProgressEvent = std::function<void(const std::string& text, int current, int total)>;
  using TNewResultEvent = std::function<void(std::shared_ptr<TNestResult> result)>;

  virtual ~TNestStrategy() = default;

  void SetProgressEvent(TProgressEvent event) { FOnProgress = std::move(event); }
  [[nodiscard]] bool ProgressShow() const { return FOnProgress != nullptr; }

  /// Nests the parts into the spaces, which are used in their order, each until its stock runs out. The aim is to
  /// place everything (higher priorities first), on the fewest sheets, with the shortest length used of the last.
  /// Answers the result confirmed by hand, else the best; never null. The document's engine may be null.
  virtual std::shared_ptr<TNestResult> DoJob(TNestEngine* engine, const TNestSpaceList& spaces,
                                             const TNestPartList& parts, const TNestedPartParamList& nested_parts,
                                             const TNsParam& param) = 0;
  /// Ends the job within a moment, with the best layout so far, which may be incomplete. It may be called from any
  /// thread or from a signal handler, and before the job has begun.
  virtual void Stop() { FStopped = true; }

  /// Gets the first layout and then the better ones, several times a second at most.
  TNewResultEvent OnNewResult;

 protected:
  TProgressEvent FOnProgress;
  std::atomic<bool> FStopped{false};
};

/// Makes the strategy of a run: the true-shape nester, unless the host puts another here.
extern std::function<std::unique_ptr<TNestStrategy>()> AutoNesterExe;

}  // namespace sheetnest
