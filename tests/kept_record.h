#pragma once
// A test that changes a record the whole test program shares (a seam, a
// switch) puts back what was there when it began, whatever way it ends: a
// KeptRecord made before the change copies the record and assigns the copy
// back when it goes, after a failed assertion's return as well.
#include <utility>

namespace voq::testing {

template <class T>
class KeptRecord {
 public:
  explicit KeptRecord(T& record) : record_(record), saved_(record) {}
  ~KeptRecord() { record_ = std::move(saved_); }
  KeptRecord(const KeptRecord&) = delete;
  KeptRecord& operator=(const KeptRecord&) = delete;

 private:
  T& record_;
  T saved_;
};

}  // namespace voq::testing
