#pragma once
// File > Print and the tool bar's Print button open the Print dialog
// (print_dlg.h). The single-window prints below (the active window as one
// job through the print engine, on the system's printer, or into a PDF file
// when no printer is installed) remain for callers that print one window.
#include <string>

namespace voq {

class TVOQ_D;
class TEquationForm;

// Installs the printer devices, the two commands' handlers, the Equations
// window's Print Selection and the document reset of the print choices.
void InstallPrintCommand(TVOQ_D& window);
// Prints the Equations window's text as one job; false when the job could
// not begin (the engine has told the user).
bool PrintEquationsWindow(TVOQ_D& window);
// Prints the Solution window's shown tab as one job; false when the job
// could not begin.
bool PrintSolutionWindow(TVOQ_D& window);
// The Residuals window's listing as one job; false when the job could not
// begin.
bool PrintResidualsWindow(TVOQ_D& window);
// The Formatted Equations window's page into a job of its own.
bool PrintFormattedEquationsWindow(TVOQ_D& window);
// File > Print: the Solution, Residuals or Formatted Equations window or a
// table window's shown table when it is the active child window, else the
// Equations window.
bool PrintActiveWindow(TVOQ_D& window);
// File > Print: prints the active window; when the job goes to a PDF, asks
// before replacing an existing file and says where the printout was written.
bool PrintFromMenu(TVOQ_D& window);
// The Equations window's selection as the print job reads it: Windows-1252
// with CR LF line breaks.
std::string EquationSelectionText(const TEquationForm& form);

}  // namespace voq
