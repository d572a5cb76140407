#pragma once
// The lists of a diagram's content as its state record holds them, and the
// fixed buttons a new one starts with; kept apart from the window's model so
// that the record can hold them without reaching the operations on them.
#include <cstdint>
#include <memory>
#include <vector>

#include "diagram/diagram_buttons.h"
#include "diagram/diagram_items.h"
#include "diagram/hot_area_record.h"
#include "plots/plot_records.h"

namespace voq {

// A background picture as a document stores it: a metafile's bits with its
// mapping mode and extents.
struct TDiagramPicture {
  int16_t MappingMode = 0;
  int16_t XExtent = 0;
  int16_t YExtent = 0;
  int16_t Reserved = 0;  // the low half of a handle in old files; ignored
  std::vector<uint8_t> Bits;
};

struct TDiagramContent {
  std::vector<TGraphicObjectRecord> ObjectList;
  std::vector<TGraphicObjectRecord> BackupObjectList;  // no undo copy is kept: stays empty
  std::vector<std::unique_ptr<TDiagramItemRecord>> ItemList;
  std::vector<std::unique_ptr<TDiagramItemRecord>> BackupItemList;  // stays empty
  // The hot areas; hot area i (from 0) opens window i + 1. Each keeps its
  // child window's navigation and picture entries as read, and the
  // window's Calculate button as a record.
  std::vector<THotAreaRecord> HotAreaList;
  // Placed show-plot, link and print buttons of every window.
  std::vector<TPlotButtonRecord> ButtonList;
  // The main window's Calculate, Save and Load buttons (a child window's
  // Calculate button stays with its hot area), and the Help button of the
  // main window and of every hot area's window.
  TCalcButtonRecord CalcButton;
  TInputsButtonRecord SaveButton;
  TInputsButtonRecord LoadButton;
  std::vector<THelpButtonRecord> HelpButtons;
  std::unique_ptr<TDiagramPicture> BackgroundPicture;
  std::unique_ptr<TDiagramPicture> BackupPicture;
  int16_t PictureOriginX = 0;
  int16_t PictureOriginY = 0;
  int32_t PictureExtentX = 0;
  int32_t PictureExtentY = 0;
  TDiagramItemRecord* EditItem = nullptr;
  TDiagramItemRecord* LastEditItem = nullptr;
  TDiagramItemRecord* CurrentItem = nullptr;
  TDiagramItemRecord* FirstSelectedItem = nullptr;

  // The items and the pictures compare by identity.
  bool operator==(const TDiagramContent&) const = default;
};

// The fixed buttons of a reset diagram: the main window's Calculate, Save,
// Load and Help buttons, hidden, at their default places.
void ResetDiagramFixedButtons(TDiagramContent& diagram);
// Empty lists with the fixed buttons so placed: the main diagram of a new
// document.
TDiagramContent EmptyMainDiagram();

}  // namespace voq
