/*
 * Cuts and upper-cases names byte by byte without regard to locale; names that need no change come
 * back as equal copies.
 */
#include "model/name_case.h"

#include "model/program_unit_records.h"

namespace voq {

std::string CutName(const std::string& name) {
  return name.size() > static_cast<size_t>(kMaxNameLength) ? name.substr(0, kMaxNameLength) : name;
}

std::string UpperCaseName(const std::string& name) {
  std::string s = name;
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace voq
