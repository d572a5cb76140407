#pragma once
// The record of one host's services (host.h explains them); apart, so that
// the platform layer's state record can hold it without the interfaces.
#include <string>

namespace voq {

class PlatformServices;
class WindowServices;
class EquationsEditor;
class CompilingWindow;
class DiagramInputs;
class DocumentWindows;
class SolveSequenceServices;
class CommentPainter;
class ProgressView;
class DirectiveWindows;
class ProblemSummaryEnvironment;
class FontFactory;

// The user's locale language as its abbreviated name (upper case, e.g.
// "ENU", "FRA").
using LocaleLanguageReader = std::string (*)();

// The system's decimal separator, as the user's regional settings give it.
// Start-up takes it to choose the number and separator characters of the
// equations; a host that has no such setting answers '.'.
using DecimalSeparatorReader = char (*)();

// One host's services; none is owned by the record.
struct THost {
  PlatformServices* Platform = nullptr;
  WindowServices* Windows = nullptr;
  EquationsEditor* Equations = nullptr;
  CompilingWindow* Compiling = nullptr;
  DiagramInputs* Diagram = nullptr;
  DocumentWindows* Documents = nullptr;
  SolveSequenceServices* SolveWindows = nullptr;
  CommentPainter* Comments = nullptr;
  ProgressView* Progress = nullptr;
  DirectiveWindows* Directives = nullptr;
  ProblemSummaryEnvironment* Summary = nullptr;
  LocaleLanguageReader LocaleLanguage = nullptr;
  FontFactory* Fonts = nullptr;
  DecimalSeparatorReader SystemDecimalSeparator = nullptr;
  bool operator==(const THost&) const = default;
};

}  // namespace voq
