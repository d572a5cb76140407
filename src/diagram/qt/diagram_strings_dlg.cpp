#include "diagram/qt/diagram_strings_dlg.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/host.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"

namespace voq {

namespace {

constexpr const char* kFilter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
constexpr int kMinimumWidth = 220;
constexpr int kMinimumHeight = 180;
}  // namespace

TGetDiagramStrings::TGetDiagramStrings(const TDiagramStringsFields& fields, QWidget* parent)
    : QDialog(parent), fields_(fields) {
  setObjectName(QStringLiteral("TGetDiagramStrings"));
  setWindowTitle(ToQt(fields.Caption));
  setSizeGripEnabled(true);
  theChoices = new QPlainTextEdit(this);
  std::string text;
  for (size_t i = 0; i < fields.Lines.size(); ++i) text += (i > 0 ? "\n" : "") + fields.Lines[i];
  theChoices->setPlainText(ToQt(text));
  CB1 = new QCheckBox(QStringLiteral("Read strings from file:"), this);
  FileNameEdit = new QLineEdit(ToQt(fields.FileName), this);
  FileNameEdit->installEventFilter(this);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Activation: the file mode as the item has it.
  CB1->setChecked(fields.ReadFromFile);
  FileNameEdit->setEnabled(fields.ReadFromFile);
  theChoices->setReadOnly(fields.ReadFromFile);
  connect(CB1, &QCheckBox::toggled, this, [this](bool on) { FileModeChanged(on); });
  const double dpi = screen() != nullptr ? screen()->logicalDotsPerInch() / 96.0 : 1.0;
  setMinimumSize(int(kMinimumWidth * dpi), int(kMinimumHeight * dpi));
  resize(int(320 * dpi), int(300 * dpi));
  Arrange();
}

TDiagramStringsFields TGetDiagramStrings::Fields() const {
  TDiagramStringsFields f = fields_;
  f.ReadFromFile = CB1->isChecked();
  f.FileName = FromQt(FileNameEdit->text());
  f.Lines.clear();
  const QStringList lines = theChoices->toPlainText().split(QLatin1Char('\n'));
  for (const QString& line : lines) f.Lines.push_back(FromQt(line));
  return f;
}

void TGetDiagramStrings::FileModeChanged(bool fromFile) {
  QPalette p = theChoices->palette();
  if (fromFile) {
    // The box shows the file's lines, grey and read-only.
    theChoices->clear();
    LoadFile(FromQt(FileNameEdit->text()));
    theChoices->setReadOnly(true);
    p.setColor(QPalette::Text, QColor(0x80, 0x80, 0x80));
    FileNameEdit->setEnabled(true);
  } else {
    theChoices->setReadOnly(false);
    p.setColor(QPalette::Text, Qt::black);
    FileNameEdit->setEnabled(false);
  }
  theChoices->setPalette(p);
}

void TGetDiagramStrings::LoadFile(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return;
  std::vector<std::string> lines;
  if (!ReadChoicesFile(path, lines)) return;
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\n" : "") + lines[i];
  theChoices->setPlainText(ToQt(text));
}

void TGetDiagramStrings::BrowseForFile() {
  if (browsing_) return;
  browsing_ = true;
  std::string path = FromQt(FileNameEdit->text());
  if (Platform().AskOpenFileName("Read strings from file:", kFilter, 1, path)) {
    FileNameEdit->setText(ToQt(path));
    CB1->setChecked(true);
    LoadFile(path);
  }
  browsing_ = false;
}

bool TGetDiagramStrings::eventFilter(QObject* watched, QEvent* event) {
  // Entering the name box opens the file dialog on the current name.
  if (watched == FileNameEdit && event->type() == QEvent::FocusIn && isVisible()) {
    QMetaObject::invokeMethod(this, [this] { BrowseForFile(); }, Qt::QueuedConnection);
  }
  return QDialog::eventFilter(watched, event);
}

void TGetDiagramStrings::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Arrange();
}

void TGetDiagramStrings::Arrange() {
  // The buttons 65 units above the bottom, the entries box 105 shorter and
  // 20 narrower than the dialog, the check box 30 above the buttons and the
  // name box 2 above it, stretched to the entries box's right edge; units
  // at 96 pixels per inch.
  const double k = screen() != nullptr ? screen()->logicalDotsPerInch() / 96.0 : 1.0;
  const auto u = [k](int v) { return int(v * k); };
  const int w = width();
  const int h = height();
  const int margin = u(8);
  const int boxWidth = std::max(u(40), w - u(20) - margin);
  theChoices->setGeometry(margin, margin, boxWidth, std::max(u(20), h - u(105)));
  const int buttonsTop = h - u(65) + u(30);
  const int checkTop = buttonsTop - u(30);
  CB1->adjustSize();
  CB1->move(margin, checkTop);
  const int nameLeft = margin + CB1->width() + u(4);
  FileNameEdit->setGeometry(nameLeft, checkTop - u(2), std::max(u(30), margin + boxWidth - nameLeft),
                            FileNameEdit->sizeHint().height());
  const QSize b(u(75), std::max(u(25), OKBtn->sizeHint().height()));
  CancelBtn->setGeometry(margin + boxWidth - b.width(), buttonsTop, b.width(), b.height());
  OKBtn->setGeometry(CancelBtn->x() - b.width() - u(8), buttonsTop, b.width(), b.height());
}

}  // namespace voq
