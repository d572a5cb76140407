#pragma once
// The optimisation settings, apart from the optimiser so that the session
// record can hold them.
#include <array>
#include <cstdint>

#include "core/extended.h"
#include "session/min_max_methods.h"  // kMaxIndependentVariables

namespace voq {

// The optimisation settings (MinMaxSetup), stored with documents as 43 bytes.
struct TMinMaxSettingsRecord {
  uint8_t Maximise = 0;
  int16_t ObjectiveVariable = 0;
  // The limit on solves. Stored in 16 bits; kept wider in memory so that
  // doubling it after the call-limit question cannot overflow (the stored
  // value saturates at 32767).
  int32_t MaxFunctionCalls = 400;
  Extended Tolerance = 1E-4L;
  int16_t IndependentCount = 0;
  std::array<int16_t, kMaxIndependentVariables + 1> IndependentVariables{};  // [1..10]
  // 1: golden section (one variable) or direction set (several);
  // 2: quadratic approximations or variable metric.
  int16_t Method = 2;
  std::array<uint8_t, 4> Unused{};  // carried as read
  bool operator==(const TMinMaxSettingsRecord&) const = default;
};

}  // namespace voq
