#pragma once
// The model of the "Distributable Program Setup" dialog: the fields it
// proposes for the open document, the files the "Notice!" dialog lists, and
// the dialog's fields to and from the ".MDI" record.
#include <string>
#include <vector>

#include "documents/distributable_file.h"

namespace voq {

inline constexpr const char* kDefaultStartupMessage =
    "Place your startup message here using up to 1024 characters.";

// EXE name: the document's folder and name with ".EXE"; File 1 the document
// with its name (less ".VOQ", any case) as menu text; the default splash
// lines and message; every page with the default options.
TDistributableSetup ProposedDistributableSetup(const std::string& documentFullName);

// The files a distributable program needs beside it: the library files of
// the loaded routines (each once), the external function and procedure
// files, the lookup files and the user fluid files, in that order.
std::vector<std::string> DistributableNoticeFiles();

// The dialog's fields as an ".MDI" record (names, help files and menu texts
// as typed) and back; option 9 is taken only from records of version 2 on.
TDistributableInfo MdiInfoFromSetup(const TDistributableSetup& setup);
TDistributableSetup SetupFromMdiInfo(const TDistributableInfo& info, const std::string& programName);

}  // namespace voq
