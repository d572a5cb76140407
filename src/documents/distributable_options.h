#pragma once
// What a distributable model's options do to the windows when the model is
// read, free of Qt: the window plan of the read (the Diagram window in
// front, the windows maximised, the editor windows the model hides left
// closed), the request that its Diagram window fit the screen, and the
// decimal-point settings a program built with "Force US setting" runs with.
#include "documents/distributable_file.h"
#include "documents/document_files.h"

namespace voq {

// Option j of model n of info; false for a number outside 1 to 6.
bool ModelOption(const TDistributableInfo& info, int n, int j);

// The plan of a model read, changed by model n's options: option 4 shows the
// Diagram window alone in place of the stacking order the model was saved
// with, option 5 maximises the front window, and without options 1 and 3 the
// Equations and Formatted Equations windows stay closed.
void ApplyModelOptionsToPlan(TWindowArrangement& plan, const TDistributableInfo& info, int n);

// The decimal point whatever the system says: the separators of arguments
// and statements and the scanner's character sets in their decimal-point
// forms, and documents read and written with the point.
void ForceDecimalPointSettings();

}  // namespace voq
