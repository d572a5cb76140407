#include "qtbase/color_dialog.h"

#include <memory>

#include "output/custom_colors.h"
#include "output/palette.h"
#include "qtbase/qtbase_state.h"

namespace voq {

namespace {

QColor ToQColor(TColorRef c) {
  const TRgb rgb = ColorRefToRgb(c & 0xFFFFFF);
  return QColor(static_cast<int>(RedOf(rgb)), static_cast<int>(GreenOf(rgb)), static_cast<int>(BlueOf(rgb)));
}

TColorRef ToColorRef(const QColor& c) {
  return RgbToColorRef(MakeRgb(static_cast<uint32_t>(c.red()), static_cast<uint32_t>(c.green()),
                               static_cast<uint32_t>(c.blue())));
}

// The list into the dialog's slots; entries it cannot read leave their slot.
void ShowCustomColors(const std::vector<std::string>& customColors) {
  for (int k = 0; k < kCustomColorSlots && k < static_cast<int>(customColors.size()); ++k) {
    TColorRef c;
    if (ParseCustomColor(customColors[static_cast<size_t>(k)], c))
      QColorDialog::setCustomColor(k, ToQColor(c));
  }
}

// The dialog's sixteen slots as the list's text.
std::vector<std::string> SlotCustomColors() {
  std::vector<std::string> customColors;
  for (int k = 0; k < kCustomColorSlots; ++k)
    customColors.push_back(CustomColorEntry(k, ToColorRef(QColorDialog::customColor(k))));
  return customColors;
}

bool Installed(const CustomColorList& list) { return list.Load != nullptr && list.Store != nullptr; }

}  // namespace

void CreateColorDialog(QWidget* parent, CustomColorList customColors) {
  QtBaseState.Seams.CustomColors = Installed(customColors) ? customColors : CustomColorList{};
  if (Installed(customColors)) ShowCustomColors(customColors.Load());
  QtBaseState.ColorDialog = new QColorDialog(parent);
  QtBaseState.ColorDialog->setWindowTitle(QStringLiteral("Color"));
  // The same dialog on every desktop, answerable by the tests.
  QtBaseState.ColorDialog->setOption(QColorDialog::DontUseNativeDialog, true);
}

QColorDialog* ColorDialog() { return QtBaseState.ColorDialog.data(); }

bool ExecuteColorDialog(QWidget* parent, uint32_t initial, uint32_t& chosen) {
  std::unique_ptr<QColorDialog> own;
  QColorDialog* dialog = QtBaseState.ColorDialog.data();
  if (dialog == nullptr) {
    own = std::make_unique<QColorDialog>(parent);
    dialog = own.get();
    dialog->setOption(QColorDialog::DontUseNativeDialog, true);
  }
  const CustomColorList customColors = QtBaseState.Seams.CustomColors;
  if (Installed(customColors)) ShowCustomColors(customColors.Load());
  dialog->setCurrentColor(ToQColor(initial));
  const bool ok = dialog->exec() == QDialog::Accepted;
  if (Installed(customColors)) customColors.Store(SlotCustomColors());
  if (ok) chosen = ToColorRef(dialog->selectedColor());
  return ok;
}

}  // namespace voq
