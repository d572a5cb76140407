#pragma once
// The Arrays window in the program: the engine's rebuild of the Arrays
// table (tables/arrays_table.h) reaches the table window of kind 3 through
// this. Installed with SetArraysTableWindow while it lives.
#include <cstdint>
#include <string>

#include "tables/arrays_table.h"

class QWidget;

namespace voq {

class TTableWindows;

class TArraysWindow : public ArraysTableWindow {
 public:
  TArraysWindow(TTableWindows& tables, QWidget* dialogParent);
  ~TArraysWindow() override;

  bool Place(int32_t& left, int32_t& top) override;
  void Release() override;
  void Rebuilt(int32_t left, int32_t top) override;
  void Show() override;
  bool AskResultsFile(const std::string& caption, std::string& fileName, bool& append) override;

 private:
  TTableWindows& tables_;
  QWidget* dialogParent_;
};

}  // namespace voq
