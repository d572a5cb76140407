// libFuzzer harness for the diagram's rich-text streams: any bytes through
// ReadRtf, written again by WriteRtf, and (with "#" references against a
// fixed variable) through the reference substitution.
//
// What must hold: nothing crashes, hangs or reads out of bounds; what the
// reader made is what it reads back from the writer's stream (formats,
// fonts, colours and text), and the writer's stream of that is the same
// bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "diagram/formatted_text.h"
#include "diagram/rtf_stream.h"

namespace {

using namespace voq;

[[noreturn]] void Fail(const char* what, const std::string& stream) {
  std::fprintf(stderr, "%s\nstream: %s\n", what, stream.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const TRtfDocument read = ReadRtf(input);
  const std::string written = WriteRtf(read);
  const TRtfDocument back = ReadRtf(written);
  if (!(back.Fonts == read.Fonts)) Fail("fonts differ after a round trip", written);
  if (!(back.Colors == read.Colors)) Fail("colours differ after a round trip", written);
  if (!(back.Runs == read.Runs)) Fail("runs differ after a round trip", written);
  if (WriteRtf(back) != written) Fail("the second writing differs", written);
  // The substitution sees the same bytes as a template.
  const TReferenceLookup lookup = [](const std::string& name) -> std::optional<TReferenceVariable> {
    if (name == "T_1" || name == "DELTAP" || name == "X") return TReferenceVariable{name, "300.15", "K^2_a"};
    return std::nullopt;
  };
  (void)ProcessLines(input, lookup);
  return 0;
}
