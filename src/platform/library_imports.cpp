#include "platform/library_imports.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace voq {

namespace {

// The page the dynamic linker protects a table slot with.
size_t TablePageSize() {
  const long page = ::sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : 4096;
}

}  // namespace

namespace {

// Where the dynamic linker keeps a pointer of the library's dynamic
// section: relocated in place on most systems, an offset where that
// section is read-only.
uintptr_t DynamicAddress(uintptr_t base, uintptr_t value) { return value < base ? value + base : value; }

struct TRelroRange {
  uintptr_t Base = 0;
  uintptr_t Start = 0;
  uintptr_t End = 0;
};

// The library's range made read-only after its relocation (RELRO), where
// its tables of imported routines may lie.
int FindRelro(dl_phdr_info* info, size_t, void* data) {
  auto* range = static_cast<TRelroRange*>(data);
  if (info->dlpi_addr != range->Base) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_GNU_RELRO) continue;
    range->Start = range->Base + header.p_vaddr;
    range->End = range->Start + header.p_memsz;
  }
  return 1;
}

// Points one slot of the library's table at routine, opening a read-only
// page for the write and closing it again.
void WriteSlot(uintptr_t slot, void* routine, const TRelroRange& relro) {
  const uintptr_t page = slot / TablePageSize() * TablePageSize();
  const bool readOnly = slot >= relro.Start && slot < relro.End;
  if (readOnly && ::mprotect(reinterpret_cast<void*>(page), TablePageSize(), PROT_READ | PROT_WRITE) != 0) return;
  std::memcpy(reinterpret_cast<void*>(slot), &routine, sizeof routine);
  if (readOnly) ::mprotect(reinterpret_cast<void*>(page), TablePageSize(), PROT_READ);
}

}  // namespace

void RedirectLibraryImports(void* handle, const TImportRedirect* redirects, size_t count) {
#if defined(__x86_64__) || defined(__aarch64__)
#if defined(__x86_64__)
  constexpr uint32_t kJumpSlot = R_X86_64_JUMP_SLOT;
  constexpr uint32_t kGlobalData = R_X86_64_GLOB_DAT;
#else
  constexpr uint32_t kJumpSlot = R_AARCH64_JUMP_SLOT;
  constexpr uint32_t kGlobalData = R_AARCH64_GLOB_DAT;
#endif
  link_map* map = nullptr;
  if (handle == nullptr || ::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return;
  const uintptr_t base = map->l_addr;
  const ElfW(Sym)* symbols = nullptr;
  const char* names = nullptr;
  const ElfW(Rela)* tables[2] = {nullptr, nullptr};
  size_t sizes[2] = {0, 0};
  bool rela = true;
  for (const ElfW(Dyn)* entry = map->l_ld; entry != nullptr && entry->d_tag != DT_NULL; ++entry) {
    const uintptr_t at = DynamicAddress(base, entry->d_un.d_ptr);
    switch (entry->d_tag) {
      case DT_SYMTAB: symbols = reinterpret_cast<const ElfW(Sym)*>(at); break;
      case DT_STRTAB: names = reinterpret_cast<const char*>(at); break;
      case DT_JMPREL: tables[0] = reinterpret_cast<const ElfW(Rela)*>(at); break;
      case DT_PLTRELSZ: sizes[0] = entry->d_un.d_val; break;
      case DT_PLTREL: rela = entry->d_un.d_val == DT_RELA; break;
      case DT_RELA: tables[1] = reinterpret_cast<const ElfW(Rela)*>(at); break;
      case DT_RELASZ: sizes[1] = entry->d_un.d_val; break;
      default: break;
    }
  }
  if (symbols == nullptr || names == nullptr || !rela) return;
  TRelroRange relro;
  relro.Base = base;
  dl_iterate_phdr(FindRelro, &relro);
  for (int t = 0; t < 2; ++t) {
    if (tables[t] == nullptr) continue;
    for (size_t i = 0; i < sizes[t] / sizeof(ElfW(Rela)); ++i) {
      const ElfW(Rela)& entry = tables[t][i];
      const uint32_t type = uint32_t(ELF64_R_TYPE(entry.r_info));
      if (type != kJumpSlot && type != kGlobalData) continue;
      const char* name = names + symbols[ELF64_R_SYM(entry.r_info)].st_name;
      for (size_t r = 0; r < count; ++r) {
        if (std::strcmp(name, redirects[r].Name) != 0) continue;
        WriteSlot(base + entry.r_offset, redirects[r].Replacement, relro);
      }
    }
  }
#else
  (void)handle;
  (void)redirects;
  (void)count;
#endif
}

}  // namespace voq
