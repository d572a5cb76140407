#include "macros/qt/word_document.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentWriter>
#include <QUrl>

#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"

namespace voq {

namespace {

QString WordSuffix(const QString& file) { return QFileInfo(file).suffix().toLower(); }

// A drawing the plot copies as SVG besides its bitmap.
constexpr const char* kSvgMimeType = "image/svg+xml";

}  // namespace

TWordDocument::TWordDocument(std::function<void(const std::string&)> openFile) : openFile_(std::move(openFile)) {}

void TWordDocument::FileNew() {
  document_.clear();
  savedFile_.clear();
}

bool TWordDocument::FileOpen(const std::string& fileName) {
  const QString file = ToQt(fileName);
  const QString suffix = WordSuffix(file);
  QFile in(file);
  // ODF is written but not read back: only text and HTML files open.
  if (suffix == QLatin1String("odt") || !in.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = in.readAll();
  if (suffix == QLatin1String("htm") || suffix == QLatin1String("html")) {
    document_.setHtml(QString::fromUtf8(bytes));
  } else {
    document_.setPlainText(ToQt(bytes.toStdString()));
  }
  savedFile_ = fileName;
  return true;
}

void TWordDocument::PasteText(bool rich) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return;
  QTextCursor cursor(&document_);
  cursor.movePosition(QTextCursor::End);
  if (rich && data->hasHtml()) {
    cursor.insertHtml(data->html());
  } else if (data->hasText()) {
    cursor.insertText(data->text());
  }
}

void TWordDocument::PasteImage() {
  const QImage image = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
  if (image.isNull()) return;
  const QUrl name(QStringLiteral("voq-picture-%1.png").arg(++images_));
  document_.addResource(QTextDocument::ImageResource, name, image);
  QTextCursor cursor(&document_);
  cursor.movePosition(QTextCursor::End);
  cursor.insertImage(name.toString());
}

void TWordDocument::EditPaste() {
  // A word processor pastes the text of data that comes both as text and
  // as a picture (the Solution window's copy); a picture alone goes in as
  // one.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return;
  if (data->hasText() || data->hasHtml()) {
    PasteText(true);
  } else if (data->hasImage()) {
    PasteImage();
  }
}

void TWordDocument::PasteSpecial(int32_t dataType) {
  switch (dataType) {
    case kWordPasteRichText: PasteText(true); break;
    case kWordPasteText: PasteText(false); break;
    default: PasteImage(); break;
  }
}

void TWordDocument::Insert(const std::string& text) {
  QTextCursor cursor(&document_);
  cursor.movePosition(QTextCursor::End);
  // A carriage return ends the paragraph, as in the word processor's own
  // text; anything else is inserted as it stands.
  QString qtext = ToQt(text);
  const QStringList paragraphs = qtext.split(QLatin1Char('\r'));
  for (qsizetype i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) cursor.insertBlock();
    cursor.insertText(paragraphs[i]);
  }
}

bool TWordDocument::FileSaveAs(const std::string& fileName) {
  const QString file = ToQt(fileName);
  const QString suffix = WordSuffix(file);
  QByteArray format("ODF");
  if (suffix == QLatin1String("htm") || suffix == QLatin1String("html")) format = "HTML";
  if (suffix == QLatin1String("txt")) format = "plaintext";
  QTextDocumentWriter writer(file, format);
  if (!writer.write(&document_)) return false;
  savedFile_ = fileName;
  return true;
}

void TWordDocument::SetVisible(bool visible) {
  visible_ = visible;
  if (!visible) return;
  if (savedFile_.empty()) {
    const QString copy =
        QDir(QDir::tempPath()).filePath(QStringLiteral("VOQ Report %1.odt").arg(QCoreApplication::applicationPid()));
    QTextDocumentWriter writer(copy, "ODF");
    if (!writer.write(&document_)) return;
    savedFile_ = FromQt(copy);
  }
  if (openFile_) openFile_(savedFile_);
}

std::unique_ptr<WordProcessor> TWordDocumentFactory::Create() { return std::make_unique<TWordDocument>(openFile_); }

TWordClipboardFormats TWordDocumentFactory::ClipboardFormats() {
  TWordClipboardFormats formats;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return formats;
  formats.Text = data->hasText();
  formats.Bitmap = data->hasImage();
  formats.Picture = data->hasImage() || data->hasFormat(QLatin1String(kSvgMimeType));
  return formats;
}

}  // namespace voq
