// The integration settings stored in the last entries of the document's
// uncertainty block, and the version from which a reader takes them back.
#include "documents/uncertainty_integration.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/extended.h"
#include "documents/document_file.h"
#include "documents/document_version.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "session/session_state.h"
#include "session/uncertainty.h"

namespace voq {
namespace {

// The section starts with int32 30; the block follows.
constexpr size_t kBlock = 4;

struct IntegrationScope {
  TIntegrationSettings saved = ModelState.IntegrationSettings;
  TUncertaintySettingsRecord savedUncertainty = SessionState.UncertaintySettings;
  ~IntegrationScope() {
    ModelState.IntegrationSettings = saved;
    SessionState.UncertaintySettings = savedUncertainty;
  }
};

std::vector<uint8_t> SectionWith(const TIntegrationSettings& s) {
  ModelState.IntegrationSettings = s;
  SessionState.UncertaintySettings = TUncertaintySettingsRecord{};
  std::vector<uint8_t> out;
  WriteUncertaintySection(out, true);
  return out;
}

TIntegrationSettings Sample() {
  TIntegrationSettings s;
  s.CheckInterval = 7;
  s.MaxStepsReciprocal = 0.25L;
  s.MinStepsReciprocal = 0.5L;
  s.ReduceThreshold = 1.0L;
  s.IncreaseThreshold = 2.0L;
  s.StepFraction = -0.125L;
  s.UseRichardson = 1;
  return s;
}

// 80-bit extended reals: sign and 15-bit exponent (bias 16383) in the top
// word, the explicit-integer-bit mantissa below (Intel's format).
TEST(UncertaintyIntegrationTest, TheWriterStoresTheSettingsInTheLastEntries) {
  IntegrationScope scope;
  const std::vector<uint8_t> out = SectionWith(Sample());
  const uint8_t* b = out.data() + kBlock;
  const uint8_t one[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};           // 1.0 at 432
  const uint8_t minusEighth[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFC, 0xBF};   // -0.125 at 402
  const uint8_t quarter[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFD, 0x3F};       // 0.25 at 412
  EXPECT_EQ(std::vector<uint8_t>(b + 432, b + 442), std::vector<uint8_t>(one, one + 10));
  EXPECT_EQ(std::vector<uint8_t>(b + 402, b + 412), std::vector<uint8_t>(minusEighth, minusEighth + 10));
  EXPECT_EQ(std::vector<uint8_t>(b + 412, b + 422), std::vector<uint8_t>(quarter, quarter + 10));
  EXPECT_EQ(UnpackExtended(b + 422), 0.5L);
  EXPECT_EQ(UnpackExtended(b + 442), 2.0L);
  EXPECT_EQ(b[574], 7);
  EXPECT_EQ(b[575], 0);
  EXPECT_EQ(b[606], 1);
  // The rest of the entries' region stays as the record had it.
  for (size_t k = 504; k < 514; ++k) EXPECT_EQ(b[k], 0) << k;
  for (size_t k = 602; k < 606; ++k) EXPECT_EQ(b[k], 0) << k;
  // The record in memory is not written into.
  EXPECT_EQ(SessionState.UncertaintySettings.PartialDerivatives[30], 0);
}

// The check interval travels as 16 bits and is read back sign-extended.
TEST(UncertaintyIntegrationTest, TheCheckIntervalKeepsItsLow16BitsSignExtended) {
  IntegrationScope scope;
  const struct {
    int32_t written;
    uint8_t low, high;
    int32_t read;
  } cases[] = {{5, 0x05, 0x00, 5}, {32767, 0xFF, 0x7F, 32767}, {40000, 0x40, 0x9C, -25536}, {70000, 0x70, 0x11, 4464}};
  for (const auto& c : cases) {
    TIntegrationSettings s;
    s.CheckInterval = c.written;
    const std::vector<uint8_t> out = SectionWith(s);
    EXPECT_EQ(out[kBlock + 574], c.low) << c.written;
    EXPECT_EQ(out[kBlock + 575], c.high) << c.written;
    ModelState.IntegrationSettings = TIntegrationSettings{};
    TReadingVersionScope version("6.462", true);
    size_t pos = 0;
    ASSERT_TRUE(ReadUncertaintySection(out.data(), out.size(), pos));
    EXPECT_EQ(ModelState.IntegrationSettings.CheckInterval, c.read) << c.written;
  }
}

// From 5.146 the reader takes the settings back and clears the five entries
// of every array; an older file's entries are measured-variable data and
// the integration settings keep their values.
TEST(UncertaintyIntegrationTest, TheReaderTakesThemBackFrom5146Only) {
  IntegrationScope scope;
  std::vector<uint8_t> out = SectionWith(Sample());
  // Stray bytes in the other slots of the entries, which the reader clears too.
  out[kBlock + 504] = 3;
  out[kBlock + 566] = 4;
  out[kBlock + 602] = 5;
  out[kBlock + 392] = 0x40;  // partial derivative 25: not an integration entry

  const struct {
    const char* version;
    bool taken;
  } cases[] = {{"5.146", true}, {"6.462", true}, {"5.145", false}, {"4.9", false}};
  for (const auto& c : cases) {
    ModelState.IntegrationSettings = TIntegrationSettings{};
    TReadingVersionScope version(c.version, true);
    size_t pos = 0;
    ASSERT_TRUE(ReadUncertaintySection(out.data(), out.size(), pos)) << c.version;
    const TIntegrationSettings expected = c.taken ? Sample() : TIntegrationSettings{};
    EXPECT_EQ(ModelState.IntegrationSettings.StepFraction, expected.StepFraction) << c.version;
    EXPECT_EQ(ModelState.IntegrationSettings.MaxStepsReciprocal, expected.MaxStepsReciprocal) << c.version;
    EXPECT_EQ(ModelState.IntegrationSettings.MinStepsReciprocal, expected.MinStepsReciprocal) << c.version;
    EXPECT_EQ(ModelState.IntegrationSettings.ReduceThreshold, expected.ReduceThreshold) << c.version;
    EXPECT_EQ(ModelState.IntegrationSettings.IncreaseThreshold, expected.IncreaseThreshold) << c.version;
    EXPECT_EQ(ModelState.IntegrationSettings.CheckInterval, expected.CheckInterval) << c.version;
    EXPECT_EQ(ModelState.IntegrationSettings.UseRichardson, expected.UseRichardson) << c.version;
    const TUncertaintySettingsRecord& u = SessionState.UncertaintySettings;
    EXPECT_EQ(u.PartialDerivatives[26] == 0, c.taken) << c.version;
    EXPECT_EQ(u.UncertaintyVariables[26] == 0, c.taken) << c.version;
    EXPECT_EQ(u.Unused514[26] == 0, c.taken) << c.version;
    EXPECT_EQ(u.Unused576[26] == 0, c.taken) << c.version;
    EXPECT_EQ(u.Unused576[30] == 0, c.taken) << c.version;
    EXPECT_NE(u.PartialDerivatives[25], 0) << c.version;
  }
}

}  // namespace
}  // namespace voq
