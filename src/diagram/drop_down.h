#pragma once
// The drop-down lists of string inputs: what a choice does to the diagram
// (inputs switched by "name=?" statements, the diagram brought up to date
// when an entry carries "//" statements), the entries read again from
// their file, the lookup file written into an entry, the list-editing
// dialog's fields, and the counts the document writer asks for.
#include <cstdint>
#include <string>
#include <vector>

#include "diagram/diagram_model.h"

namespace voq {

// The variables named by the "name=?" statements after "//" in text: with
// toInputs the first diagram item (any window) of each that is an output
// becomes an input showing the variable's value in its display format;
// without it such an input becomes an output again. A name no item shows
// changes nothing.
void SwitchInputs(const std::string& text, bool toInputs);

// What the view does after a choice.
struct TChoiceOutcome {
  bool Repaint = false;  // repaint every diagram window
  bool Updated = false;  // the diagram was brought up to date (DoDiagramUpdate)
};
// The user selected entry index of item's list: the item becomes the
// edited item, the solution is no longer available (outputs grey), the
// inputs named by the old entry's "=?" go back to outputs and those of the
// new entry become inputs, the item takes the entry as text and its
// string-constant index as value, and the document is changed. When
// either entry holds "//" the diagram is brought up to date at once (no
// file dialog of "$OPENLOOKUP ?" meanwhile).
TChoiceOutcome ChoiceChanged(TDiagramItemRecord& item, int32_t index);

// The entries file of item (ChoicesFile) read again when its modification
// time differs from the one last read: the entries become its non-empty
// lines, the selected index kept when still valid, else the first. A file
// that no longer exists clears ChoicesFile silently. True when the
// entries changed.
bool ReloadChoices(TDiagramItemRecord& item);

// The non-empty lines of a text file (CR LF, LF or CR); false when it
// cannot be read.
bool ReadChoicesFile(const std::string& path, std::vector<std::string>& lines);

// "$OPENLOOKUP ?" in a drop-down entry answered with fileName: the selected
// entry of the first drop-down whose "//" part holds the directive with
// " ?" and no "??" gets the name in place of the "?"; the item's text and
// value follow, the entry stays selected. False when no entry holds it.
bool UpdateDiagramLookupChoice(const std::string& directive, const std::string& fileName);

// Whether any item has a drop-down list, and the number of entries of all.
bool HasDropDownStrings();
int32_t CountDropDownStrings();

// The text an entry shows: cut before "//"; "_DOT", "_BAR", "_HAT" (any
// case) become the accent codes "\.", "\_", "\^", "|STAR" "*" and "|PLUS"
// "|+". A plain list shows the whole entry.
std::string DropDownEntryShown(const std::string& entry);
// An entry as the owner-drawn list draws it, formatting codes resolved to
// plain characters: quotes switch a literal mode on and off (not drawn);
// outside it the backslash codes and "_" are not drawn.
std::string DropDownEntryPlain(const std::string& entry);

// The fields of "Enter allowable strings for ..." (TGetDiagramStrings).
struct TDiagramStringsFields {
  std::string Caption;
  bool ReadFromFile = false;  // "Read strings from file:" (CB1)
  std::string FileName;       // FileNameEdit
  std::vector<std::string> Lines;  // theChoices
};
// The dialog's set-up for item: false, with message 374 shown and
// ChoicesFile cleared, when the item's entries file no longer exists.
bool BeginEditStrings(TDiagramItemRecord& item, TDiagramStringsFields& fields);
// OK: the entries become the non-empty lines (in order); with "Read strings
// from file:" checked ChoicesFile names the file; the selected index kept
// when valid, else the first entry.
void ApplyEditStrings(TDiagramItemRecord& item, const TDiagramStringsFields& fields);

}  // namespace voq
