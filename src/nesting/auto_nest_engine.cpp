// Preparing and running the job.

#include "nesting/auto_nest_engine.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "model/document/nest_document.h"
#include "model/parts/origin_part.h"
#include "nesting/engine_adapters.h"
#include "nesting/result_manager.h"
#include "platform/base/error_log.h"
#include "platform/base/scope_guard.h"
#include "platform/engine/nest_strategy.h"
#include "platform/kernel/config.h"

namespace sheetnest {
namespace {

constexpr int kMirrorExcluded = -1;

TAutoNestResultStatus FailedStatus(TResultStatus reason) {
  TAutoNestResultStatus status;
  status.ResetStatus(true);
  status.AddStatus(reason);
  return status;
}

TAutoNestResultStatus FinalStatus(const TNestResult& result) {
  const TAutoNestResultStatus& status = result.Status;
  if (NestResultMgr().GetNestCanceled()) return status.IsOK() ? FailedStatus(TResultStatus::Canceled) : status;
  const bool had_nothing_to_do = status.Has(TResultStatus::NoParts) || status.Has(TResultStatus::NoPlates);
  if (TAutoNestEngine::CheckIsEmpty(result) && !had_nothing_to_do) return FailedStatus(TResultStatus::NothingPlaced);
  return status;
}

/// Null for a part that is not to be mirrored, or cannot be.
TWyxNestPart* TwinToNest(const INestPart& part) {
  const auto* adapter = As<TWyxNestPartGon>(part);
  const TNsPartParam& param = part.GetPartParam();
  if (!adapter || param.MirrorExclusion == kMirrorExcluded || !(param.MirrorNest || part.GetMirrorFlag()))
    return nullptr;
  auto* origin = As<TWyxNestOriginPart>(adapter->PartObj());
  return origin ? origin->DoMirror() : nullptr;
}

}  // namespace

TAutoNestEngine::TNewThreadJobProc TAutoNestEngine::NewThreadJobProc;

TAutoNestEngine::TAutoNestEngine(TCADNestDocument& document, TNestSpaceList spaces, TNestPartList parts,
                                 const TCADNestParam& param, TNestedPartParamList nested_part_params)
    : FNestDoc(document),
      FNestParam(param.NestParam),
      FSpaceList(std::move(spaces)),
      FPartList(std::move(parts)),
      FNestedPartParams(std::move(nested_part_params)),
      FHomeRef(param.HomeRef) {
  if (!FNestParam.LimitEnabled) {
    FNestParam.LimitSecondary = false;
    FNestParam.LimitValue = kUnlimitedAmount;
  }
  FNestParam.HomeCorner = HomeCornerOf(FHomeRef);
  if (param.NestPlateList) FNestPlateList = *param.NestPlateList;
  SetMirrorNest(FPartList, FNestParam.AllowMirror);
  AppSys().SetParam("StrategyLevel", FNestParam.StrategyLevel);
}

TNestPartList TAutoNestEngine::SetMirrorNest(const TNestPartList& parts, bool allow_mirror) {
  TNestPartList twins;
  for (const auto& part : parts) {
    TNsPartParam param = part->GetPartParam();
    param.MirrorNest = param.MirrorNest && allow_mirror;
    part->SetPartParam(param);
    TWyxNestPart* twin = TwinToNest(*part);
    // An adapter may come from an earlier run, which had other rules.
    if (As<TWyxNestPartGon>(part))
      part->SetMirrorPart(twin ? std::make_shared<TWyxNestPartGon>(*twin, param) : nullptr);
    if (twin) twins.push_back(part->GetMirrorPart());
  }
  return twins;
}

void TAutoNestEngine::SetNestPartGroupParam(std::vector<std::shared_ptr<TWyxNestPartsGroup>> groups,
                                            std::map<int, int> group_indices) {
  FPartGroupList = std::move(groups);
  FPartGroupdic = std::move(group_indices);
}

TAutoNestResultStatus TAutoNestEngine::Run(TNestRunChanges& changes, TContinueNestDic& continue_nest_dic,
                                           bool refresh) {
  const std::unique_ptr<TNestStrategy> strategy = AutoNesterExe();
  if (refresh) {
    strategy->SetProgressEvent(
        [this](const std::string& text, int current, int total) { FNestDoc.NestProgress(text, total, current); });
  }
  strategy->OnNewResult = [](const std::shared_ptr<TNestResult>& result) { NestResultMgr().UploadNewResult(result); };

  const TScopeExit end_nest([] { NestResultMgr().EndNest(); });
  const std::shared_ptr<TNestResult> result = RunJob(*strategy, refresh);
  if (!result) return FailedStatus(TResultStatus::Failed);
  FRecommendPlates.insert(FRecommendPlates.end(), result->RecommendPlates.begin(), result->RecommendPlates.end());

  // Making the sheets may correct the counts, and the host gets them even when that fails.
  const TScopeExit keep_info([&] {
    if (CADConfig().QuietMode || strategy->ProgressShow()) FResultInfo = result->Info.Text;
  });
  TAutoNestResultStatus status = FinalStatus(*result);
  {
    const auto update = UpdateScope(&FNestDoc);
    if (status.IsOK()) GenerateResult(*result, changes, continue_nest_dic);
  }
  // Whether every sheet found a plate is known only now, and so whether anything was placed at all.
  if (status.IsOK()) status = FinalStatus(*result);
  if (status.IsOK() && result->Status.Has(TResultStatus::PartsLeft)) status.AddStatus(TResultStatus::PartsLeft);
  return status;
}

std::shared_ptr<TNestResult> TAutoNestEngine::RunJob(TNestStrategy& strategy, bool refresh) {
  std::exception_ptr failure;
  const auto job = [&] {
    try {
      strategy.DoJob(FNestDoc.GetNestEngine(), FSpaceList, FPartList, FNestedPartParams, FNestParam);
    } catch (...) {
      failure = std::current_exception();
    }
  };
  const auto stop = [&strategy] { strategy.Stop(); };
  try {
    NestResultMgr().BeginNest(refresh, NestPartCount(FPartList));
    NewThreadJob(job, stop, refresh);
    if (failure) std::rethrow_exception(failure);
    return NestResultMgr().GetNestResult();
  } catch (const std::exception& error) {
    TCerr::W(error.what());
  } catch (...) {
    TCerr::W("[Error] TAutoNestEngine.Run: the job failed");
  }
  return nullptr;
}

void TAutoNestEngine::NewThreadJob(const TProc& job, const TProc& stop, bool refresh) {
  if (refresh && NewThreadJobProc) {
    NewThreadJobProc(job, stop);
  } else {
    job();
  }
}

bool TAutoNestEngine::CheckIsEmpty(const TNestResult& result) {
  return std::ranges::none_of(result.Sheets, [](const auto& sheet) {
    return std::ranges::any_of(sheet->PartResults, &TNestedPartResult::IsNew);
  });
}

}  // namespace sheetnest
