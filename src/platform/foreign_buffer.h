#pragma once
// Room handed to code this program did not build (an external routine's
// text, an array procedure's values), checked after the call for writes
// outside it.
#include <cstddef>
#include <string>

namespace voq {

// Room handed to foreign code (a routine's text, its arrays of values),
// between guard zones of known bytes, and beyond those pages no code may
// touch. A routine that writes past the end of its room, or before its
// start, writes into a zone, not over the caller's stack or another block,
// and Overrun() or Underrun() says so after the call, so the caller can
// refuse its result with a named error; a run of writes longer than a zone
// faults inside the call, which the guard names. The room starts on a
// page boundary (suitably aligned for any value) and is zero-filled.
class TForeignBuffer {
 public:
  // Each zone's size, and how much of it next to the room is checked.
  static constexpr size_t kGuardSize = 256 * 1024;
  static constexpr size_t kCheckedSize = 4096;
  static constexpr char kGuardByte = '\xA5';
  explicit TForeignBuffer(size_t size);
  ~TForeignBuffer();
  TForeignBuffer(const TForeignBuffer&) = delete;
  TForeignBuffer& operator=(const TForeignBuffer&) = delete;
  char* Data() { return data_; }
  const char* Data() const { return data_; }
  size_t Size() const { return size_; }
  // A byte of the zone behind the room is not what it was.
  bool Overrun() const;
  // A byte of the zone before the room is not what it was.
  bool Underrun() const;

 private:
  size_t size_;
  char* block_ = nullptr;
  size_t blockSize_ = 0;
  size_t capacity_ = 0;
  bool mapped_ = false;
  char* data_ = nullptr;
};

// What the routine wrote outside room, in words, naming the routine, its
// library and the room (what: "text", "outputs"; extent: "256 characters"):
// "The external routine R of L wrote past the end of its text of 256
// characters." or "... wrote before the start of its text."; "" when it
// kept to the room.
std::string ForeignStrayWriteText(const TForeignBuffer& room, const std::string& routine, const std::string& library,
                                  const std::string& what, const std::string& extent);

}  // namespace voq
