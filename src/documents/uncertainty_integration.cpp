#include "documents/uncertainty_integration.h"

#include <algorithm>

#include "core/extended.h"
#include "documents/document_version.h"
#include "model/model_state.h"
#include "model/solve_session.h"

namespace voq {

namespace {

namespace uo = uncertainty_offsets;

// The first of the five entries that carry the integration settings.
constexpr size_t kFirstIntegrationEntry = 26;
constexpr size_t kStepFractionAt = 402;
constexpr size_t kMaxStepsAt = 412;
constexpr size_t kMinStepsAt = 422;
constexpr size_t kReduceAt = 432;
constexpr size_t kIncreaseAt = 442;
constexpr size_t kCheckIntervalAt = 574;
constexpr size_t kRichardsonAt = 606;

}  // namespace

void PutIntegrationSettingsInUncertaintyBlock(uint8_t* block) {
  // The entries are the integration's alone: whatever an older file left in
  // them (a reader of 5.146 or later clears them) is not written, so that
  // a document written again writes the same bytes.
  for (size_t k = kFirstIntegrationEntry; k <= size_t(kMaxMeasuredVariables); ++k) {
    std::fill_n(block + uo::PartialDerivatives + 10 * k, 10, uint8_t{0});
    std::fill_n(block + uo::UncertaintyVariables + 2 * k, 2, uint8_t{0});
    std::fill_n(block + uo::Unused514 + 2 * k, 2, uint8_t{0});
    block[uo::Unused576 + k] = 0;
  }
  const TIntegrationSettings& s = ModelState.IntegrationSettings;
  PackExtended(block + kStepFractionAt, s.StepFraction);
  PackExtended(block + kMaxStepsAt, s.MaxStepsReciprocal);
  PackExtended(block + kMinStepsAt, s.MinStepsReciprocal);
  PackExtended(block + kReduceAt, s.ReduceThreshold);
  PackExtended(block + kIncreaseAt, s.IncreaseThreshold);
  const auto low = static_cast<uint16_t>(static_cast<uint32_t>(s.CheckInterval));
  block[kCheckIntervalAt] = static_cast<uint8_t>(low);
  block[kCheckIntervalAt + 1] = static_cast<uint8_t>(low >> 8);
  block[kRichardsonAt] = s.UseRichardson;
}

void TakeIntegrationSettingsFromUncertaintyBlock(const uint8_t* block, TUncertaintySettingsRecord& settings) {
  if (ReadingBefore("5.146")) return;
  TIntegrationSettings& s = ModelState.IntegrationSettings;
  s.StepFraction = UnpackExtended(block + kStepFractionAt);
  s.MaxStepsReciprocal = UnpackExtended(block + kMaxStepsAt);
  s.MinStepsReciprocal = UnpackExtended(block + kMinStepsAt);
  s.ReduceThreshold = UnpackExtended(block + kReduceAt);
  s.IncreaseThreshold = UnpackExtended(block + kIncreaseAt);
  s.CheckInterval =
      static_cast<int16_t>(static_cast<uint16_t>(block[kCheckIntervalAt] | (block[kCheckIntervalAt + 1] << 8)));
  s.UseRichardson = block[kRichardsonAt];
  for (size_t k = kFirstIntegrationEntry; k <= size_t(kMaxMeasuredVariables); ++k) {
    settings.PartialDerivatives[k] = 0;
    settings.UncertaintyVariables[k] = 0;
    settings.Unused514[k] = 0;
    settings.Unused576[k] = 0;
  }
}

}  // namespace voq
