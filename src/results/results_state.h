#pragma once
// The result windows' state in one record with one instance. It lives for
// the process and no reset touches it: it holds only the seams through which
// tests take the place of the Variable Information dialog.
#include <functional>

#include "qtbase/same_hook.h"

class QWidget;

namespace voq {

class TVarInfoDlg;

// The tests' stand-ins for the Variable Information dialog; empty: the real
// dialog, run modally.
struct TResultsSeams {
  // Runs the dialog ShowVarInfoAtVariable prepared (tests install a fake
  // that reads it); gives true for OK. Empty: the dialog runs modally.
  std::function<bool(TVarInfoDlg& dialog)> RunVarInfoAt;
  // Opens the Variable Information dialog over the variables of one
  // equation (tests install a fake); gives true for OK. Empty: the real
  // dialog.
  std::function<bool(QWidget* parent)> RunVarInfoDialog;
  bool operator==(const TResultsSeams& other) const {
    return SameHook(RunVarInfoAt, other.RunVarInfoAt) && SameHook(RunVarInfoDialog, other.RunVarInfoDialog);
  }
};

struct TResultsState {
  TResultsSeams Seams;
  bool operator==(const TResultsState&) const = default;
};
extern TResultsState ResultsState;

}  // namespace voq
