// Print devices whose printer writes a PDF file: a Qt printer surface
// made for each job, the last one kept for the test to look at.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "output/print_surface.h"
#include "shell/print_surfaces.h"

namespace voq::testing {

class PdfDevices : public PrintDevices {
 public:
  explicit PdfDevices(std::string path) : path_(std::move(path)) {}
  PrintSurface* Printer() override {
    printer_ = std::make_unique<QtPrinterSurface>(path_);
    return printer_.get();
  }
  PrintSurface* Preview() override { return nullptr; }
  QtPrinterSurface* Last() const { return printer_.get(); }

 private:
  std::string path_;
  std::unique_ptr<QtPrinterSurface> printer_;
};

}  // namespace voq::testing
