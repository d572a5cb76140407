#include "documents/checked_file_writer.h"

#include <utility>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "platform/platform.h"

namespace voq {

TCheckedFileWriter::TCheckedFileWriter(std::string fileName) : file_(std::move(fileName)) {}

TCheckedFileWriter::~TCheckedFileWriter() = default;

void TCheckedFileWriter::Fail() {
  if (failed_) return;
  failed_ = true;
  // A write that came short (a full disk) is the I/O result 389; a refusal
  // keeps its own result. The error is the text shown, which names the file
  // and the cause, so a macro that stops on it says the same.
  const int32_t code = file_.ShortWrite() ? kShortWriteCode : file_.Result();
  const std::string text = FileWriteErrorText(file_.FileName(), code);
  ShowAlert(text, kAlertErrorOk, true);
  CoreState.MessageText = text.substr(0, kMessageTextLength);
  CoreState.CalcErrorCode = kMsgPreparedText;
}

bool TCheckedFileWriter::Open() {
  if (file_.Open()) return true;
  Fail();
  return false;
}

bool TCheckedFileWriter::Write(const void* data, size_t size) {
  if (failed_) return false;
  if (file_.Write(data, size)) return true;
  Fail();
  return false;
}

bool TCheckedFileWriter::Commit() {
  if (failed_) return false;
  if (file_.Commit()) return true;
  Fail();
  return false;
}

void SetDocumentWriteLimit(int64_t bytes) { SetFileWriteLimit(bytes); }

}  // namespace voq
